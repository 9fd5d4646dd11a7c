// An agency's product database from an Excel workbook (.xlsx): one worksheet per table, the
// sheet name is the table name, the first row names the columns (as the CSV mode).
//
// Cells: shared and inline strings, numbers, booleans (1/0), empty cells; a merged range holds
// its first cell's value in every cell, as the sheet shows it; a number formatted as a date is
// the date "yyyy-MM-dd"; a formula gives its cached value. A formula without a cached value or
// an error value (#DIV/0!) is refused naming the cell, because the workbook was never
// calculated and the number the agency sees is not in the file.
#pragma once

#include "CsvBook.h"

namespace ance::bookgen {

// Reads every worksheet of `path`. Throws BookError naming the file, sheet, row and column.
QVector<SourceTable> readXlsxTables(const QString& path);

// Reads the workbook and writes the book into `db` (see writeSourceTables).
void buildXlsxBook(const QString& path, Db& db);

} // namespace ance::bookgen
