// An agency's product database from its own rate tables: one table per CSV file (this file)
// or per worksheet (XlsxBook.h), checked and written by one writer.
//
// The table name is the file or sheet name; the first row names the columns. A table named
// after a catalogue table (Main, MainOption, ...) must have exactly that table's columns in
// their stored order, and its number columns hold numbers; any other table becomes a rate
// table whose first column is its key, and the value columns of FL_, XJ_ and ZB_ tables hold
// numbers. An empty cell is empty. Every refusal names the file, the table (sheet), the row
// and the column; nothing is written to the database unless the whole book is valid.
#pragma once

#include "core/Sqlite.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace ance::bookgen {

// One table as read from a CSV file or a worksheet. Cells are text as the agency wrote them
// (numbers in plain decimal or exponent notation); an empty string is an empty cell.
struct SourceTable {
    QString name;
    QString file;   // the file read (shown in messages)
    QString sheet;  // the worksheet, empty for a CSV file
    QStringList header;
    QVector<QStringList> rows;
    QVector<int> rowNumbers; // the line (CSV) or sheet row of each row
    int headerRow = 1;

    // "费率表 FL_HGSG 第12行“Fee”列" (CSV) or "工作表“FL_HGSG”第12行“Fee”列（C12）" (worksheet).
    QString place(int rowNumber, int column = -1) const;
    // A refusal at this row (and column when >= 0): the file, then the place, then `what`.
    [[noreturn]] void fail(int rowNumber, int column, const QString& what) const;
};

// Reads every NAME.csv of `sourceDir` (UTF-8 with or without BOM, or GBK) and writes the book.
void buildCsvBook(const QString& sourceDir, Db& db);

// Reads one CSV file as a table (RFC 4180: quoted fields may hold commas, doubled quotes and
// line breaks; CRLF or LF). Throws BookError on an empty or header-only file or an open quote.
SourceTable readCsvTable(const QString& path);

// Splits CSV text into records of fields; `lines` receives the line each record starts on.
// Blank lines yield no record. A quote left open sets `openQuoteLine` to the line it opened
// on (else 0) and returns nothing.
QVector<QStringList> parseCsv(const QString& text, QVector<int>* lines, int* openQuoteLine);

// Checks every table and writes them into `db` (schema created, inside the caller's
// transaction). Throws BookError naming the file, table, row and column of the first fault.
void writeSourceTables(const QVector<SourceTable>& tables, Db& db);

} // namespace ance::bookgen
