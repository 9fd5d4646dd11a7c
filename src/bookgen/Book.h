// The product book: catalogue rows, rate tables and texts, built from the sources under
// data/product and written into an open (empty, schema-created) product database.
#pragma once

#include "core/Sqlite.h"

#include <QString>

namespace ance::bookgen {

// Reads basis.ini, catalogue.txt, texts.txt and the mortality tables in `sourceDir`, prices
// every product and writes everything into `db`. Throws BookError (file, line, reason).
void buildProductBook(const QString& sourceDir, Db& db);

} // namespace ance::bookgen
