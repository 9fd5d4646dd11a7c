// The generator as a program: malformed sources stop it with file, line and reason, and
// nothing half-written is left; the CSV mode builds a readable book from rate tables.
#include "product/ProductDb.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

using namespace ance;
using namespace ance::test;

namespace {

// Runs the book generator as a child process on temporary sources and judges it by exit code,
// error output and the file it leaves. BrokenSource copies the real sources and spoils chosen
// lines, while CsvBook writes a minimal set of rate tables; both pass their folder and output path
// to bookgen() through build(). Refusal tests mostly place the text "previous book" at the output
// path first, so that an untouched file can be recognised afterwards. Table-driven tests call
// SetUp() again for each case, which therefore has to restore every file a case may have changed.
struct GenRun {
    int code = -1;
    QString err;
};

GenRun bookgen(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(ANCE_BOOKGEN_PATH), args);
    // Blocks for at most 60,000 ms, because the exit status and the error output are read straight
    // afterwards.
    p.waitForFinished(60000);
    // A crash becomes -1, which also counts as non-zero; the refusal tests therefore look for the
    // expected message as well as the code.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardError())};
}

// ASSERT_TRUE needs a void function and leaves only this one: the failure is recorded, but the
// caller carries on.
void write(const QString& path, const QString& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

// A file that cannot be opened reads as an empty string, so comparing the result with "previous
// book" also fails when the file has been deleted.
QString read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A copy of the book's sources in which one line of one file is replaced.
class BrokenSource : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QDir from(QStringLiteral(ANCE_SOURCE_DIR "/data/product"));
        QDir().mkpath(folder.file(QStringLiteral("src/mortality")));
        auto copy = [&](const QString& name) {
            // QFile::copy refuses to overwrite. Without the removal, a second SetUp() would keep
            // the line broken by the previous case.
            QFile::remove(folder.file(QStringLiteral("src/") + name));
            QFile::copy(from.filePath(name), folder.file(QStringLiteral("src/") + name));
        };
        for (const QString& name : from.entryList(QDir::Files))
            copy(name);
        // entryList does not descend into subfolders, so the mortality tables need a pass of their
        // own.
        for (const QString& name : QDir(from.filePath(QStringLiteral("mortality"))).entryList(QDir::Files))
            copy(QStringLiteral("mortality/") + name);
        out = folder.file(QStringLiteral("book.db"));
        // Not a database, only a marker: a refused build must leave exactly this text, and a
        // successful one replaces it.
        write(out, QStringLiteral("previous book"));
    }
    // Replaces the first line containing `find` by `replacement`; returns its line number.
    int replaceLine(const QString& file, const QString& find, const QString& replacement)
    {
        const QString path = folder.file(QStringLiteral("src/") + file);
        QStringList lines = read(path).split(u'\n');
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].contains(find)) {
                lines[i] = replacement;
                write(path, lines.join(u'\n'));
                // The index counts from 0 and the generator's messages from 1, so a match at
                // lines[41] is returned as 42.
                return i + 1;
            }
        // Records the failure without leaving the function; the 0 returned next matches no real
        // line number.
        ADD_FAILURE() << "line not found: " << find.toStdString();
        return 0;
    }
    GenRun build() { return bookgen({QStringLiteral("book"), QStringLiteral("--source"), folder.file(QStringLiteral("src")), QStringLiteral("--out"), out}); }

    TempFolder folder;
    QString out;
};

// One way to spoil a source. `find` need only be part of a line, but `replacement` takes the place
// of the whole line; `reason` is a fragment expected in the error output.
struct Breakage {
    const char* file;
    const char* find;
    const char* replacement;
    const char* reason;
};

TEST_F(BrokenSource, MalformedSourcesStopWithFileLineAndReason)
{
    // The first match wins, so `find` must be specific: basis.ini has two savings lines, told
    // apart here only by their figures.
    const Breakage cases[] = {
        {"catalogue.txt", "survival = if(t%3==0, 0.05*SA, 0)", "survival = if(t%3==0, 0.05*SAA, 0)", "SAA"},
        {"catalogue.txt", "option = 10年缴 | 10 | 10 | 7000 | 0-55", "option = 10年缴 | 10 | 10 | 7000", "选项应写作"},
        {"catalogue.txt", "option = 20年缴 | 20 | 20 | 105 | 0-50", "option = 20年缴 | 20 | 20 | 105 | 50-0", "年龄范围"},
        {"catalogue.txt", "mortality = pension", "mortality = CL9", "CL9"},
        {"catalogue.txt", "name = 康宁定期", "naam = 康宁定期", "naam"},
        {"catalogue.txt", "[main HGYN]", "[main HGYN", "节标题"},
        {"basis.ini", "interest = 0.025", "interest = two percent", "不是数字"},
        {"basis.ini", "savings = 0.15 0.05", "savings = 0.15", "附加费用率"},
        {"basis.ini", "savings = 0.007 0.02", "savings = 0.007", "短期附加费用率"},
        {"basis.ini", "accident = 0.0006 0.0009", "accident = 0.0006", "职业类别费率"},
        {"catalogue.txt", "occupation = accident", "occupation = sailing", "sailing"},
        {"texts.txt", "[description SMLY]", "[description NOPE]", "NOPE"},
        {"texts.txt", "110身故赔付 = 被保险人在保险期间内身故，本公司按基本保险金额$1$给付身故保险金，本合同终止。",
         "110身故赔付 = 被保险人身故，给付$1。", "成对"},
    };
    for (const Breakage& b : cases) {
        // Undoes the previous case's damage; otherwise the generator could stop at that older
        // fault and report the wrong line.
        SetUp();
        const int line = replaceLine(QString::fromLatin1(b.file), QString::fromUtf8(b.find), QString::fromUtf8(b.replacement));
        const GenRun run = build();
        EXPECT_NE(run.code, 0) << b.find;
        // The closing colon makes the number exact: "catalogue.txt:4:" is not found in
        // "catalogue.txt:42:".
        EXPECT_TRUE(run.err.contains(QStringLiteral("%1:%2:").arg(QString::fromLatin1(b.file)).arg(line)))
            << run.err.toStdString() << " expected line " << line;
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(b.reason))) << run.err.toStdString();
        EXPECT_EQ(read(out), QStringLiteral("previous book")) << b.find;
        EXPECT_FALSE(QFile::exists(out + QStringLiteral(".part")));
    }
}

TEST_F(BrokenSource, DamagedMortalityTableNamesItsLine)
{
    // Takes the first line containing "50," anywhere. The returned number belongs to the line
    // actually replaced, so the message is checked against the right place.
    const int line = replaceLine(QStringLiteral("mortality/cl2010_2013_pension.csv"), QStringLiteral("50,"), QStringLiteral("50,0.003,-1"));
    const GenRun run = build();
    EXPECT_NE(run.code, 0);
    EXPECT_TRUE(run.err.contains(QStringLiteral("cl2010_2013_pension.csv:%1:").arg(line))) << run.err.toStdString();
    EXPECT_EQ(read(out), QStringLiteral("previous book"));
}

// An age listed for a product but reached by none of its options is reported at the product.
TEST_F(BrokenSource, AProductMustBeSellableAtEveryListedAge)
{
    // Replacing the header by itself changes nothing; the call serves to find the section's line
    // number.
    const int section = replaceLine(QStringLiteral("catalogue.txt"), QStringLiteral("[main GASMA]"), QStringLiteral("[main GASMA]"));
    // The option now ends at 50 while the product's own age range stays as it was, so 51 is the
    // first age left without an option.
    replaceLine(QStringLiteral("catalogue.txt"), QStringLiteral("option = 10年缴 | 10 | 10 | 7000 | 18-55"),
                QStringLiteral("option = 10年缴 | 10 | 10 | 7000 | 18-50"));
    const GenRun run = build();
    EXPECT_NE(run.code, 0);
    EXPECT_TRUE(run.err.contains(QStringLiteral("catalogue.txt:%1:").arg(section))) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("51 岁"))) << run.err.toStdString();
    EXPECT_EQ(read(out), QStringLiteral("previous book"));
}

// Two option combinations that share a cash-value row (its table's name lacks the option that
// tells them apart) must be worth the same; a second JYHJ benefit kind is not.
TEST_F(BrokenSource, CombinationsSharingACashValueRowMustAgree)
{
    const int section = replaceLine(QStringLiteral("catalogue.txt"), QStringLiteral("[main JYHJ]"), QStringLiteral("[main JYHJ]"));
    // One line becomes two, moving everything below it down by one. The section's number was taken
    // beforehand and lies above the change, so it still holds.
    replaceLine(QStringLiteral("catalogue.txt"), QStringLiteral("secondary = 婚嫁金 | E |"),
                QStringLiteral("secondary = 大学教育金 | D | 0 | 2100 | 0-18 | lo=19 hi=21\n"
                               "secondary = 婚嫁金 | E | 0 | 2200 | 0-21 | lo=22 hi=22"));
    const GenRun run = build();
    EXPECT_NE(run.code, 0);
    EXPECT_TRUE(run.err.contains(QStringLiteral("catalogue.txt:%1:").arg(section))) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("XJ_JYHJ_"))) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("共用"))) << run.err.toStdString();
    EXPECT_EQ(read(out), QStringLiteral("previous book"));
}

TEST_F(BrokenSource, IntactSourcesBuildTheSameBookTwice)
{
    ASSERT_EQ(build().code, 0);
    // The lambda closes the file on return, so the first book's bytes are in memory and no handle
    // is open when the second build replaces it.
    const QByteArray first = [&] { QFile f(out); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    ASSERT_EQ(build().code, 0);
    QFile f(out);
    f.open(QIODevice::ReadOnly);
    EXPECT_EQ(f.readAll(), first); // deterministic
    EXPECT_FALSE(QFile::exists(out + QStringLiteral(".part")));
}

// --- CSV mode -----------------------------------------------------------------------------

class CsvBook : public ::testing::Test {
protected:
    // Rewrites every table in full, so calling it again repairs whatever a malformed case
    // overwrote. It leaves the output path empty, unlike BrokenSource.
    void SetUp() override
    {
        dir = folder.file(QStringLiteral("csv"));
        QDir().mkpath(dir);
        out = folder.file(QStringLiteral("agency.db"));
        write(dir + QStringLiteral("/Version.csv"), QStringLiteral("Version\n某代理机构费率 2027\n"));
        // DQA is switched off: China Life has no calculator for it, and the book check that
        // an agency's book must pass skips switched-off products.
        write(dir + QStringLiteral("/Main.csv"),
              QStringLiteral("ID,Name,eName,sAge,eAge,Female,Male,Disabled,OptBaoE,SingleBaoE,Optional\n"
                             "1,\"定期寿险, 甲款\",DQA,18,60,1,1,1,1,1000,0\n"));
        write(dir + QStringLiteral("/MainOption.csv"),
              QStringLiteral("ID,Main,Title,sAge,eAge,Link,PayTime,InsurTime,Optional\n1,DQA,趸缴,18,60,01,1,20,0\n"));
        // The row for 19 ends in a comma: three cells, the last one empty. Without that comma it
        // would have two cells and be refused, as a case below shows.
        write(dir + QStringLiteral("/FL_DQA.csv"), QStringLiteral("Age,M01,F01\n18,12.5,10.25\n19,12.75,\n"));
        write(dir + QStringLiteral("/XJ_AAA.csv"), QStringLiteral("eName,1,2,3\nDQA,10,20,30\n"));
    }
    GenRun build() { return bookgen({QStringLiteral("csv"), QStringLiteral("--source"), dir, QStringLiteral("--out"), out}); }

    TempFolder folder;
    QString dir;
    QString out;
};

TEST_F(CsvBook, BuildsAReadableBookWithItsOwnName)
{
    const GenRun run = build();
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    ProductDb db(out);
    EXPECT_EQ(db.version(), QStringLiteral("某代理机构费率 2027"));
    const auto product = db.mainProduct(QStringLiteral("DQA"));
    ASSERT_TRUE(product);
    EXPECT_EQ(product->name, QStringLiteral("定期寿险, 甲款"));
    EXPECT_EQ(product->singleBaoE, 1000);
    const auto options = db.mainOptions(QStringLiteral("DQA"), 30);
    ASSERT_EQ(options.size(), 1);
    EXPECT_EQ(options[0].link, QStringLiteral("01")); // the leading zero survives
    // A missing rate turns into 0 and fails the comparison instead of dereferencing an empty
    // optional.
    EXPECT_DOUBLE_EQ(db.premiumRate(QStringLiteral("FL_DQA"), QStringLiteral("F01"), 18).value_or(0), 10.25);
    EXPECT_FALSE(db.row(QStringLiteral("FL_DQA"), QStringLiteral("Age"), 19)->has(2)); // empty cell stays empty
    const auto paidUp = db.row(QStringLiteral("XJ_AAA"), QStringLiteral("eName"), QStringLiteral("DQA"));
    ASSERT_TRUE(paidUp);
    // Positions count from 0 with the key column first, so index 3 is the column named 3, holding
    // 30.
    EXPECT_DOUBLE_EQ(paidUp->at(3), 30.0);
}

TEST_F(CsvBook, MalformedFilesStopWithFileLineAndReason)
{
    // `where` carries the line number when a single line is at fault. Version.csv with two rows is
    // wrong as a whole, so only its name is expected.
    const struct { const char* file; const char* text; const char* where; const char* reason; } cases[] = {
        {"FL_DQA.csv", "Age,M01,F01\n18,12.5,10.25\n19,12.75\n", "FL_DQA.csv:3:", "应有 3 列，实有 2 列"},
        {"Main.csv", "ID,eName,Name\n1,DQA,x\n", "Main.csv:1:", "列应为"},
        {"FL_DQA.csv", "Age,M01,\"F01\n18,1,2\n", "FL_DQA.csv:1:", "引号"},
        {"FL_DQA.csv", "Age,M-01\n18,1\n", "FL_DQA.csv:1:", "列名"},
        {"Version.csv", "Version\na\nb\n", "Version.csv", "正好有一行"},
    };
    for (const auto& c : cases) {
        SetUp();
        // This fixture's SetUp() writes no earlier book, so each case places one to prove that a
        // refusal keeps it.
        write(out, QStringLiteral("previous book"));
        write(dir + u'/' + QString::fromLatin1(c.file), QString::fromUtf8(c.text));
        const GenRun run = build();
        EXPECT_NE(run.code, 0) << c.file;
        EXPECT_TRUE(run.err.contains(QString::fromLatin1(c.where))) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.reason))) << run.err.toStdString();
        EXPECT_EQ(read(out), QStringLiteral("previous book"));
        EXPECT_FALSE(QFile::exists(out + QStringLiteral(".part")));
    }
}

TEST_F(CsvBook, ABookWithoutAVersionIsRefused)
{
    QFile::remove(dir + QStringLiteral("/Version.csv"));
    const GenRun run = build();
    EXPECT_NE(run.code, 0);
    EXPECT_TRUE(run.err.contains(QStringLiteral("Version.csv"))) << run.err.toStdString();
    // No earlier book was placed here, so a refused build must not create the file at all.
    EXPECT_FALSE(QFile::exists(out));
}

TEST(BookGenerator, WrongArgumentsShowTheUsage)
{
    // The --source flag is given without its value, and --out is absent.
    const GenRun run = bookgen({QStringLiteral("book"), QStringLiteral("--source")});
    EXPECT_NE(run.code, 0);
    EXPECT_TRUE(run.err.contains(QStringLiteral("用法"))) << run.err.toStdString();
}

} // namespace
