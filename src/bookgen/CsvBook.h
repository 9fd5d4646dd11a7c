// A product database from rate tables given as CSV files, one file per table.
//
// The file name (without ".csv") is the table name; the first line names the columns. A
// file named after a catalogue table (Main, MainOption, ...) must have exactly that table's
// columns in their stored order; any other file becomes a rate table whose first column is
// its key. Values: an empty cell is empty, a number is stored as a number, anything else as
// text. Every error names the file, the line and the reason.
#pragma once

#include "core/Sqlite.h"

#include <QString>

namespace ance::bookgen {

void buildCsvBook(const QString& sourceDir, Db& db);

// Splits one CSV line (commas, double quotes doubling as escape); throws BookError on an
// unterminated quote.
QStringList splitCsvLine(const QString& line);

} // namespace ance::bookgen
