// The sales tool commands: tax, bank and annuity, their refusals, and the annuity document.
#include "../output/DocxReader.h"
#include "support/TestSupport.h"

#include "core/Ini.h"
#include "core/Sqlite.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <tuple>

#include <gtest/gtest.h>

namespace ance::test {
namespace {

// Text that is not JSON gives an empty object, and missing keys then read as 0 or empty text. The
// tests therefore check the exit code before they read a report.
QJsonObject json(const QString& text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// year counts from 1 as in the grid, so year 1 is rows[0]. The cells are JSON strings; one sent as
// a number would come out empty here.
QStringList rowOf(const QJsonObject& grid, int year)
{
    QStringList cells;
    for (const QJsonValue& v : grid["rows"].toArray()[year - 1].toArray())
        cells << v.toString();
    return cells;
}

TEST(CliTax, WorkedExamples)
{
    struct Case {
        QStringList args;
        double tax;
        // What is left after the deductions. It can be negative, as in 2800 - 5000 = -2200, and
        // the tax is then 0.
        double taxable;
        double rate;
        double quick;
    };
    // The categories differ in how the taxable amount is found. Category 3 takes off 20 %: 30000
    // becomes 24000, and 24000 × 0.3 - 2000 = 5200, while 稿酬所得 pays 70 % of 24000 × 0.2, which is
    // 3360. Category 1 subtracts cost, expenses and loss: 10000 - 8000 - 2000 - 500 = -500.
    // Category 4 subtracts --original and --expenses: 180000 × 0.2 = 36000. In the rows for
    // categories 2 and 5 the whole amount is taxable.
    const QVector<Case> cases = {
        {{"--category", "0", "--amount", "2800", "--deduction", "800", "--old"}, 175, 2000, 0.1, 25},
        {{"--category", "0", "--amount", "2800", "--deduction", "800"}, 60, 2000, 0.03, 0},  // today's table
        {{"--category", "0", "--amount", "2800", "--old"}, 175, 2000, 0.1, 25},  // 原税制: 800 by default
        {{"--category", "0", "--amount", "8000"}, 90, 3000, 0.03, 0},           // 现行税制 by default
        {{"--category", "0", "--amount", "2800"}, 0, -2200, 0, 0},
        {{"--category", "0", "--amount", "8000", "--current"}, 90, 3000, 0.03, 0},
        {{"--category", "0", "--amount", "999999999.99", "--old"}, 449984265, 999999199.99, 0.45, 15375},
        {{"--category=0", "--amount=2800", "--old"}, 175, 2000, 0.1, 25},  // --name=value
        {{"--category", "3", "--amount", "30000"}, 5200, 24000, 0.3, 2000},
        {{"--category", "3", "--amount", "30000", "--kind", "稿酬所得"}, 3360, 24000, 0.2, 0},
        {{"--category", "3", "--amount", "4000.01"}, 640, 3200.01, 0.2, 0},
        {{"--category", "1", "--amount", "10000", "--cost", "8000", "--expenses", "2000", "--loss", "500"}, 0, -500, 0, 0},
        {{"--category", "2", "--amount", "20000", "--months", "0"}, 2750, 20000, 0.2, 1250},
        {{"--category", "4", "--amount", "500000", "--original", "300000", "--expenses", "20000"}, 36000, 180000, 0.2, 0},
        {{"--category", "5", "--amount", "1000"}, 200, 1000, 0.2, 0},
    };
    for (const Case& c : cases) {
        QString out, err;
        ASSERT_EQ(runCli(QStringList{"tax"} + c.args, &out, &err), 0) << err.toStdString();
        const QJsonObject report = json(out);
        // This comparison allows no difference of a fraction of a cent, so the program must round
        // the tax itself: 4000.01 × 0.8 × 0.2 is 640.0016, and 640 is expected.
        EXPECT_DOUBLE_EQ(report["tax"].toDouble(), c.tax) << c.args.join(' ').toStdString();
        EXPECT_NEAR(report["taxable"].toDouble(), c.taxable, 0.001) << c.args.join(' ').toStdString();
        EXPECT_DOUBLE_EQ(report["rate"].toDouble(), c.rate) << c.args.join(' ').toStdString();
        EXPECT_DOUBLE_EQ(report["quickDeduction"].toDouble(), c.quick) << c.args.join(' ').toStdString();
    }
}

TEST(CliTax, BadInputIsRefusedWithAReason)
{
    // Each pair is a set of arguments and a piece of the message they must produce. --old and
    // --current choose the rules for category 0, where they exclude each other; with category 1
    // even one of them alone is refused.
    const QVector<std::pair<QStringList, QString>> cases = {
        {{"--category", "0", "--amount", "abc"}, "应为数字"},
        {{"--category", "0", "--amount", "-100"}, "不能为负数"},
        {{"--category", "0", "--amount", "12345678901234567890"}, "最多9位"},
        {{"--category", "6", "--amount", "100"}, "--category"},
        {{"--category", "0"}, "缺少参数 --amount"},
        {{"--category", "3", "--amount", "100", "--kind", "工资"}, "--kind"},
        {{"--category", "2", "--amount", "100", "--months", "x"}, "--months"},
        {{"--category", "1", "--amount", "100", "--current"}, "现行税制"},
        {{"--category", "1", "--amount", "100", "--old"}, "原税制"},
        {{"--category", "0", "--amount", "100", "--old", "--current"}, "只能选一个"},
        {{"--category", "0", "--amount", "100", "--bogus", "1"}, "tax 命令没有参数 --bogus"},
    };
    for (const auto& [args, reason] : cases) {
        QString out, err;
        EXPECT_NE(runCli(QStringList{"tax"} + args, &out, &err), 0) << args.join(' ').toStdString();
        EXPECT_TRUE(err.contains(reason)) << err.toStdString();
        // A refusal leaves stdout empty, so a program reading the report from there does not get
        // half of one.
        EXPECT_TRUE(out.isEmpty());
    }
}

// Gives each test its own home folder, set up by the init command, in which commands run with a
// fixed date. googletest builds a new fixture object for every test, so the company setting and
// the files of one test do not reach the next.
class CliToolsHome : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = temp.file(QStringLiteral("home"));
        // A fatal failure in SetUp keeps the test body from running, so no command is tried on a
        // home that was never initialised.
        ASSERT_EQ(runCli({"--home", home, "init"}), 0);
    }

    // The global options go before the command name, next to --home and --today; args starts with
    // the command itself.
    int run(const QStringList& args, QString* out, QString* err, const QStringList& global = {})
    {
        return runCli(QStringList{"--home", home, "--today", "2026-12-15"} + global + args, out, err);
    }

    // Each run is a new process, so the company written here counts from the next command on. A
    // failed ASSERT leaves only this function, and the calling test goes on.
    void configure(const QString& company)
    {
        ASSERT_TRUE(WriteIniValue(QStringLiteral("Main"), QStringLiteral("公司"), company, home + QStringLiteral("/Aveno.ini")));
    }

    TempFolder temp;
    QString home;
};

TEST_F(CliToolsHome, BankDepositExample)
{
    QString out, err;
    ASSERT_EQ(run({"bank", "--deposit", "1000", "--deposit-years", "20", "--rate", "1.75", "--years", "40"}, &out, &err), 0)
        << err.toStdString();
    const QJsonObject grid = json(out)["grid"].toObject();
    EXPECT_EQ(grid["titles"].toArray().size(), 5);
    EXPECT_EQ(grid["rows"].toArray().size(), 40);
    EXPECT_EQ(rowOf(grid, 1), QStringList({"1", "1000.00", "1000.00", "0.00", "1000.00"}));
    EXPECT_EQ(rowOf(grid, 2), QStringList({"2", "1000.00", "2000.00", "14.00", "2014.00"}));
    EXPECT_EQ(rowOf(grid, 21)[1], QStringLiteral("0.00"));
}

TEST(CliTax, RulesAndDeductionAreReported)
{
    QString out, err;
    ASSERT_EQ(runCli({"tax", "--category", "0", "--amount", "8000"}, &out, &err), 0) << err.toStdString();
    EXPECT_EQ(json(out)["rules"].toString(), QStringLiteral("现行税制"));
    EXPECT_DOUBLE_EQ(json(out)["deduction"].toDouble(), 5000);
    ASSERT_EQ(runCli({"tax", "--category", "0", "--amount", "8000", "--old"}, &out, &err), 0) << err.toStdString();
    EXPECT_EQ(json(out)["rules"].toString(), QStringLiteral("原税制"));
    EXPECT_DOUBLE_EQ(json(out)["deduction"].toDouble(), 800);
}

TEST_F(CliToolsHome, BankInterestTaxOfTheChosenYears)
{
    // The empty text means that the option is left out, which must give the same result as 20. At
    // 5 % the interest is 17.50 × 0.95 = 16.625, shown as 16.62.
    const QVector<std::tuple<QString, QString, int>> cases = {
        {"", "14.00", 20}, {"20", "14.00", 20}, {"5", "16.62", 5}, {"0", "17.50", 0}};
    for (const auto& [tax, interest, percent] : cases) {
        QStringList args{"bank", "--deposit", "1000", "--deposit-years", "20", "--rate", "1.75", "--years", "40"};
        if (!tax.isEmpty())
            args << "--interest-tax" << tax;
        QString out, err;
        ASSERT_EQ(run(args, &out, &err), 0) << err.toStdString();
        EXPECT_EQ(rowOf(json(out)["grid"].toObject(), 2)[3], interest) << tax.toStdString();
        EXPECT_EQ(json(out)["interestTax"].toInt(), percent);
    }
    QString out, err;
    EXPECT_NE(run({"bank", "--deposit", "1000", "--deposit-years", "20", "--rate", "1.75", "--years", "40", "--interest-tax", "10"},
                  &out, &err),
              0);
    EXPECT_TRUE(err.contains(QStringLiteral("--interest-tax"))) << err.toStdString();
}

TEST_F(CliToolsHome, BankRefusals)
{
    const QVector<std::pair<QStringList, QString>> cases = {
        {{"--rate", "150"}, "不能超过100%"},
        {{"--rate", "abc"}, "应为数字"},
        {{"--deposit", "-5"}, "不能为负数"},
        {{"--deposit", "99999999999999999999"}, "最多9位"},
        {{"--years", "30"}, "--years"},
        {{"--deposit-years", "100"}, "--deposit-years"},
    };
    for (const auto& [change, reason] : cases) {
        QStringList args{"bank", "--deposit", "1000", "--deposit-years", "20", "--rate", "1.75", "--years", "40"};
        // Puts one bad value into a command that is otherwise valid, so the reason can only come
        // from that option. The option must occur in args: for an unknown name indexOf gives -1,
        // and the command word at index 0 would be overwritten.
        args[args.indexOf(change[0]) + 1] = change[1];
        QString out, err;
        EXPECT_NE(run(args, &out, &err), 0) << change.join(' ').toStdString();
        EXPECT_TRUE(err.contains(reason)) << err.toStdString();
    }
}

TEST_F(CliToolsHome, AnnuityOfEachInsurer)
{
    // One home serves three insurers in turn: configure rewrites the company, and the same annuity
    // command then follows the rules of that company. Before the first configure the new home
    // still has the setting left by init.
    QString out, err;
    // China Life: the annuity is not made yet.
    EXPECT_NE(run({"annuity", "--age", "30", "--sex", "男", "--premium", "100000", "--years", "40"}, &out, &err), 0);
    EXPECT_TRUE(err.contains(QStringLiteral("正在制作中"))) << err.toStdString();
    // China Pacific with a book that lacks the tables (China Life's, imported): 30 becomes 17,
    // and the row is named.
    configure(QStringLiteral("中国太平洋人寿保险股份有限公司"));
    const QStringList lacking = {"--product-db", builtProductDb()};
    EXPECT_NE(run({"annuity", "--age", "30", "--sex", "男", "--premium", "100000", "--years", "40"}, &out, &err, lacking), 0);
    EXPECT_TRUE(err.contains(QStringLiteral("Px_NJZN"))) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("17 岁"))) << err.toStdString();
    // The book still lacks the rate table, but the message has to be about the payment method,
    // which this insurer does not offer.
    EXPECT_NE(run({"annuity", "--age", "30", "--sex", "男", "--premium", "100000", "--years", "40", "--mode", "方式一"}, &out, &err,
                  lacking),
              0);
    EXPECT_TRUE(err.contains(QStringLiteral("领取方式"))) << err.toStdString();
    EXPECT_NE(run({"annuity", "--age", "120", "--sex", "男", "--premium", "100000", "--years", "40"}, &out, &err, lacking), 0);
    EXPECT_TRUE(err.contains(QStringLiteral("--age"))) << err.toStdString();

    // Ping An with a book that holds one hand-made row.
    const QString book = temp.file(QStringLiteral("book.db"));
    // Works on a copy, because the built database is shared with other tests and must not gain a
    // table.
    ASSERT_TRUE(QFile::copy(builtProductDb(), book));
    {
        // The inner block destroys db before the command opens the same file from another process.
        Db db(book);
        db.exec(QStringLiteral("CREATE TABLE Px_NianJin_M (Age INTEGER, YA REAL, YB REAL, YC REAL, MA REAL, MB REAL, MC REAL)"));
        // Only age 80 has a row, so the command below can succeed only if 95 is lowered to 80
        // before the lookup.
        db.exec(QStringLiteral("INSERT INTO Px_NianJin_M VALUES (80, 900, 800, 700, 75, 66, 58)"));
    }
    configure(QStringLiteral("中国平安人寿保险股份有限公司"));
    ASSERT_EQ(run({"annuity", "--age", "95", "--sex", "男", "--premium", "100000", "--years", "105", "--mode", "方式二"}, &out, &err,
                  {"--product-db", book}),
              0)
        << err.toStdString();
    const QJsonObject report = json(out);
    EXPECT_EQ(report["age"].toInt(), 80);  // above 80 becomes 80
    const QJsonObject grid = report["grid"].toObject();
    EXPECT_EQ(grid["rows"].toArray().size(), 26);
    // 方式二 paid yearly reads YB: 800 × 100000 / 10000 = 8000, which leaves 92000. After 12 rows
    // 4000 is left; the 13th brings the total to 104000, so the benefit stops at 0.
    EXPECT_EQ(rowOf(grid, 1), QStringList({"1/80", "0.00", "8000.00", "8000.00", "92000.00"}));
    EXPECT_EQ(rowOf(grid, 13)[4], QStringLiteral("0.00"));

    // The annuity document names its inputs and carries the annuity notice.
    const QString file = temp.file(QStringLiteral("年金.docx"));
    ASSERT_EQ(run({"annuity", "--age", "80", "--sex", "男", "--premium", "100000", "--years", "10", "--frequency", "每月领取",
                   "--mode", "方式一", "--out", file},
                  &out, &err, {"--product-db", book}),
              0)
        << err.toStdString();
    const QJsonObject document = readDocx(file);
    const QString all = paragraphTexts(document).join('|');
    EXPECT_TRUE(all.contains(QStringLiteral("年金利益演示表"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("领取频率：\t每月领取\t\t领取方式：\t方式一")));
    EXPECT_TRUE(all.contains(QStringLiteral("重要申明：并不是所有险种都可以使用本年金条款，具体条件请参阅正式保险合同。")));
    ASSERT_FALSE(tables(document).isEmpty());
    // The grid is the last table of the document: one title row and ten year rows.
    EXPECT_EQ(tables(document).back()["rows"].toInt(), 11);
}

TEST_F(CliToolsHome, BankDocument)
{
    const QString file = temp.file(QStringLiteral("银行.docx"));
    QString out, err;
    ASSERT_EQ(run({"bank", "--deposit", "1000", "--deposit-years", "20", "--rate", "1.75", "--years", "40", "--out", file}, &out, &err), 0)
        << err.toStdString();
    EXPECT_EQ(json(out)["outcome"].toString(), QStringLiteral("成功生成《年金利益演示》！"));
    const QJsonObject document = readDocx(file);
    const QStringList texts = paragraphTexts(document);
    EXPECT_TRUE(texts.contains(QStringLiteral("银行存款演示表"))) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.join('|').contains(QStringLiteral("每年追加本金：\t1000\t\t\t\t追加本金年数：\t20")));
    // The input lines stay left-aligned; the table after them is right-aligned.
    for (const QJsonValue& block : document["body"].toArray())
        if (block.toObject()["text"].toString().startsWith(QStringLiteral("每年追加本金"))) {
            EXPECT_NE(block.toObject()["align"].toString(), QStringLiteral("right"));
        }
    // No --interest-tax was given, so both this notice and the input line state the default of 20
    // %.
    EXPECT_TRUE(texts.contains(QStringLiteral("重要申明：以上利息税固定为20%。")));
    EXPECT_TRUE(texts.join('|').contains(QStringLiteral("利息税：\t20%（1999—2007年）"))) << texts.join('|').toStdString();
    EXPECT_FALSE(texts.join('|').contains(QStringLiteral("软件说明")));  // the software's words are for the agent
    const auto found = tables(document);
    ASSERT_FALSE(found.isEmpty());
    // 40 years: titles, years 1-20 and 25, 30, 35, 40.
    EXPECT_EQ(found.back()["rows"].toInt(), 25);
    EXPECT_GE(document["pictures"].toInt(), 1);  // the chart
}

// The document states the tax on interest the grid used.
TEST_F(CliToolsHome, BankDocumentStatesTheInterestTax)
{
    const QString file = temp.file(QStringLiteral("免税.docx"));
    QString out, err;
    ASSERT_EQ(run({"bank", "--deposit", "1000", "--deposit-years", "20", "--rate", "1.75", "--years", "40", "--interest-tax", "0",
                   "--out", file},
                  &out, &err),
              0)
        << err.toStdString();
    const QString all = paragraphTexts(readDocx(file)).join('|');
    // The chosen tax has to reach the input line and the notice as well as the grid. A 0 must not
    // be taken for an option left out, which would bring back the 20 % wording.
    EXPECT_TRUE(all.contains(QStringLiteral("利息税：\t0（2008年10月起免征）"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("重要申明：以上利息未扣利息税（2008年10月起免征）。"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("利息税固定为20%")));
}

} // namespace
} // namespace ance::test
