// One book per insurer: the configured insurer chooses the book, and a plan made with another
// insurer's book keeps every stored row without being priced by the wrong book, even where
// both books have a product of the same code.
#include "support/TestSupport.h"

#include "app/Company.h"
#include "core/Ini.h"
#include "core/Sqlite.h"
#include "product/EmbeddedBooks.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ance::test {
namespace {

// These tests run the command-line program against a temporary home and judge it by its JSON
// output, its error text and the raw rows in Private.dll. SetUp seeds a plan whose rows name no
// insurer; configure then switches the insurer in Aveno.ini, and --product-db, where given,
// supplies the other book. The ini file, the database and the once-built other book are the state
// that carries over from one program run to the next. A snapshot from storedRows before and after
// a run shows whether anything stored has changed.
const QString kChinaLife = QStringLiteral("中国人寿保险股份有限公司");
const QString kPacific = QStringLiteral("中国太平洋人寿保险股份有限公司");

// The small book of tests/fixtures/otherbook (KNZS with another benefit than China Life's, and
// the rider FZYJT), built once for the whole run.
QString otherBook()
{
    // The lambda runs on the first call only, and its result is kept. A build that exits with an
    // error gives an empty path, which is kept as well, so SetUp's first assertion then stops
    // every test of the fixture.
    static const QString path = [] {
        // Static, so that the folder outlives the lambda; a local one would delete other.db before
        // any test could open it.
        static QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("other.db"));
        QProcess process;
        process.start(QStringLiteral(ANCE_BOOKGEN_PATH),
                      {QStringLiteral("book"), QStringLiteral("--source"),
                       QStringLiteral(ANCE_SOURCE_DIR "/tests/fixtures/otherbook"), QStringLiteral("--out"), out});
        process.waitForFinished(120000);
        return process.exitCode() == 0 ? out : QString();
    }();
    return path;
}

// A family of two and a plan stored by an earlier version (no insurer on its rows): KNZS with a
// rider, a code the other book has too, and SMLY, which only China Life's has.
class BookSwitchTest : public ::testing::Test {
protected:
    // The order matters: init sets up the home, and only then can rows go into Private.dll. The
    // fixed numbers link the rows: persons 21 and 22 and project 31 belong to family 11, policies
    // 41 and 42 to project 31, and rider 51 to policy 41. No insurer is configured here, so a test
    // that doesn't call configure runs with the default one.
    void SetUp() override
    {
        ASSERT_FALSE(otherBook().isEmpty());
        ASSERT_EQ(runCli({QStringLiteral("--home"), home(), QStringLiteral("init")}), 0);
        Db db(home() + QStringLiteral("/Private.dll"));
        db.exec(QStringLiteral("INSERT INTO Family (ID, Name, Date) VALUES (11, '张家', '2026-12-01')"));
        db.exec(QStringLiteral("INSERT INTO Person (ID, FID, Name, Sex, blBirthday, Birthday, Date, Age, JobRate) VALUES "
                               "(21, 11, '张三', 1, 0, NULL, '2026-12-01', 35, 1), "
                               "(22, 11, '李四', 0, 0, NULL, '2026-12-01', 33, 1)"));
        db.exec(QStringLiteral("INSERT INTO Project (ID, FID, Name, Date) VALUES (31, 11, '方案一', '2026-12-01')"));
        db.exec(QStringLiteral("INSERT INTO Main (ID, PID, TBR, BBXR, eName, Option, Optional, BF, Fee, Temp) VALUES "
                               "(41, 31, 21, 21, 'KNZS', '10年缴', '', 10, 0, ''), "
                               "(42, 31, 22, 22, 'SMLY', '20年缴', '', 50, 0, '')"));
        db.exec(QStringLiteral("INSERT INTO Attachment (ID, MID, eName, Option, Optional, BF, Fee, Temp) VALUES "
                               "(51, 41, 'FZYJT', '一年期', '', 2, 0, '')"));
    }

    QString home() const { return m_folder.file(QStringLiteral("home")); }

    void configure(const QString& company)
    {
        // A failed ASSERT leaves only this helper, not the test that called it; the test goes on
        // with the old setting.
        ASSERT_TRUE(WriteIniValue(QStringLiteral("Main"), QStringLiteral("公司"), company,
                                  home() + QStringLiteral("/Aveno.ini")));
    }

    // Every stored column of every policy and rider row.
    QStringList storedRows()
    {
        // SELECT * also takes in columns that the inserts above don't name, such as Insurer, and
        // the order by rowid makes two snapshots comparable as plain lists.
        Db db(home() + QStringLiteral("/Private.dll"));
        QStringList rows;
        for (const char* sql : {"SELECT * FROM Main ORDER BY rowid", "SELECT * FROM Attachment ORDER BY rowid"}) {
            Statement& s = db.query(QString::fromUtf8(sql));
            while (s.next()) {
                QStringList row;
                for (int c = 0; c < s.columnCount(); ++c)
                    row << s.value(c).toString();
                rows << row.join(u'|');
            }
            // query hands out a reference, so the statement is reset here before the next query
            // instead of ending with the loop body.
            s.reset();
        }
        return rows;
    }

    // Output that isn't a JSON object comes back as an empty object, whose fields read as empty
    // strings and zeros. A test that expects a failure should therefore look at code and err, not
    // at the result. The fixed --today keeps the results independent of the day the test runs.
    QJsonObject run(const QStringList& args, int* code = nullptr, QString* err = nullptr)
    {
        QString out;
        const int result = runCli(QStringList{QStringLiteral("--home"), home(), QStringLiteral("--today"),
                                              QStringLiteral("2026-12-15")} + args,
                                  &out, err);
        if (code)
            *code = result;
        return QJsonDocument::fromJson(out.toUtf8()).object();
    }

    // The strings in before go ahead of the word show, where the program takes its general options
    // such as --product-db. A failing run is recorded but doesn't stop the caller.
    QJsonObject show(const QStringList& before = {})
    {
        int code = -1;
        const QJsonObject plan = run(before + QStringList{QStringLiteral("show"), QStringLiteral("--family"),
                                                          QStringLiteral("张家"), QStringLiteral("--plan"),
                                                          QStringLiteral("方案一")},
                                     &code);
        EXPECT_EQ(code, 0);
        return plan;
    }

    TempFolder m_folder;
};

// The first policy with the code counts. The result is -1 when there is none, so a check for a
// premium above 0 also catches a policy that was not priced.
double premiumOf(const QJsonObject& plan, const QString& code)
{
    for (const QJsonValue& p : plan["policies"].toArray())
        if (p.toObject()["productCode"].toString() == code)
            return p.toObject()["premium"].toDouble();
    return -1;
}

TEST_F(BookSwitchTest, StatusNamesTheBookInUse)
{
    // Nothing has been configured yet, so this is the default: China Life's built-in book. Its
    // version is only required to be non-empty, which lets the built-in book change without
    // breaking the test.
    const QJsonObject builtIn = run({QStringLiteral("status")})["book"].toObject();
    EXPECT_EQ(builtIn["insurer"].toString(), QStringLiteral("CLIC"));
    EXPECT_EQ(builtIn["insurerName"].toString(), QStringLiteral("国寿"));
    EXPECT_EQ(builtIn["file"].toString(), QStringLiteral("内置"));
    EXPECT_FALSE(builtIn["version"].toString().isEmpty());

    configure(kPacific);
    const QJsonObject imported = run({QStringLiteral("--product-db"), otherBook(), QStringLiteral("status")})["book"].toObject();
    EXPECT_EQ(imported["insurer"].toString(), QStringLiteral("CPIC"));
    EXPECT_EQ(imported["insurerName"].toString(), QStringLiteral("太平洋"));
    EXPECT_EQ(imported["version"].toString(), QStringLiteral("测试费率 其他公司"));
    EXPECT_EQ(imported["file"].toString(), QFileInfo(otherBook()).absoluteFilePath());
}

TEST_F(BookSwitchTest, AnInsurerWithoutABuiltInBookStopsWithAMessage)
{
    // The expected outcome for each company is taken from the books compiled in, so the loop below
    // stays right when a book is added. The assertion on CLIC guards against an empty list, with
    // which no company would be expected to succeed.
    QStringList built;
    for (const EmbeddedBook& book : embeddedBooks())
        built << book.insurer;
    ASSERT_TRUE(built.contains(QStringLiteral("CLIC")));
    for (const CompanyEntry& company : companyTable()) {
        configure(company.fullName);
        int code = -1;
        QString err;
        const QJsonObject status = run({QStringLiteral("status")}, &code, &err);
        if (built.contains(company.code)) {
            EXPECT_EQ(code, 0) << qPrintable(company.code);
            EXPECT_EQ(status["book"].toObject()["insurer"].toString(), company.code);
        } else {
            EXPECT_NE(code, 0) << qPrintable(company.code);
            EXPECT_TRUE(err.contains(QStringLiteral("本程序没有内置“%1”的产品库").arg(company.fullName)))
                << err.toStdString();
        }
    }
    // A name outside the company table gets a different message from a known insurer that merely
    // has no built-in book.
    configure(QStringLiteral("某某人寿保险股份有限公司"));
    int code = -1;
    QString err;
    run({QStringLiteral("status")}, &code, &err);
    EXPECT_NE(code, 0);
    EXPECT_TRUE(err.contains(QStringLiteral("“某某人寿保险股份有限公司”不是本程序支持的保险公司"))) << err.toStdString();
    // An imported book serves any insurer.
    run({QStringLiteral("--product-db"), otherBook(), QStringLiteral("status")}, &code);
    // The same unsupported company is still configured, and code held a failure from the run
    // before, so the 0 can only come from the run with --product-db.
    EXPECT_EQ(code, 0);
}

TEST_F(BookSwitchTest, APlanOfAnotherInsurersBookKeepsEveryRowAndIsNotPricedByThisOne)
{
    const QJsonObject chinaLife = show();
    ASSERT_EQ(chinaLife["policyCount"].toInt(), 2);
    const double knzs = premiumOf(chinaLife, QStringLiteral("KNZS"));
    ASSERT_GT(knzs, 0);
    // Taken after the first show, because opening a plan whose rows name no insurer may fill in
    // stored values. A snapshot from before it could differ for that reason alone.
    const QStringList rows = storedRows();

    // Under China Pacific with the other book, KNZS would price differently: nothing is priced,
    // every row is listed as set aside with the book it belongs to, and no stored value changes.
    configure(kPacific);
    const QStringList otherDb = {QStringLiteral("--product-db"), otherBook()};
    const QJsonObject pacific = show(otherDb);
    EXPECT_EQ(pacific["policyCount"].toInt(), 0);
    const QJsonArray setAside = pacific["setAside"].toArray();
    // Three rows: the policies KNZS and SMLY and the rider FZYJT. The rider is listed in its own
    // right, although the other book has its code too.
    ASSERT_EQ(setAside.size(), 3);
    for (const QJsonValue& item : setAside)
        EXPECT_EQ(item.toObject()["reason"].toString(), QStringLiteral("按“国寿”的产品库制作，不属于当前产品库"));
    EXPECT_EQ(storedRows(), rows);

    // A policy added under China Pacific is priced by its book; back under China Life it is the
    // one set aside, and the China Life policies price exactly as before.
    {
        Db db(home() + QStringLiteral("/Private.dll"));
        // Same person, code, option and base as policy 41, with only the insurer set to CPIC, so a
        // difference between the two premiums comes from the book. The braces close this
        // connection before the program opens the database again.
        db.exec(QStringLiteral("INSERT INTO Main (ID, PID, TBR, BBXR, eName, Option, Optional, BF, Fee, Temp, Insurer) "
                               "VALUES (43, 31, 21, 21, 'KNZS', '10年缴', '', 10, 0, '', 'CPIC')"));
    }
    const QJsonObject mixed = show(otherDb);
    ASSERT_EQ(mixed["policyCount"].toInt(), 1);
    const double otherKnzs = premiumOf(mixed, QStringLiteral("KNZS"));
    EXPECT_GT(otherKnzs, 0);
    EXPECT_NE(otherKnzs, knzs);
    EXPECT_EQ(mixed["setAside"].toArray().size(), 3);

    configure(kChinaLife);
    const QJsonObject back = show();
    ASSERT_EQ(back["policyCount"].toInt(), 2);
    // Compared exactly, without a tolerance: the same row under the same book must give the same
    // number.
    EXPECT_EQ(premiumOf(back, QStringLiteral("KNZS")), knzs);
    const QJsonArray pacificRow = back["setAside"].toArray();
    ASSERT_EQ(pacificRow.size(), 1);
    EXPECT_EQ(pacificRow[0].toObject()["reason"].toString(), QStringLiteral("按“太平洋”的产品库制作，不属于当前产品库"));
    Db db(home() + QStringLiteral("/Private.dll"));
    // Policies 41, 42 and the added 43, and rider 51: being set aside under either insurer deleted
    // nothing.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Main")).toInt(), 3);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Attachment")).toInt(), 1);
}

TEST_F(BookSwitchTest, APlanFileOfAnotherInsurersBookIsRefused)
{
    // The plan file names CPIC while the home still has the default insurer. Its product code KNZS
    // exists in both books, so the refusal has to rest on the insurer and not on an unknown code.
    const QString file = m_folder.file(QStringLiteral("plan.json"));
    QFile json(file);
    ASSERT_TRUE(json.open(QIODevice::WriteOnly));
    json.write(QJsonDocument(QJsonObject{
                                 {"insurer", "CPIC"},
                                 {"family", "王家"},
                                 {"members", QJsonArray{QJsonObject{{"name", "王五"}, {"sex", "男"}, {"age", 30}}}},
                                 {"plan", "方案"},
                                 {"policies", QJsonArray{QJsonObject{{"insured", "王五"}, {"holder", "王五"}, {"product", "KNZS"},
                                                                     {"option", "10年缴"}, {"base", 10}}}},
                             })
                   .toJson());
    // Closing flushes the text to disk; the program would otherwise read an incomplete file.
    json.close();
    const QStringList rows = storedRows();
    int code = -1;
    QString err;
    run({QStringLiteral("load"), file}, &code, &err);
    EXPECT_NE(code, 0);
    EXPECT_TRUE(err.contains(QStringLiteral("方案文件是按“太平洋”的产品库制作的，当前使用的是“国寿”的产品库"))) << err.toStdString();
    EXPECT_EQ(storedRows(), rows);

    // The same file loads once the insurer and the book agree with it, which shows that nothing
    // else in it caused the refusal.
    configure(kPacific);
    run({QStringLiteral("--product-db"), otherBook(), QStringLiteral("load"), file}, &code);
    EXPECT_EQ(code, 0);
}

} // namespace
} // namespace ance::test
