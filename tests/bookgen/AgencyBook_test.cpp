// An agency's own book: RFC 4180 CSV files and Excel workbooks, read back to the same tables,
// and every refusal naming the file, the table or sheet, the row and the column.
#include "support/TestSupport.h"

#include "bookgen/BookError.h"
#include "bookgen/XlsxBook.h"
#include "core/Sqlite.h"
#include "output/Package.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringEncoder>

#include <gtest/gtest.h>

namespace ance::test {
namespace {

using bookgen::BookError;
using bookgen::SourceTable;

// code holds the exit code only after a normal exit; a program that crashed gives -1. A crash
// therefore also counts as non-zero, which is why the refusal tests check the message on err as
// well as the code.
struct ToolRun {
    int code = -1;
    QString out;
    QString err;
};

ToolRun runProgram(const QString& program, const QStringList& args, int timeoutMs = 300000)
{
    // The arguments go to the program as a list with no shell between, so paths and Chinese text
    // need no quoting. waitForFinished also drains both output pipes into buffers, so a talkative
    // child does not stall on a full pipe.
    QProcess p;
    p.start(program, args);
    p.waitForFinished(timeoutMs);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Runs the real command-line program at the path compiled in as ANCE_BOOKGEN_PATH, so a test sees
// what a user sees: the exit code, the messages and the files left on disk.
ToolRun bookgen(const QStringList& args) { return runProgram(QStringLiteral(ANCE_BOOKGEN_PATH), args); }

// Bytes are written as they are, without text mode, so CRLF, a byte order mark or GB18030 text
// reach the reader unchanged. An existing file is replaced. A failed ASSERT_TRUE leaves only this
// helper: the calling test is marked as failed but runs on.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Every row of every table of a book, values as stored (numbers compared as numbers).
QMap<QString, QVector<QVariantList>> tablesOf(const QString& path, bool skipEmpty)
{
    Db db(path, Db::Mode::ReadOnly);
    QStringList names;
    Statement& s = db.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"));
    while (s.next())
        names << s.value(0).toString();
    s.reset();
    QMap<QString, QVector<QVariantList>> tables;
    for (const QString& name : names) {
        QVector<QVariantList> rows;
        // Row 0 of each table is a single cell with the column names joined by commas, so a
        // renamed or reordered column shows up in the same comparison as the data. It also means a
        // table without data has size 1, which is why skipEmpty asks for more than one row.
        rows << QVariantList{db.columnNames(name).join(u',')};
        // Rows come in stored order, so two books are equal only if the import also kept the order
        // of the rows.
        Statement& q = db.query(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(name));
        while (q.next()) {
            QVariantList row;
            for (int c = 0; c < q.columnCount(); ++c) {
                const QVariant v = q.value(c);
                // 1000 and 1000.0 are one value; a text stays a text ("01").
                row << (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Double ? QVariant(v.toDouble()) : v);
            }
            rows << row;
        }
        q.reset();
        if (!skipEmpty || rows.size() > 1)
            tables.insert(name, rows);
    }
    return tables;
}

// Tables without rows are dropped on both sides first, so an empty table that the import does not
// create is no difference. The key lists catch a missing or an extra table; the loop then names
// each table whose header or rows differ.
void expectSameTables(const QString& original, const QString& imported)
{
    const auto want = tablesOf(original, true);
    const auto got = tablesOf(imported, true);
    EXPECT_EQ(want.keys(), got.keys());
    for (auto it = want.constBegin(); it != want.constEnd(); ++it)
        EXPECT_TRUE(got.value(it.key()) == it.value()) << "table " << it.key().toStdString();
}

// --- RFC 4180 -------------------------------------------------------------------------------

TEST(AgencyCsv, RecordsFollowRfc4180)
{
    const struct {
        const char* text;
        QVector<QStringList> records;
        QVector<int> lines;
    } cases[] = {
        {"a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}, {1, 2}},
        {"a,b\n1,2", {{"a", "b"}, {"1", "2"}}, {1, 2}},
        {"a\n\"x, y\"\n", {{"a"}, {"x, y"}}, {1, 2}},
        {"a\n\"say \"\"hi\"\"\"\n", {{"a"}, {"say \"hi\""}}, {1, 2}},
        {"a,b\n\"two\r\nlines\",2\n3,4\n", {{"a", "b"}, {"two\r\nlines", "2"}, {"3", "4"}}, {1, 2, 4}},
        {"a\n\n\nb\n", {{"a"}, {"b"}}, {1, 4}},
        {"a,b\n,\n", {{"a", "b"}, {"", ""}}, {1, 2}},
        {"a\n\"\"\n", {{"a"}, {""}}, {1, 2}},
    };
    for (const auto& c : cases) {
        QVector<int> lines;
        // Starting at -1 proves that parseCsv itself writes 0 when all quotes are closed.
        int open = -1;
        EXPECT_EQ(bookgen::parseCsv(QString::fromUtf8(c.text), &lines, &open), c.records) << c.text;
        EXPECT_EQ(lines, c.lines) << c.text;
        EXPECT_EQ(open, 0) << c.text;
    }
    int open = 0;
    QVector<int> lines;
    EXPECT_TRUE(bookgen::parseCsv(QStringLiteral("a,b\n1,2\n3,\"open\nstill\n"), &lines, &open).isEmpty());
    EXPECT_EQ(open, 3);
}

// A small CSV book whose only product is switched off, so the book check has nothing to
// price: the refusals below come from reading, not from the check.
class AgencyCsvBook : public ::testing::Test {
protected:
    // Writes the smallest book that can be built: a version, one catalogue row with Disabled set
    // to 1, and its rate table. The product name has a comma inside quotes, and the last F01 rate
    // is left empty, which a rate table may have. dir must be set before the first put, which
    // builds its paths from it.
    void SetUp() override
    {
        dir = folder.file(QStringLiteral("csv"));
        QDir().mkpath(dir);
        out = folder.file(QStringLiteral("agency.db"));
        put(QStringLiteral("Version.csv"), "Version\n某代理机构费率 2027\n");
        put(QStringLiteral("Main.csv"), "ID,Name,eName,sAge,eAge,Female,Male,Disabled,OptBaoE,SingleBaoE,Optional\n"
                                        "1,\"定期寿险, 甲款\",DQA,18,60,1,1,1,1,1000,0\n");
        put(QStringLiteral("FL_DQA.csv"), "Age,M01,F01\n18,12.5,10.25\n19,12.75,\n");
    }
    // Replaces or adds one file of the source folder, so a test changes only what it is about and
    // keeps the rest of the good book.
    void put(const QString& name, const QByteArray& bytes) { writeBytes(dir + u'/' + name, bytes); }
    ToolRun build() { return bookgen({QStringLiteral("csv"), QStringLiteral("--source"), dir, QStringLiteral("--out"), out}); }

    TempFolder folder;
    QString dir;
    QString out;
};

// Version and Description are in GB18030, Tips is UTF-8 with a byte order mark, and the files from
// SetUp are plain UTF-8. One build must read them all, so the encoding has to be found file by
// file.
TEST_F(AgencyCsvBook, GbkFilesWithCrlfAndMultiLineCellsAreRead)
{
    QStringEncoder gbk("GB18030");
    put(QStringLiteral("Version.csv"), gbk.encode(QStringLiteral("Version\r\n某代理机构费率 2027\r\n")));
    put(QStringLiteral("Description.csv"),
        gbk.encode(QStringLiteral("ID,eName,Optional,iStyle,Text\r\n1,DQA,,身故,\"身故保险金：\r\n按基本保额给付，\"\"含\"\"利息\"\r\n")));
    put(QStringLiteral("Tips.csv"), QByteArray("\xEF\xBB\xBFID,Tip\n1,带 BOM 的 UTF-8\n"));
    const ToolRun run = build();
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    Db db(out, Db::Mode::ReadOnly);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Version FROM Version")).toString(), QStringLiteral("某代理机构费率 2027"));
    // The line break inside the cell stays CRLF as written, and each doubled quote comes back as a
    // single one.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Text FROM Description")).toString(),
              QStringLiteral("身故保险金：\r\n按基本保额给付，\"含\"利息"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Tip FROM Tips")).toString(), QStringLiteral("带 BOM 的 UTF-8"));
}

TEST_F(AgencyCsvBook, RefusalsNameFileRowAndColumnAndWriteNothing)
{
    const struct {
        const char* file;
        const char* text;
        const char* message;
    } cases[] = {
        {"FL_DQA.csv", "Age,M01,F01\n18,12.5,10.25\n19,abc,1\n", "FL_DQA.csv:3: 费率表 FL_DQA 第3行“M01”列：“abc”不是数字。"},
        {"Main.csv", "ID,Name,eName,sAge,eAge,Female,Male,Disabled,OptBaoE,SingleBaoE,Optional\n1,x,DQA,十八,60,1,1,1,1,1000,0\n",
         "Main.csv:2: 目录表 Main 第2行“sAge”列：“十八”不是数字。"},
        {"Main.csv", "ID,Name,eName,sAge,eAge,Female,Male,Disabled,OptBaoE,SingleBaoE,Optional\n1,x,DQA,18.5,60,1,1,1,1,1000,0\n",
         "目录表 Main 第2行“sAge”列：“18.5”不是整数。"},
        {"FL_DQA.csv", "", "FL_DQA.csv: 文件是空的，缺少表头"},
        {"FL_DQA.csv", "Age,M01,F01\r\n", "FL_DQA.csv:1: 费率表 FL_DQA 第1行：只有表头，没有数据行。"},
        {"FL_DQA.csv", "Age,M01,F01\n18,\"1\n19,2,3\n", "FL_DQA.csv:2: 费率表 FL_DQA 第2行：引号没有闭合。"},
        {"FL_DQA.csv", "Age,,F01\n18,1,2\n", "费率表 FL_DQA 第1行第2列：表头缺少列名。"},
        {"FL_DQA.csv", "Age,M01,M01\n18,1,2\n", "费率表 FL_DQA 第1行“M01”列：列名重复。"},
    };
    for (const auto& c : cases) {
        // gtest runs SetUp once per test, not once per case. Calling it again restores the files
        // that the previous case spoiled, so only one fault is present at a time.
        SetUp();
        // These bytes stand for a book from an earlier run. They are no database, so any write to
        // the output, even an unfinished one, would show when they are read back below.
        writeBytes(out, "previous book");
        put(QString::fromLatin1(c.file), QByteArray(c.text));
        const ToolRun run = build();
        EXPECT_NE(run.code, 0) << c.text;
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << run.err.toStdString();
        QFile previous(out);
        ASSERT_TRUE(previous.open(QIODevice::ReadOnly));
        EXPECT_EQ(previous.readAll(), QByteArray("previous book"));
        EXPECT_FALSE(QFile::exists(out + QStringLiteral(".part")));
    }
}

TEST_F(AgencyCsvBook, ABookWithGapsIsNotWrittenAndTheGapsArePrinted)
{
    // DQA offered (not disabled) but China Life has no calculator for it and no option.
    put(QStringLiteral("Main.csv"), "ID,Name,eName,sAge,eAge,Female,Male,Disabled,OptBaoE,SingleBaoE,Optional\n"
                                    "1,定期寿险,DQA,18,19,1,1,0,1,1000,0\n");
    const ToolRun run = build();
    EXPECT_NE(run.code, 0);
    EXPECT_TRUE(run.err.contains(QStringLiteral("产品库检查发现"))) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("DQA 定期寿险：没有利益演示算法"))) << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_FALSE(QFile::exists(out + QStringLiteral(".part")));
}

// --- Workbooks made by hand -----------------------------------------------------------------

// A workbook written part by part, so each kind of cell is exactly as the format allows it.
class HandMadeWorkbook {
public:
    // The name is added first because the part number is the size of the list: the first sheet
    // becomes sheet1.xml, and save() counts the same way. extra follows sheetData, where the
    // format wants elements such as mergeCells. Names and cell data go into the XML unescaped, so
    // the caller must escape them.
    void sheet(const QString& name, const QByteArray& sheetData, const QByteArray& extra = {})
    {
        m_sheets << name;
        m_package.addPart(QStringLiteral("xl/worksheets/sheet%1.xml").arg(m_sheets.size()),
                          "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                          "<sheetData>" + sheetData + "</sheetData>" + extra + "</worksheet>");
    }
    // Call it once, after the last sheet(): it lists the sheets known by then and adds the shared
    // parts. The path is returned even if saving fails, since a function with a return value can
    // use EXPECT but not ASSERT.
    QString save(const QString& path)
    {
        QByteArray sheets;
        QByteArray rels;
        for (int i = 1; i <= m_sheets.size(); ++i) {
            // One number ties the parts together: sheet 2 gets sheetId 2 and r:id rId2, and the
            // relationship rId2 points to worksheets/sheet2.xml. Both loops' strings must keep the
            // same numbering or a name would open another sheet's data.
            sheets += QStringLiteral("<sheet name=\"%1\" sheetId=\"%2\" r:id=\"rId%2\"/>").arg(m_sheets[i - 1]).arg(i).toUtf8();
            rels += QStringLiteral("<Relationship Id=\"rId%1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                                   "relationships/worksheet\" Target=\"worksheets/sheet%1.xml\"/>")
                        .arg(i)
                        .toUtf8();
        }
        // The id rS cannot clash with the numbered rId1, rId2 and so on of the sheets.
        rels += "<Relationship Id=\"rS\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
                "Target=\"sharedStrings.xml\"/>";
        m_package.addPart(QStringLiteral("xl/workbook.xml"),
                          "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
                              + sheets + "</sheets></workbook>");
        m_package.addPart(QStringLiteral("xl/_rels/workbook.xml.rels"),
                          "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                              + rels + "</Relationships>");
        // Shared strings: 0 plain, 1 rich text in two runs with a phonetic run left out, 2 a line break.
        m_package.addPart(QStringLiteral("xl/sharedStrings.xml"),
                          "<?xml version=\"1.0\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                          "<si><t>Version</t></si><si><r><t>机构</t></r><r><t xml:space=\"preserve\">费率 </t></r>"
                          "<rPh><t>jigou</t></rPh></si><si><t>两行\n文字</t></si></sst>");
        // Style 0 general, style 1 a built-in date format, style 2 a custom date format.
        m_package.addPart(QStringLiteral("xl/styles.xml"),
                          "<?xml version=\"1.0\"?><styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                          "<numFmts><numFmt numFmtId=\"164\" formatCode=\"yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;\"/></numFmts>"
                          "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/></cellXfs></styleSheet>");
        QString error;
        EXPECT_TRUE(m_package.save(path, &error)) << error.toStdString();
        return path;
    }

private:
    QStringList m_sheets;
    ooxml::Package m_package;
};

// Both cells are of type s, so their values are indexes into the shared strings that save()
// writes: 0 is the header Version, 1 the rich text below it. Changing the order of those strings
// changes this sheet.
const QByteArray kVersionRows = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row><row r=\"2\"><c r=\"A2\" t=\"s\"><v>1</v></c></row>";

// Calls the reader directly instead of the program, so the text of each cell can be compared
// before anything is stored in a database.
TEST(AgencyXlsx, EveryKindOfCellIsRead)
{
    TempFolder folder;
    HandMadeWorkbook book;
    book.sheet(QStringLiteral("Version"), kVersionRows);
    // Day 46388 is 2027-01-01, and 46023.75 is 18:00 on 2026-01-01, of which only the date is
    // kept. The cells of row 3 without a reference take the next columns, B to E. D4 is absent
    // from row 4 and gets its value from the merged range D3:D4. Formulas are not computed: the
    // saved value counts.
    book.sheet(QStringLiteral("Px_DEMO"),
               "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Key</t></is></c><c r=\"B1\" t=\"inlineStr\"><is><t>Start</t></is></c>"
               "<c r=\"C1\" t=\"inlineStr\"><is><t>Rate</t></is></c><c r=\"D1\" t=\"inlineStr\"><is><t>Note</t></is></c>"
               "<c r=\"E1\" t=\"inlineStr\"><is><t>Flag</t></is></c></row>"
               // a date by a built-in format, a formula with its value, a multi-line shared string, a boolean
               "<row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"B2\" s=\"1\"><v>46388</v></c><c r=\"C2\"><f>0.01*2</f><v>0.02</v></c>"
               "<c r=\"D2\" t=\"s\"><v>2</v></c><c r=\"E2\" t=\"b\"><v>1</v></c></row>"
               // a custom date format, cells without references, a text formula result, a merged note
               "<row r=\"3\"><c r=\"A3\"><v>2</v></c><c s=\"2\"><v>46023.75</v></c><c><v>1.5E-3</v></c>"
               "<c t=\"str\"><f>\"甲\"&amp;\"乙\"</f><v>甲乙</v></c><c t=\"b\"><v>0</v></c></row>"
               "<row r=\"4\"><c r=\"A4\"><v>3</v></c><c r=\"B4\" s=\"1\"/><c r=\"C4\"><v>7</v></c></row>"
               "<row r=\"9\"><c r=\"A9\" s=\"1\"/></row>", // formatted, empty: no row
               "<mergeCells count=\"1\"><mergeCell ref=\"D3:D4\"/></mergeCells>");
    const QVector<SourceTable> tables = bookgen::readXlsxTables(book.save(folder.file(QStringLiteral("book.xlsx"))));
    ASSERT_EQ(tables.size(), 2);
    // The two runs are joined, the trailing space survives and the phonetic text is left out.
    EXPECT_EQ(tables[0].rows, (QVector<QStringList>{{QStringLiteral("机构费率 ")}}));
    const SourceTable& demo = tables[1];
    EXPECT_EQ(demo.header, (QStringList{"Key", "Start", "Rate", "Note", "Flag"}));
    // Numbers keep their spelling from the file, as 1.5E-3 shows, and booleans become 1 or 0. Row
    // 4 has no E cell, yet it is filled with an empty text to the width of the header.
    EXPECT_EQ(demo.rows, (QVector<QStringList>{{"1", "2027-01-01", "0.02", "两行\n文字", "1"},
                                               {"2", "2026-01-01", "1.5E-3", "甲乙", "0"},
                                               {"3", "", "7", "甲乙", ""}}));
    // Entry i gives the sheet row of rows[i], counted from 1 with the header as row 1.
    EXPECT_EQ(demo.rowNumbers, (QVector<int>{2, 3, 4}));
}

TEST(AgencyXlsx, RefusalsNameFileSheetRowAndColumn)
{
    // The first case jumps from row 1 to row 12, so the message must take its number from the
    // sheet and not from counting rows. A value beyond the header has no column name and is
    // reported as column 3 (C2). A formula without a saved value is refused, not computed, and a
    // sheet name must be usable as a table name.
    const struct {
        const char* sheet;
        QByteArray rows;
        const char* message;
    } cases[] = {
        {"FL_DQA", "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Age</t></is></c><c r=\"B1\" t=\"inlineStr\"><is><t>Fee</t></is></c></row>"
                   "<row r=\"12\"><c r=\"A12\"><v>18</v></c><c r=\"B12\" t=\"inlineStr\"><is><t>abc</t></is></c></row>",
         "工作表“FL_DQA”第12行“Fee”列（B12）：“abc”不是数字。"},
        {"FL_DQA", "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Age</t></is></c><c r=\"B1\" t=\"inlineStr\"><is><t>Fee</t></is></c></row>"
                   "<row r=\"2\"><c r=\"A2\"><v>18</v></c><c r=\"B2\"><f>A2*2</f></c></row>",
         "工作表“FL_DQA”第2行“Fee”列（B2）：公式没有保存计算结果"},
        {"FL_DQA", "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Age</t></is></c><c r=\"B1\" t=\"inlineStr\"><is><t>Fee</t></is></c></row>"
                   "<row r=\"3\"><c r=\"A3\"><v>18</v></c><c r=\"B3\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c></row>",
         "工作表“FL_DQA”第3行“Fee”列（B3）：单元格是错误值 #DIV/0!。"},
        {"FL_DQA", "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Age</t></is></c></row>"
                   "<row r=\"2\"><c r=\"A2\"><v>18</v></c><c r=\"C2\"><v>5</v></c></row>",
         "工作表“FL_DQA”第2行第3列（C2）：“5”在表头之外"},
        {"FL_DQA", "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Age</t></is></c></row>", "工作表“FL_DQA”第1行：只有表头，没有数据行。"},
        {"FL_DQA", "", "工作表“FL_DQA”是空的，缺少表头"},
        {"费率", "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>", "工作表名“费率”应是表名"},
    };
    for (const auto& c : cases) {
        // A fresh folder for each case means that a file found at the output path can only come
        // from this run.
        TempFolder folder;
        HandMadeWorkbook book;
        book.sheet(QStringLiteral("Version"), kVersionRows);
        book.sheet(QString::fromUtf8(c.sheet), c.rows);
        const QString path = book.save(folder.file(QStringLiteral("book.xlsx")));
        const QString out = folder.file(QStringLiteral("out.db"));
        const ToolRun run = bookgen({QStringLiteral("xlsx"), QStringLiteral("--source"), path, QStringLiteral("--out"), out});
        EXPECT_NE(run.code, 0) << c.message;
        // The file comes first on stderr, with its full path, before the sheet, row and column.
        EXPECT_TRUE(run.err.startsWith(path + QStringLiteral(": "))) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(out));
        EXPECT_FALSE(QFile::exists(out + QStringLiteral(".part")));
    }
}

TEST(AgencyXlsx, ADamagedWorkbookIsRefused)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("book.xlsx"));
    HandMadeWorkbook book;
    book.sheet(QStringLiteral("Version"), kVersionRows);
    QByteArray bytes;
    {
        book.save(path);
        // The inner scope closes this handle before the same path is written again.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        bytes = f.readAll();
    }
    // A zip file keeps its central directory at the end, so the first half alone has lost it,
    // whatever the sheets contain.
    writeBytes(path, bytes.left(bytes.size() / 2));
    const ToolRun run = bookgen({QStringLiteral("xlsx"), QStringLiteral("--source"), path, QStringLiteral("--out"),
                             folder.file(QStringLiteral("out.db"))});
    EXPECT_NE(run.code, 0);
    EXPECT_TRUE(run.err.contains(QStringLiteral("不是完整的 zip 文件"))) << run.err.toStdString();
}

// --- Workbooks written by other programs ----------------------------------------------------

const QString kPython = QStringLiteral("/usr/bin/python3");

TEST(AgencyXlsx, TheWholeBookRoundTripsThroughOpenpyxl)
{
    // Importing the module is the test for it: a failed import ends Python with a non-zero code,
    // and the test is skipped rather than failed.
    if (runProgram(kPython, {QStringLiteral("-c"), QStringLiteral("import openpyxl")}).code != 0)
        GTEST_SKIP() << "python3-openpyxl is not installed";
    TempFolder folder;
    const QString workbook = folder.file(QStringLiteral("book.xlsx"));
    // The script turns the built product database into a workbook, and bookgen turns that back
    // into a database. The original is thus the expected result, and no second copy of the data
    // has to be kept up to date.
    const ToolRun dump = runProgram(kPython, {QStringLiteral(ANCE_SOURCE_DIR "/scripts/book_to_xlsx.py"), builtProductDb(), workbook});
    ASSERT_EQ(dump.code, 0) << dump.err.toStdString();
    const QString out = folder.file(QStringLiteral("imported.db"));
    const ToolRun run = bookgen({QStringLiteral("xlsx"), QStringLiteral("--source"), workbook, QStringLiteral("--out"), out});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    expectSameTables(builtProductDb(), out);
}

TEST(AgencyXlsx, ASheetSavedByLibreOfficeReadsBackTheSameRows)
{
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    TempFolder folder;
    // One premium table exported as CSV, then opened and saved as a workbook by LibreOffice.
    const QString table = QStringLiteral("FL_KNZS");
    const auto original = tablesOf(builtProductDb(), true).value(table);
    // A table that is not in the book comes back as an empty list, so this must stop the test
    // before original[0] is read.
    ASSERT_GT(original.size(), 10);
    QString csv = original[0][0].toString() + QStringLiteral("\n");
    for (int r = 1; r < original.size(); ++r) {
        QStringList cells;
        // An empty cell stands for null, and 17 significant digits are enough to get the same
        // double back. Nothing is quoted, so this works only for tables whose values have no
        // comma, quote or line break.
        for (const QVariant& v : original[r])
            cells << (v.isNull() ? QString() : v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 17) : v.toString());
        csv += cells.join(u',') + u'\n';
    }
    writeBytes(folder.file(table + QStringLiteral(".csv")), csv.toUtf8());
    // A profile of its own keeps the conversion apart from a LibreOffice that may be open on the
    // same machine, and from the user's settings. The limit is three minutes.
    const ToolRun convert = runProgram(QStringLiteral("soffice"),
                                   {QStringLiteral("-env:UserInstallation=file://") + folder.file(QStringLiteral("profile")),
                                    QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("xlsx"),
                                    QStringLiteral("--outdir"), folder.path(), folder.file(table + QStringLiteral(".csv"))},
                                   180000);
    ASSERT_EQ(convert.code, 0) << convert.err.toStdString();
    // LibreOffice names the sheet after the file.
    const QVector<SourceTable> tables = bookgen::readXlsxTables(folder.file(table + QStringLiteral(".xlsx")));
    ASSERT_EQ(tables.size(), 1);
    EXPECT_EQ(tables[0].name, table);
    EXPECT_EQ(tables[0].header.join(u','), original[0][0].toString());
    // The loop below indexes the imported rows by the original's count, so a wrong count has to
    // end the test here.
    ASSERT_EQ(tables[0].rows.size(), original.size() - 1);
    for (int r = 1; r < original.size(); ++r)
        for (int c = 0; c < original[r].size(); ++c) {
            // original has its header in row 0 while rows has data only, hence r - 1. Values are
            // compared as numbers, because the workbook may spell the same number with other
            // digits; a null must come back as an empty cell and not as 0.
            const QVariant& want = original[r][c];
            const QString& got = tables[0].rows[r - 1][c];
            if (want.isNull())
                EXPECT_TRUE(got.isEmpty());
            else
                EXPECT_EQ(got.toDouble(), want.toDouble()) << "row " << r << " column " << c;
        }
}

} // namespace
} // namespace ance::test
