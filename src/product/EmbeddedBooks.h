// The product books built into the programs, one per insurer, and the choice of the book to
// write out at start. The books themselves are linked in by the ance_productdata library (the
// build generates them with ance-bookgen); ance_core carries none, so the generator can be
// built before any book exists.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QVector>

namespace ance {

struct EmbeddedBook {
    QString insurer;      // insurer code of the company table: "CLIC", "CPIC", "PA"
    QByteArrayView bytes;
};

// Every book built into the program, China Life's first; empty when none is linked in.
QVector<EmbeddedBook> embeddedBooks();

// The book an insurer starts with, or why there is none.
struct BookChoice {
    QByteArrayView bytes;
    QString message;  // empty when a book was found
};

// The built-in book of the configured insurer: `insurerCode` is the code of its row in the
// company table, empty when the configured name (`insurerName`) is not one of them.
BookChoice chooseEmbeddedBook(const QVector<EmbeddedBook>& books, const QString& insurerCode,
                              const QString& insurerName);

} // namespace ance
