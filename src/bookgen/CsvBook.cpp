/*
 * Turns a folder of CSV files into database tables in two stages, with SourceTable as the form
 * between them. buildCsvBook reads every file through readCsvTable and parseCsv before anything is
 * written, so a file that cannot be read stops the run early. writeSourceTables then looks at the
 * set as a whole, for repeated names and the Version table, and passes each table to writeTable,
 * which checks it and inserts its rows. Because that goes table by table, a fault in a later table
 * appears after earlier ones are stored, and the caller's transaction has to undo them.
 */
#include "CsvBook.h"

#include "BookError.h"

#include "core/Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace ance::bookgen {

namespace {

// Tables whose columns are already fixed by the schema. writeTable fills these as they stand,
// while a table not listed here is created from its own header and cells.
const QStringList& catalogueTables()
{
    static const QStringList tables = {
        QStringLiteral("Main"), QStringLiteral("MainOption"), QStringLiteral("Attachment"), QStringLiteral("AttOption"),
        QStringLiteral("MainAtt"), QStringLiteral("Description"), QStringLiteral("iStyle"), QStringLiteral("JobFee"),
        QStringLiteral("Version"), QStringLiteral("Tips"), QStringLiteral("File"), QStringLiteral("JobRate"),
        QStringLiteral("Rule"), QStringLiteral("Special")};
    return tables;
}

bool isCatalogue(const QString& table) { return catalogueTables().contains(table); }

// Premium, cash-value and reserve tables hold numbers after their key; Px_ tables may hold
// texts (limits read by a responsibility text).
bool holdsNumbers(const QString& table)
{
    return table.startsWith(QStringLiteral("FL_")) || table.startsWith(QStringLiteral("XJ_"))
        || table.startsWith(QStringLiteral("ZB_"));
}

// Whole numbers are tried first, so "12" sets `integer` while "12.0" and "1e3" are numbers but not
// integers. Digits too long for 64 bits also fall through to the double test and count as
// non-integer.
bool isNumber(const QString& text, bool* integer)
{
    bool ok = false;
    text.toLongLong(&ok);
    if (ok) {
        *integer = true;
        return true;
    }
    *integer = false;
    text.toDouble(&ok);
    return ok;
}

// Cells are bound as text: the column's declared type converts numbers ("01" stays text in a
// text column such as Link, and becomes 1 in a number column).
QVariant cellValue(const QString& text)
{
    // An empty cell becomes an invalid QVariant rather than an empty string, which keeps "no
    // value" distinct from a text.
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// The SQL type of a rate-table column: INTEGER or REAL when every cell is a number, else TEXT.
QString columnType(const SourceTable& t, int column)
{
    // Cells "1" and "2.5" give REAL, "1" and "abc" give TEXT. Empty cells have no say, so a column
    // with nothing but empty cells stays INTEGER.
    bool allInteger = true;
    for (const QStringList& row : t.rows) {
        const QString& cell = row[column];
        if (cell.isEmpty())
            continue;
        bool integer = false;
        if (!isNumber(cell, &integer))
            return QStringLiteral("TEXT");
        allInteger = allInteger && integer;
    }
    return allInteger ? QStringLiteral("INTEGER") : QStringLiteral("REAL");
}

// The declared types of a catalogue table's columns, in stored order.
QStringList declaredTypes(Db& db, const QString& table)
{
    // Upper case lets checkNumbers compare with "INTEGER" and "TEXT" however the schema spells
    // them. The order by cid makes position c here match header column c.
    QStringList types;
    Statement& s = db.query(QStringLiteral("SELECT type FROM pragma_table_info(?1) ORDER BY cid"), {table});
    while (s.next())
        types << s.value(0).toString().toUpper();
    return types;
}

// Column names are later spliced into the CREATE TABLE text, where they cannot be bound as
// parameters, so they must be plain identifiers before writeTable goes on.
void checkHeader(const SourceTable& t)
{
    if (t.header.isEmpty())
        throw BookError(QStringLiteral("文件是空的，缺少表头"), t.file);
    for (int c = 0; c < t.header.size(); ++c) {
        if (t.header[c].isEmpty())
            t.fail(t.headerRow, c, QStringLiteral("表头缺少列名。"));
        if (!isPlainIdentifier(t.header[c]))
            t.fail(t.headerRow, c, QStringLiteral("列名只能由字母、数字和下划线组成。"));
        // indexOf gives the first place of a name, so a column that is not its own first place is
        // a repeat: in "Age,Fee,Age" column 2 finds 0 and is refused.
        if (t.header.indexOf(t.header[c]) != c)
            t.fail(t.headerRow, c, QStringLiteral("列名重复。"));
    }
    if (t.rows.isEmpty())
        t.fail(t.headerRow, -1, QStringLiteral("只有表头，没有数据行。"));
}

// Every cell of a number column must be a number (an integer in an INTEGER column).
void checkNumbers(const SourceTable& t, const QStringList& types)
{
    // `types` runs parallel to the header. An empty type, or one beyond the end of the list, means
    // the column is not checked; a type other than TEXT and INTEGER asks only for a number.
    for (int r = 0; r < t.rows.size(); ++r) {
        for (int c = 0; c < t.header.size(); ++c) {
            const QString& type = types.value(c);
            const QString& cell = t.rows[r][c];
            if (cell.isEmpty() || type == u"TEXT" || type.isEmpty())
                continue;
            bool integer = false;
            if (!isNumber(cell, &integer))
                t.fail(t.rowNumbers[r], c, QStringLiteral("“%1”不是数字。").arg(cell));
            if (type == u"INTEGER" && !integer)
                t.fail(t.rowNumbers[r], c, QStringLiteral("“%1”不是整数。").arg(cell));
        }
    }
}

void writeTable(const SourceTable& t, Db& db)
{
    checkHeader(t);
    if (!isPlainIdentifier(t.name))
        throw BookError(QStringLiteral("表名“%1”只能由字母、数字和下划线组成").arg(t.name), t.file);
    // The width check must come before checkNumbers and columnType, since both index a row by
    // header position and would run past the end of a short one.
    for (int r = 0; r < t.rows.size(); ++r)
        if (t.rows[r].size() != t.header.size())
            t.fail(t.rowNumbers[r], -1,
                   QStringLiteral("应有 %1 列，实有 %2 列。").arg(t.header.size()).arg(t.rows[r].size()));
    if (isCatalogue(t.name)) {
        const QStringList expected = db.columnNames(t.name);
        // The INSERT below names no columns and fills them by position, so names and order must
        // both match the stored table.
        if (t.header != expected)
            t.fail(t.headerRow, -1, QStringLiteral("列应为 %1。").arg(expected.join(u',')));
        checkNumbers(t, declaredTypes(db, t.name));
        if (t.name == u"Version" && t.rows.size() != 1)
            t.fail(t.headerRow, -1, QStringLiteral("Version 表应正好有一行（费率书的名称）。"));
    } else {
        QStringList types;
        // These types only steer the check: the key column is left free, and REAL lets both whole
        // and decimal values pass. The type the column is created with comes from columnType.
        for (int c = 0; c < t.header.size(); ++c)
            types << (c > 0 && holdsNumbers(t.name) ? QStringLiteral("REAL") : QString());
        checkNumbers(t, types);
        if (db.tableExists(t.name)) // XJ_AAA and ZB_AAA come with the schema as placeholders
            db.exec(QStringLiteral("DROP TABLE \"%1\"").arg(t.name));
        QStringList definitions;
        for (int c = 0; c < t.header.size(); ++c)
            definitions << QStringLiteral("\"%1\" %2").arg(t.header[c], columnType(t, c));
        db.exec(QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(checkedTableName(t.name), definitions.join(QStringLiteral(", "))));
    }
    QStringList marks;
    // Numbered parameters, one per column: three columns give VALUES (?1,?2,?3), bound in cell
    // order.
    for (int i = 1; i <= t.header.size(); ++i)
        marks << QStringLiteral("?%1").arg(i);
    const QString insert = QStringLiteral("INSERT INTO \"%1\" VALUES (%2)").arg(t.name, marks.join(u','));
    for (int r = 0; r < t.rows.size(); ++r) {
        QVariantList params;
        for (const QString& cell : t.rows[r])
            params << cellValue(cell);
        // A database error does not know the source row, so it is turned into a refusal at that
        // row. The column is -1 because the failing cell is not known here.
        try {
            db.exec(insert, params);
        } catch (const DbError& e) {
            t.fail(t.rowNumbers[r], -1, e.message());
        }
    }
}

// "A", "B", ..., "Z", "AA": the spreadsheet name of a column (0-based).
QString columnLetters(int column)
{
    QString letters;
    // Letters count from 1 to 26 with no zero, hence the n - 1 in both steps. Column 27 starts
    // with n = 28: 27 % 26 = 1 gives "B", then n = 27 / 26 = 1 gives "A", making "AB".
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

} // namespace

QString SourceTable::place(int rowNumber, int column) const
{
    // The column is shown by its header name if it has one, otherwise by its 1-based number, and
    // left out when `column` is negative. This also works before the header has been read.
    const QString columnText = column >= 0 && column < header.size() && !header[column].isEmpty()
                                   ? QStringLiteral("“%1”列").arg(header[column])
                                   : column >= 0 ? QStringLiteral("第%1列").arg(column + 1) : QString();
    if (sheet.isEmpty()) {
        const QString kind = isCatalogue(name) ? QStringLiteral("目录表") : QStringLiteral("费率表");
        return QStringLiteral("%1 %2 第%3行%4").arg(kind, name).arg(rowNumber).arg(columnText);
    }
    const QString cell = column >= 0 ? QStringLiteral("（%1%2）").arg(columnLetters(column)).arg(rowNumber) : QString();
    return QStringLiteral("工作表“%1”第%2行%3%4").arg(sheet).arg(rowNumber).arg(columnText, cell);
}

void SourceTable::fail(int rowNumber, int column, const QString& what) const
{
    // A CSV file's refusals keep the "file:line:" form of the generator's other errors.
    const QString reason = place(rowNumber, column) + QStringLiteral("：") + what;
    // The row goes to BookError as a line number only for a CSV file. For a worksheet it is 0,
    // since the row already stands in the text from place().
    throw BookError(reason, file, sheet.isEmpty() ? rowNumber : 0);
}

QVector<QStringList> parseCsv(const QString& text, QVector<int>* lines, int* openQuoteLine)
{
    QVector<QStringList> records;
    QStringList fields;
    QString field;
    int line = 1;
    int recordLine = 1;
    int quoteLine = 0;
    bool quoted = false;
    // Set once a quote opens in the current record. It tells a line holding only "" (one empty
    // field, kept) from a blank line (dropped).
    bool wasQuoted = false;
    const auto endRecord = [&] {
        fields << field;
        // A blank line is no record.
        if (!(fields.size() == 1 && fields[0].isEmpty() && !wasQuoted)) {
            // Records and `lines` grow together, so index r means the same record in both;
            // readCsvTable relies on this.
            records << fields;
            if (lines)
                *lines << recordLine;
        }
        fields.clear();
        field.clear();
        wasQuoted = false;
    };
    const int n = int(text.size());
    for (int i = 0; i < n; ++i) {
        const QChar ch = text[i];
        if (quoted) {
            if (ch == u'"') {
                // Inside quotes a doubled quote stands for one: "a""b" reads as a"b. The extra ++i
                // steps over the second quote so that it does not close the field.
                if (i + 1 < n && text[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                // Line breaks inside quotes still count, so later records keep their true line,
                // while this record is reported at the line it started on.
                if (ch == u'\n')
                    ++line;
                field += ch;
            }
            continue;
        }
        // A quote opens a quoted field only while the field is still empty; in 5" it is kept as an
        // ordinary character.
        if (ch == u'"' && field.isEmpty()) {
            quoted = true;
            wasQuoted = true;
            quoteLine = line;
        } else if (ch == u',') {
            fields << field;
            field.clear();
        } else if (ch == u'\r' && i + 1 < n && text[i + 1] == u'\n') {
            // Without this step a CRLF would end two records and count two lines. A CR with no LF
            // after it goes to the next branch and ends the record itself.
            continue; // the LF ends the record
        } else if (ch == u'\n' || ch == u'\r') {
            endRecord();
            ++line;
            recordLine = line;
        } else {
            field += ch;
        }
    }
    if (quoted) {
        *openQuoteLine = quoteLine;
        return {};
    }
    *openQuoteLine = 0;
    // Closes a last record that has no line break after it. When the text ends with a break, all
    // three conditions are false and no extra record appears.
    if (!field.isEmpty() || !fields.isEmpty() || wasQuoted)
        endRecord();
    return records;
}

SourceTable readCsvTable(const QString& path)
{
    SourceTable t;
    // File and name are set before parsing because fail() builds its message from them.
    t.file = path;
    t.name = QFileInfo(path).completeBaseName();
    if (!isPlainIdentifier(t.name))
        throw BookError(QStringLiteral("表名“%1”只能由字母、数字和下划线组成").arg(t.name), path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw BookError(QStringLiteral("无法读取文件"), path);
    // UTF-8 with or without a byte-order mark, else GBK as Excel saves CSV on a Chinese system.
    const QString text = decodeText(file.readAll());
    QVector<int> lines;
    int openQuote = 0;
    const QVector<QStringList> records = parseCsv(text, &lines, &openQuote);
    if (openQuote > 0)
        t.fail(openQuote, -1, QStringLiteral("引号没有闭合。"));
    if (records.isEmpty())
        throw BookError(QStringLiteral("文件是空的，缺少表头"), path);
    t.headerRow = lines[0];
    for (const QString& cell : records[0])
        t.header << cell.trimmed();
    for (int r = 1; r < records.size(); ++r) {
        QStringList cells = records[r];
        // Trimming happens after parsing, so spaces at the ends of a quoted cell are removed too.
        for (QString& c : cells)
            c = c.trimmed();
        t.rows << cells;
        t.rowNumbers << lines[r];
    }
    return t;
}

void writeSourceTables(const QVector<SourceTable>& tables, Db& db)
{
    // Keyed by lower-cased name because SQLite ignores case in table names: "FL_a" and "FL_A"
    // would be one table. The pointers stay valid since `tables` is not changed here.
    QHash<QString, const SourceTable*> seen;
    bool hasVersion = false;
    for (const SourceTable& t : tables) {
        if (const SourceTable* first = seen.value(t.name.toLower())) {
            throw BookError(QStringLiteral("表“%1”出现两次（另见 %2）").arg(t.name, first->sheet.isEmpty() ? first->file : first->sheet),
                            t.file);
        }
        seen.insert(t.name.toLower(), &t);
        hasVersion = hasVersion || t.name == u"Version";
    }
    // An empty list passes this test and writes nothing.
    if (!hasVersion && !tables.isEmpty())
        throw BookError(QStringLiteral("缺少 Version 表（费率书的名称）"), tables.first().file);
    for (const SourceTable& t : tables)
        writeTable(t, db);
}

void buildCsvBook(const QString& sourceDir, Db& db)
{
    const QDir dir(sourceDir);
    if (!dir.exists())
        throw BookError(QStringLiteral("文件夹不存在"), sourceDir);
    // Sorting by name fixes the order in which files are read and written, and so which of several
    // faults is reported first.
    const QStringList files = dir.entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name);
    if (!files.contains(QStringLiteral("Version.csv")))
        throw BookError(QStringLiteral("缺少 Version.csv（费率书的名称）"), sourceDir);
    QVector<SourceTable> tables;
    for (const QString& name : files)
        tables << readCsvTable(dir.filePath(name));
    writeSourceTables(tables, db);
}

} // namespace ance::bookgen
