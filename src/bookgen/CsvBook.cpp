#include "CsvBook.h"

#include "BookError.h"
#include "SourceFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace ance::bookgen {

namespace {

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
    return text.isEmpty() ? QVariant() : QVariant(text);
}

struct CsvTable {
    QString path;
    QString name;
    QStringList header;
    QVector<QStringList> rows;
    QVector<int> lines;
};

CsvTable readCsv(const QString& path)
{
    CsvTable t;
    t.path = path;
    t.name = QFileInfo(path).completeBaseName();
    if (!isPlainIdentifier(t.name))
        throw BookError(QStringLiteral("表名“%1”只能由字母、数字和下划线组成").arg(t.name), path);
    QString text = readTextFile(path);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const QStringList lines = text.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        QStringList cells;
        try {
            cells = splitCsvLine(line);
        } catch (const BookError& e) {
            throw e.at(path, i + 1);
        }
        if (t.header.isEmpty()) {
            for (const QString& c : cells)
                if (!isPlainIdentifier(c.trimmed()))
                    throw BookError(QStringLiteral("列名“%1”只能由字母、数字和下划线组成").arg(c), path, i + 1);
            for (const QString& c : cells)
                t.header << c.trimmed();
            if (t.header.removeDuplicates() > 0)
                throw BookError(QStringLiteral("列名重复"), path, i + 1);
            continue;
        }
        if (cells.size() != t.header.size())
            throw BookError(QStringLiteral("应有 %1 列，实有 %2 列").arg(t.header.size()).arg(cells.size()), path, i + 1);
        for (QString& c : cells)
            c = c.trimmed();
        t.rows << cells;
        t.lines << i + 1;
    }
    if (t.header.isEmpty())
        throw BookError(QStringLiteral("文件是空的，缺少表头"), path);
    return t;
}

// The SQL type of a rate-table column: INTEGER or REAL when every cell is a number, else TEXT.
QString columnType(const CsvTable& t, int column)
{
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

} // namespace

QStringList splitCsvLine(const QString& line)
{
    QStringList cells;
    QString current;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar ch = line[i];
        if (quoted) {
            if (ch == u'"' && i + 1 < line.size() && line[i + 1] == u'"') {
                current += u'"';
                ++i;
            } else if (ch == u'"') {
                quoted = false;
            } else {
                current += ch;
            }
        } else if (ch == u'"') {
            quoted = true;
        } else if (ch == u',') {
            cells << current;
            current.clear();
        } else {
            current += ch;
        }
    }
    if (quoted)
        throw BookError(QStringLiteral("引号没有闭合"));
    cells << current;
    return cells;
}

void buildCsvBook(const QString& sourceDir, Db& db)
{
    const QDir dir(sourceDir);
    if (!dir.exists())
        throw BookError(QStringLiteral("文件夹不存在"), sourceDir);
    const QStringList files = dir.entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name);
    if (!files.contains(QStringLiteral("Version.csv")))
        throw BookError(QStringLiteral("缺少 Version.csv（费率书的名称）"), sourceDir);
    static const QStringList catalogueTables = {
        QStringLiteral("Main"), QStringLiteral("MainOption"), QStringLiteral("Attachment"), QStringLiteral("AttOption"),
        QStringLiteral("MainAtt"), QStringLiteral("Description"), QStringLiteral("iStyle"), QStringLiteral("JobFee"),
        QStringLiteral("Version"), QStringLiteral("Tips"), QStringLiteral("File"), QStringLiteral("JobRate"),
        QStringLiteral("Rule"), QStringLiteral("Special")};
    QStringList seen;
    for (const QString& name : files) {
        const CsvTable t = readCsv(dir.filePath(name));
        if (seen.contains(t.name, Qt::CaseInsensitive))
            throw BookError(QStringLiteral("表“%1”出现两次").arg(t.name), t.path);
        seen << t.name;
        const bool catalogue = catalogueTables.contains(t.name);
        QStringList marks;
        for (int i = 1; i <= t.header.size(); ++i)
            marks << QStringLiteral("?%1").arg(i);
        if (catalogue) {
            const QStringList expected = db.columnNames(t.name);
            if (t.header != expected)
                throw BookError(QStringLiteral("列应为 %1").arg(expected.join(u',')), t.path, 1);
        } else {
            if (db.tableExists(t.name)) // XJ_AAA and ZB_AAA come with the schema as placeholders
                db.exec(QStringLiteral("DROP TABLE \"%1\"").arg(t.name));
            QStringList definitions;
            for (int c = 0; c < t.header.size(); ++c)
                definitions << QStringLiteral("\"%1\" %2").arg(t.header[c], columnType(t, c));
            db.exec(QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(checkedTableName(t.name), definitions.join(QStringLiteral(", "))));
        }
        const QString insert = QStringLiteral("INSERT INTO \"%1\" VALUES (%2)").arg(t.name, marks.join(u','));
        for (int r = 0; r < t.rows.size(); ++r) {
            QVariantList params;
            for (const QString& cell : t.rows[r])
                params << cellValue(cell);
            try {
                db.exec(insert, params);
            } catch (const DbError& e) {
                throw BookError(e.message(), t.path, t.lines[r]);
            }
        }
        if (t.name == u"Version" && t.rows.size() != 1)
            throw BookError(QStringLiteral("Version.csv 应正好有一行（费率书的名称）"), t.path);
    }
}

} // namespace ance::bookgen
