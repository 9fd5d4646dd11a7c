// The product database bytes linked into the programs (see product_blob.S).
#include "product/EmbeddedBooks.h"

extern "C" {
extern const char ance_product_db_begin[];
extern const char ance_product_db_end[];
}

namespace ance {

QByteArrayView embeddedProductDatabase()
{
    return QByteArrayView(ance_product_db_begin, ance_product_db_end - ance_product_db_begin);
}

} // namespace ance
