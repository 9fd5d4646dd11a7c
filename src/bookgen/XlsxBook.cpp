/*
 * Turns an .xlsx package into one SourceTable per worksheet and passes the list to
 * writeSourceTables. The package parts go into a Workbook, which the style reader and the workbook
 * reader then complete with date styles, shared strings and the date system. Cells refer to these
 * by index, so both readers have to run before a worksheet is read. Each worksheet is first
 * collected as a sparse grid, then merged ranges are spread, and last the grid is split into
 * header and rows.
 */
#include "XlsxBook.h"

#include "BookError.h"

#include "output/PackageReader.h"

#include <QDate>
#include <QHash>
#include <QMap>
#include <QRegularExpression>

#include <pugixml.hpp>

#include <cmath>

namespace ance::bookgen {

namespace {

struct Workbook {
    QString path;
    QHash<QString, QByteArray> parts;
    QStringList sharedStrings;
    // Stays empty when the workbook has no styles part; numbers are then kept as numbers.
    QVector<bool> dateStyles; // by cell style index (the s attribute)
    bool date1904 = false;
};

pugi::xml_document parseXml(const Workbook& book, const QString& part)
{
    pugi::xml_document doc;
    const QByteArray bytes = book.parts.value(part);
    // value() gives the same empty array for a missing part and an empty one, so contains() tells
    // them apart; an empty part goes on to the XML check.
    if (bytes.isEmpty() && !book.parts.contains(part))
        throw BookError(QStringLiteral("工作簿缺少“%1”，不是完整的 Excel 文件").arg(part), book.path);
    if (!doc.load_buffer(bytes.constData(), size_t(bytes.size())))
        throw BookError(QStringLiteral("工作簿中的“%1”不是有效的 XML").arg(part), book.path);
    return doc;
}

QString text(const pugi::xml_node& node) { return QString::fromUtf8(node.child_value()); }
QString attr(const pugi::xml_node& node, const char* name) { return QString::fromUtf8(node.attribute(name).value()); }

// The text of a string item: its <t>, or the runs of rich text (phonetic runs left out).
QString stringItem(const pugi::xml_node& si)
{
    if (pugi::xml_node t = si.child("t"))
        return text(t);
    QString result;
    for (const pugi::xml_node& r : si.children("r"))
        result += text(r.child("t"));
    return result;
}

// The target of a relationship, as a part name ("worksheets/sheet1.xml" -> "xl/worksheets/sheet1.xml").
QString partOf(const QString& target)
{
    // Part names have no leading slash, so "/xl/styles.xml" has to become "xl/styles.xml" to be
    // found in Workbook::parts.
    if (target.startsWith(u'/'))
        return target.mid(1);
    QString name = QStringLiteral("xl/") + target;
    // One pass may leave a new pair behind: "xl/a/../../b" becomes "xl/../b", and the second pass
    // makes it "b".
    while (name.contains(QStringLiteral("/../"))) // "xl/../x" is "x"
        name.replace(QRegularExpression(QStringLiteral("[^/]+/\\.\\./")), QString());
    return name;
}

// Built-in number formats that show a date (Excel's ids, including the Chinese ones).
bool isDateFormatId(int id)
{
    // Time-only formats such as 18 to 21 are left out, so those cells stay numbers.
    return (id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58);
}

// A custom format code shows a date when, outside quoted text and [..] sections, it has a
// year or day part.
bool isDateFormatCode(QString code)
{
    // Without this step the "d" in [Red]0 would make a plain number a date. A month letter does
    // not count, because "m" also stands for minutes: "h:mm" is no date.
    code.remove(QRegularExpression(QStringLiteral("\"[^\"]*\"|\\[[^\\]]*\\]|\\\\.")));
    code = code.toLower();
    return code.contains(u'y') || code.contains(u'd');
}

void readStyles(Workbook& book)
{
    if (!book.parts.contains(QStringLiteral("xl/styles.xml")))
        return;
    const pugi::xml_document doc = parseXml(book, QStringLiteral("xl/styles.xml"));
    const pugi::xml_node sheet = doc.child("styleSheet");
    QHash<int, bool> custom;
    for (const pugi::xml_node& f : sheet.child("numFmts").children("numFmt"))
        custom.insert(f.attribute("numFmtId").as_int(), isDateFormatCode(attr(f, "formatCode")));
    // A cell's s attribute is a position in this list, so an entry is added for each xf, date or
    // not.
    for (const pugi::xml_node& xf : sheet.child("cellXfs").children("xf")) {
        const int id = xf.attribute("numFmtId").as_int();
        // A format code declared in the workbook takes precedence over the built-in meaning of its
        // id.
        book.dateStyles << (custom.contains(id) ? custom.value(id) : isDateFormatId(id));
    }
}

// "C12" -> column 2 (0-based), row 12; false when the reference is not a cell.
bool parseReference(const QString& ref, int* column, int* row)
{
    int i = 0;
    int c = 0;
    // isLetter() accepts letters of any script, hence the extra ASCII limit.
    while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128) {
        // Base 26 with digits 1 to 26 and no zero: "AA" is 1 * 26 + 1 = 27, which is returned as
        // column 26.
        c = c * 26 + (ref[i].toUpper().unicode() - u'A' + 1);
        ++i;
    }
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    // 16384 is Excel's last column, XFD. The outputs are set only on success, so a caller's
    // defaults survive a refusal.
    if (i == 0 || !ok || r < 1 || c > 16384)
        return false;
    *column = c - 1;
    *row = r;
    return true;
}

// A number as stored, as text the writer binds ("12", "0.0325", "1E-05").
QString numberText(const QString& raw) { return raw.trimmed(); }

QString dateText(double serial, bool date1904)
{
    // Serial 1 is 1900-01-01 (counted from 1899-12-30 because of the 1900 leap-year quirk).
    const QDate base = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    // The fraction is the time of day and is dropped: 45292.5 in the 1900 system gives 2024-01-01.
    return base.addDays(qint64(std::floor(serial))).toString(Qt::ISODate);
}

struct Sheet {
    QString name;
    QString part;
};

// Lists the sheets in workbook order and, on the way, fills date1904 and sharedStrings in `book`,
// which readSheet depends on.
QVector<Sheet> readSheets(Workbook& book)
{
    const pugi::xml_document workbook = parseXml(book, QStringLiteral("xl/workbook.xml"));
    const pugi::xml_document rels = parseXml(book, QStringLiteral("xl/_rels/workbook.xml.rels"));
    QHash<QString, QString> targets;
    QString sharedStringsPart;
    for (const pugi::xml_node& rel : rels.child("Relationships").children("Relationship")) {
        targets.insert(attr(rel, "Id"), partOf(attr(rel, "Target")));
        // Only the end of the type is compared, because its leading URI differs between the strict
        // and transitional forms of the format.
        if (attr(rel, "Type").endsWith(QStringLiteral("/sharedStrings")))
            sharedStringsPart = partOf(attr(rel, "Target"));
    }
    const pugi::xml_node root = workbook.child("workbook");
    const QString date1904 = attr(root.child("workbookPr"), "date1904");
    book.date1904 = date1904 == u"1" || date1904 == u"true";
    // A workbook without shared strings may lack this part, so its absence is no error.
    if (!sharedStringsPart.isEmpty()) {
        const pugi::xml_document sst = parseXml(book, sharedStringsPart);
        // Empty items are kept too, since cells address this list by position.
        for (const pugi::xml_node& si : sst.child("sst").children("si"))
            book.sharedStrings << stringItem(si);
    }
    QVector<Sheet> sheets;
    for (const pugi::xml_node& s : root.child("sheets").children("sheet")) {
        QString id; // the relationship id, whatever prefix the writer gave its namespace
        for (const pugi::xml_attribute& a : s.attributes())
            if (QByteArray(a.name()).endsWith(":id"))
                id = QString::fromUtf8(a.value());
        if (!targets.contains(id))
            throw BookError(QStringLiteral("工作表“%1”找不到内容").arg(attr(s, "name")), book.path);
        sheets << Sheet{attr(s, "name"), targets.value(id)};
    }
    if (sheets.isEmpty())
        throw BookError(QStringLiteral("工作簿中没有工作表"), book.path);
    return sheets;
}

struct MergedRange {
    int firstColumn, firstRow, lastColumn, lastRow;
};

SourceTable readSheet(const Workbook& book, const Sheet& sheet)
{
    SourceTable t;
    t.file = book.path;
    t.sheet = sheet.name;
    t.name = sheet.name;
    // The sheet name becomes the table name, so it is checked before any cell is read.
    if (!isPlainIdentifier(t.name))
        throw BookError(QStringLiteral("工作表名“%1”应是表名（只能由字母、数字和下划线组成）").arg(t.name), book.path);
    const pugi::xml_document doc = parseXml(book, sheet.part);
    const pugi::xml_node ws = doc.child("worksheet");

    // Cells by row number, each row a list of texts by column.
    QMap<int, QStringList> grid;
    // Pads the row with empty texts up to the column, since a worksheet may leave out empty cells.
    const auto put = [&](int row, int column, const QString& value) {
        QStringList& cells = grid[row];
        while (cells.size() <= column)
            cells << QString();
        cells[column] = value;
    };
    int nextRow = 1;
    for (const pugi::xml_node& row : ws.child("sheetData").children("row")) {
        // The r attribute is optional; a row without it follows the previous one, and cells below
        // work the same way.
        const int rowNumber = row.attribute("r") ? row.attribute("r").as_int() : nextRow;
        nextRow = rowNumber + 1;
        int nextColumn = 0;
        for (const pugi::xml_node& c : row.children("c")) {
            int column = nextColumn;
            int r = rowNumber;
            // The cell's own reference overrides both the counted column and the row number.
            if (c.attribute("r") && !parseReference(attr(c, "r"), &column, &r))
                throw BookError(QStringLiteral("工作表“%1”第%2行：单元格引用“%3”无效").arg(sheet.name).arg(rowNumber).arg(attr(c, "r")),
                                book.path);
            nextColumn = column + 1;
            const QString type = attr(c, "t");
            const pugi::xml_node v = c.child("v");
            // t.header is filled only after the whole grid is read, so the report uses a copy with
            // the first row seen so far. The header stays empty when nothing is stored yet or the
            // bad cell lies in that first row.
            const auto failCell = [&](const QString& what) {
                SourceTable at = t;
                at.header = grid.isEmpty() || grid.firstKey() == r ? QStringList() : grid.first();
                at.fail(r, column, what);
            };
            if (c.child("f") && !v)
                failCell(QStringLiteral("公式没有保存计算结果，请在 Excel 中打开工作簿、重新计算并保存后再导入。"));
            QString value;
            if (type == u"s") {
                const int index = text(v).toInt();
                if (index < 0 || index >= book.sharedStrings.size())
                    failCell(QStringLiteral("共享字符串编号 %1 不存在。").arg(text(v)));
                value = book.sharedStrings[index];
            } else if (type == u"inlineStr") {
                value = stringItem(c.child("is"));
            } else if (type == u"str") {
                value = text(v);
            } else if (type == u"b") {
                value = text(v).trimmed() == u"1" ? QStringLiteral("1") : QStringLiteral("0");
            } else if (type == u"e") {
                failCell(QStringLiteral("单元格是错误值 %1。").arg(text(v)));
            } else if (v) {
                value = numberText(text(v));
                bool ok = false;
                const double number = value.toDouble(&ok);
                if (!ok)
                    failCell(QStringLiteral("“%1”不是数字。").arg(value));
                // A cell without an s attribute gets 0, the first style.
                const int style = c.attribute("s").as_int();
                if (style >= 0 && style < book.dateStyles.size() && book.dateStyles[style])
                    value = dateText(number, book.date1904);
            }
            // A cell with formatting and no value adds nothing, so an otherwise empty row above
            // the table is not taken for the header here.
            if (!value.isEmpty())
                put(r, column, value);
        }
    }

    // A merged range shows its first cell across the range.
    for (const pugi::xml_node& m : ws.child("mergeCells").children("mergeCell")) {
        const QStringList ends = attr(m, "ref").split(u':');
        MergedRange range{};
        if (ends.size() != 2 || !parseReference(ends[0], &range.firstColumn, &range.firstRow)
            || !parseReference(ends[1], &range.lastColumn, &range.lastRow))
            continue;
        // The value is copied before put() changes the grid. For "A2:A4" the text of A2 lands in
        // rows 2, 3 and 4.
        const QString value = grid.value(range.firstRow).value(range.firstColumn);
        for (int r = range.firstRow; r <= range.lastRow; ++r)
            for (int c = range.firstColumn; c <= range.lastColumn; ++c)
                put(r, c, value);
    }

    if (grid.isEmpty())
        throw BookError(QStringLiteral("工作表“%1”是空的，缺少表头").arg(sheet.name), book.path);
    // The map is sorted by row number, so the first entry is the topmost stored row, whichever
    // number it has.
    auto it = grid.constBegin();
    t.headerRow = it.key();
    for (const QString& name : it.value())
        t.header << name.trimmed();
    while (!t.header.isEmpty() && t.header.back().isEmpty()) // formatted but empty columns
        t.header.removeLast();
    for (++it; it != grid.constEnd(); ++it) {
        // Texts are kept exactly as typed (a limit text may end with a blank).
        QStringList cells = it.value();
        bool blank = true;
        for (const QString& cell : cells)
            blank = blank && cell.trimmed().isEmpty();
        if (blank)
            continue; // a row with formatting and no values
        // A value beyond the header is reported instead of being cut off silently below; cells
        // holding only blanks may be cut.
        for (int c = int(t.header.size()); c < cells.size(); ++c)
            if (!cells[c].trimmed().isEmpty())
                t.fail(it.key(), c, QStringLiteral("“%1”在表头之外（这一列没有列名）。").arg(cells[c]));
        cells = cells.mid(0, t.header.size());
        // Each stored row ends up exactly as long as the header, so a column index is valid in
        // both.
        while (cells.size() < t.header.size())
            cells << QString();
        t.rows << cells;
        // Runs parallel to t.rows. Skipped rows make the list index useless for messages: data in
        // rows 2 and 4 gives the numbers 2 and 4.
        t.rowNumbers << it.key();
    }
    return t;
}

} // namespace

QVector<SourceTable> readXlsxTables(const QString& path)
{
    ooxml::ReadPackage package = ooxml::readPackage(path);
    if (!package.ok())
        throw BookError(package.error);
    Workbook book;
    book.path = path;
    book.parts = std::move(package.parts);
    readStyles(book);
    QVector<SourceTable> tables;
    // readSheets runs once, before the first pass of the loop, so the shared strings and date
    // system are ready for each readSheet call.
    for (const Sheet& sheet : readSheets(book))
        tables << readSheet(book, sheet);
    return tables;
}

void buildXlsxBook(const QString& path, Db& db)
{
    writeSourceTables(readXlsxTables(path), db);
}

} // namespace ance::bookgen
