// The program's version for --version, the About box and the package: the version of the
// project, the git commit it was built from, and the version of each built-in product book.
#pragma once

#include "product/EmbeddedBooks.h"

#include <QString>
#include <QVector>

namespace ance {

// The project version as the package carries it: "1.0.0".
QString programVersion();
// The git commit of the build ("+" when the sources had uncommitted changes); empty when the
// build did not come from a git checkout.
QString buildCommit();
// What `PROGRAM --version` prints: "PROGRAM VERSION" on the first line, then the commit when
// known and one line per built-in book ("产品库 CLIC：<version stored in the book>").
QString versionReport(const QString& program, const QVector<EmbeddedBook>& books);

} // namespace ance
