// A Ping An plan end to end on the command line: an Aveno.ini naming Ping An, the Ping An
// sample book, a plan file loaded, illustrated, previewed and written as a proposal, with the
// unit-linked table on its page.
#include "bookgen/PaBookFixture.h"
#include "output/DocxReader.h"

#include <QFile>
#include <QHash>

#include <gtest/gtest.h>

namespace ance::test {
namespace {

// SetUp prepares a home folder and a plan file in a temporary folder; run() then sends one command
// line to that home and reads the reply. The commands of a test pass their state on through the
// folder, so load must come before the ones that name the plan.
class PaPlanTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so a sample book that could not
        // be made stops the test at once.
        ASSERT_FALSE(paBookPath().isEmpty());
        ASSERT_EQ(runCli({QStringLiteral("--home"), home(), QStringLiteral("init")}), 0);
        QFile ini(home() + QStringLiteral("/Aveno.ini"));
        ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(ini.readAll());
        ini.close();
        // A text with no match is left unchanged without an error, so this depends on init writing
        // China Life under exactly this key.
        text.replace(QStringLiteral("公司=中国人寿保险股份有限公司"), QStringLiteral("公司=") + kPingAn);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(text.toUtf8());
        ini.close();

        QFile plan(m_folder.file(QStringLiteral("plan.json")));
        ASSERT_TRUE(plan.open(QIODevice::WriteOnly));
        // Four different products, since the test looks policies up by code. People are referred
        // to by name, also in the rider's extra field, which makes the spouse its covered life.
        plan.write(R"({"family": "王家",
 "members": [{"name": "王强", "sex": "男", "age": 40}, {"name": "刘芳", "sex": "女", "age": 38},
             {"name": "王小明", "sex": "男", "age": 8}],
 "plan": "平安方案",
 "policies": [
   {"insured": "王强", "holder": "王强", "product": "SJLC", "option": "20年期", "base": 2,
    "riders": [{"product": "FSJLC", "option": "年缴", "base": 1},
               {"product": "YWSP", "option": "保至105周岁", "base": 50, "extra": "刘芳"}]},
   {"insured": "刘芳", "holder": "刘芳", "product": "HNGL", "option": "10年缴", "base": 10},
   {"insured": "王强", "holder": "刘芳", "product": "SJTX", "option": "20年缴", "base": 20},
   {"insured": "王小明", "holder": "王强", "product": "ZNJA", "option": "5年缴", "base": 5}]})");
    }

    QString home() const { return m_folder.file(QStringLiteral("home")); }

    int run(const QStringList& command, QJsonObject* result = nullptr, QString* err = nullptr)
    {
        QString out;
        // The options common to all commands come before the command itself. The fixed date keeps
        // the results independent of the day the test runs.
        const int code = runCli(QStringList{QStringLiteral("--home"), home(), QStringLiteral("--today"), QStringLiteral("2026-12-15"),
                                            QStringLiteral("--product-db"), paBookPath()}
                                    + command,
                                &out, err);
        // Output that is not JSON becomes an empty object and raises no error, so the caller has
        // to check the exit code as well.
        if (result)
            *result = QJsonDocument::fromJson(out.toUtf8()).object();
        return code;
    }

    const QStringList plan = {QStringLiteral("--family"), QStringLiteral("王家"), QStringLiteral("--plan"), QStringLiteral("平安方案")};
    TempFolder m_folder;
};

TEST_F(PaPlanTest, LoadIllustratePreviewAndProposal)
{
    QJsonObject loaded;
    QString err;
    ASSERT_EQ(run({QStringLiteral("load"), m_folder.file(QStringLiteral("plan.json"))}, &loaded, &err), 0) << err.toStdString();
    QHash<QString, QJsonObject> byCode;
    for (const QJsonValue& p : loaded["policies"].toArray())
        byCode.insert(p.toObject()["productCode"].toString(), p.toObject());
    ASSERT_EQ(byCode.size(), 4);
    // SJLC takes its sum per unit from the book, the two-life product its age shift.
    EXPECT_EQ(byCode["SJLC"]["premium"].toDouble(), 2 * 1200 + 60);
    EXPECT_EQ(byCode["SJLC"]["singleBaoE"].toInt(), 20000);
    EXPECT_FALSE(byCode["SJTX"]["extraOption"].toString().isEmpty());

    QJsonObject tables;
    ASSERT_EQ(run(QStringList{QStringLiteral("illustrate")} + plan, &tables, &err), 0) << err.toStdString();
    EXPECT_TRUE(tables["problems"].toArray().isEmpty()) << QJsonDocument(tables["problems"].toArray()).toJson().toStdString();
    // Rows count from 0, so unitLinked[1] below is year 2, and column 3 is the high-return
    // account: 456 + 965.14 + 912 = 2333.14.
    const QJsonArray unitLinked = tables["unitLinked"].toObject()["rows"].toArray();
    // The main policy's 20 years plus the 5 by which the unit-linked table outlasts the cover.
    ASSERT_EQ(unitLinked.size(), 20 + 5);
    // Year 2: the main policy invests 0.95 × 240 × 2; the rider round(0.95 × 950) in year 1,
    // grown by the high return, and round(0.95 × 960).
    EXPECT_NEAR(unitLinked[1].toArray()[3].toDouble(), 456 + (902 * 1.07 + 912), 0.01);
    EXPECT_FALSE(tables["dividend"].toObject()["rows"].toArray().isEmpty());
    // The spouse's column holds the two-life cover and her accident rider.
    const QJsonArray basic = tables["basic"].toObject()["rows"].toArray();
    ASSERT_FALSE(basic.isEmpty());
    const int spouse = int(tables["basic"].toObject()["titles"].toArray().toVariantList().indexOf(QStringLiteral("刘芳保障")));
    // Columns 0 to 3 are the fixed ones. The bound also rejects the -1 that indexOf gives for a
    // missing title.
    ASSERT_GT(spouse, 3);
    // HNGL, SJTX and YWSP have bases 10, 20 and 50 at 1000 each; they reach her as insured, as
    // holder and as extra person.
    EXPECT_EQ(basic[0].toArray()[spouse].toDouble(), 10000 + 20000 + 50000); // HNGL + SJTX + YWSP

    QJsonObject preview;
    ASSERT_EQ(run(QStringList{QStringLiteral("preview")} + plan, &preview, &err), 0) << err.toStdString();
    EXPECT_TRUE(preview["problems"].toArray().isEmpty());
    const QJsonObject shown = preview["unitLinked"].toObject();
    EXPECT_FALSE(shown["rows"].toArray().isEmpty());
    EXPECT_TRUE(shown["titles"].toArray().contains(QStringLiteral("投连账户[高]"))) << QJsonDocument(shown["titles"].toArray()).toJson().toStdString();
    EXPECT_FALSE(preview["responsibilities"].toObject()["rows"].toArray().isEmpty());

    const QString docx = m_folder.file(QStringLiteral("平安方案.docx"));
    ASSERT_EQ(run(QStringList{QStringLiteral("proposal")} + plan + QStringList{QStringLiteral("--out"), docx}, nullptr, &err), 0)
        << err.toStdString();
    const QStringList texts = paragraphTexts(readDocx(docx));
    // contains() compares whole paragraphs, so each title must stand alone in its own.
    for (const char* title : {"保险基本利益演示表", "分红保险利益演示表", "投资连接保险利益演示表"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(title))) << title;
}

} // namespace
} // namespace ance::test
