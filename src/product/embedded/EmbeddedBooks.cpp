// The product books linked into the programs (see product_blob.S): one pair of symbols per
// insurer whose book the build generated, listed in EmbeddedBookList.inc.
#include "product/EmbeddedBooks.h"

#define ANCE_BOOK(code) extern "C" const char ance_book_##code##_begin[], ance_book_##code##_end[];
#include "EmbeddedBookList.inc"
#undef ANCE_BOOK

namespace ance {

QVector<EmbeddedBook> embeddedBooks()
{
#define ANCE_BOOK(code) \
    {QStringLiteral(#code), QByteArrayView(ance_book_##code##_begin, ance_book_##code##_end - ance_book_##code##_begin)},
    return {
#include "EmbeddedBookList.inc"
    };
#undef ANCE_BOOK
}

} // namespace ance
