// The program's version for --version, the About box and the package: the version of the
// project, the git commit it was built from, and the version of each built-in product book.
#pragma once

#include "product/EmbeddedBooks.h"

#include <QString>
#include <QVector>

namespace ance {

// The project version as the package carries it: "1.0.0".
QString programVersion();
// What `PROGRAM --version` prints: "PROGRAM VERSION" on the first line, then the git commit of
// the build when known (buildinfo/BuildCommit.h) and one line per built-in book
// ("产品库 CLIC：<version stored in the book>").
QString versionReport(const QString& program, const QString& commit, const QVector<EmbeddedBook>& books);

} // namespace ance
