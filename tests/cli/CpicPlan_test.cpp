// End to end on the China Pacific sample book: an agent whose Aveno.ini names China Pacific
// loads a plan with riders and extra-choice products, illustrates it and writes a proposal.
#include "core/Sqlite.h"
#include "output/DocxReader.h"
#include "support/CpicBook.h"

#include <QFile>
#include <cmath>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace ance::test {
namespace {

const char* kCpicPlan = R"({"family": "太平家庭",
 "members": [{"name": "张伟", "sex": "男", "age": 40, "job": 1},
             {"name": "李娜", "sex": "女", "age": 34, "job": 3},
             {"name": "张小", "sex": "男", "age": 6}],
 "plan": "太平洋方案",
 "policies": [{"insured": "张伟", "holder": "张伟", "product": "CTAKA", "option": "20年缴", "base": 10,
               "riders": [{"product": "FYWYL", "option": "至65周岁", "base": 10},
                          {"product": "ZYBT", "option": "一年期", "base": 5},
                          {"product": "FTJB", "option": "一年期", "base": 10}]},
              {"insured": "李娜", "holder": "李娜", "product": "CMBS", "option": "10年缴", "optional": "60周岁开始领取",
               "base": 2, "extra": "按月增额领取"},
              {"insured": "张小", "holder": "李娜", "product": "ZHYH", "option": "5年缴", "optional": "保至25周岁", "base": 1,
               "riders": [{"product": "FHMN", "option": "至16周岁", "base": 1}]},
              {"insured": "张伟", "holder": "张伟", "product": "CFLQ", "option": "20年期", "base": 50, "extra": "2000"}]})";

class CpicPlanTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = folder.file(QStringLiteral("home"));
        ASSERT_EQ(cli({QStringLiteral("init")}), 0);
        // The agent's insurer is China Pacific.
        QFile ini(home + QStringLiteral("/Aveno.ini"));
        ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(ini.readAll());
        ini.close();
        text.replace(QStringLiteral("公司=中国人寿保险股份有限公司"), QStringLiteral("公司=") + kCpicFullName);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(text.toUtf8());
    }

    int cli(QStringList args, QString* out = nullptr, QString* err = nullptr)
    {
        args = QStringList{QStringLiteral("--home"), home, QStringLiteral("--today"), QStringLiteral("2026-12-15"),
                           QStringLiteral("--product-db"), cpicBookPath()} + args;
        return runCli(args, out, err);
    }

    double bookRate(const QString& table, const QString& column, int age)
    {
        Db book(cpicBookPath(), Db::Mode::ReadOnly);
        return book.scalar(QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE Age=?1").arg(column, table), {age}).toDouble();
    }

    TempFolder folder;
    QString home;
};

TEST_F(CpicPlanTest, LoadIllustrateAndProposal)
{
    const QString planPath = folder.file(QStringLiteral("plan.json"));
    QFile file(planPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kCpicPlan);
    file.close();
    QString out, err;
    ASSERT_EQ(cli({QStringLiteral("load"), planPath}, &out, &err), 0) << err.toStdString();
    const QJsonObject shown = QJsonDocument::fromJson(out.toUtf8()).object();
    ASSERT_EQ(shown["policyCount"].toInt(), 4) << out.toStdString();

    // Premiums by the China Pacific rules.
    Db client(home + QStringLiteral("/Private.dll"));
    const auto fee = [&](const QString& table, const QString& code) {
        return client.scalar(QStringLiteral("SELECT Fee FROM %1 WHERE eName=?1").arg(table), {code}).toDouble();
    };
    EXPECT_NEAR(fee(QStringLiteral("Main"), QStringLiteral("CTAKA")), 10 * bookRate(QStringLiteral("FL_CTAKA"), QStringLiteral("M20"), 40), 0.01);
    EXPECT_EQ(fee(QStringLiteral("Main"), QStringLiteral("CMBS")), 2400); // 2 units of 1,200 a year
    EXPECT_EQ(fee(QStringLiteral("Main"), QStringLiteral("CFLQ")), 2000); // the typed premium
    const double zhyh = bookRate(QStringLiteral("FL_ZHYH_25"), QStringLiteral("M05"), 6);
    EXPECT_NEAR(fee(QStringLiteral("Main"), QStringLiteral("ZHYH")), zhyh, 0.01);
    // Class 1: the men's accident medical cost, 0.4 % of the limit, loaded as a rider.
    EXPECT_NEAR(fee(QStringLiteral("Attachment"), QStringLiteral("FYWYL")), 10 * 5.57, 0.01);
    // The waiver: per 100 yuan of the child's premium, loaded by the holder's class 3.
    EXPECT_NEAR(fee(QStringLiteral("Attachment"), QStringLiteral("FHMN")),
                bookRate(QStringLiteral("FL_FHMN"), QStringLiteral("Rate"), 6) * zhyh / 100 * 1.2, 0.05);
    EXPECT_EQ(client.scalar(QStringLiteral("SELECT Temp FROM Main WHERE eName='CMBS'")).toString(), QStringLiteral("按月增额领取"));

    const QStringList plan = {QStringLiteral("--family"), QStringLiteral("太平家庭"), QStringLiteral("--plan"), QStringLiteral("太平洋方案")};
    ASSERT_EQ(cli(QStringList{QStringLiteral("illustrate")} + plan, &out, &err), 0) << err.toStdString();
    const QJsonObject tables = QJsonDocument::fromJson(out.toUtf8()).object();
    EXPECT_TRUE(tables["problems"].toArray().isEmpty()) << out.toStdString();
    // The longest product (the growing pension, to 100 for a woman of 34) sets the length;
    // ZHYH brings a dividend table, CFLQ a universal table.
    const auto rows = [&](const char* kind) { return tables[QLatin1String(kind)].toObject()["rows"].toArray(); };
    EXPECT_EQ(rows("basic").size(), 66);
    EXPECT_EQ(rows("dividend").size(), 19);
    EXPECT_EQ(rows("universal").size(), 20);
    EXPECT_TRUE(rows("unitLinked").isEmpty());
    // Year 1 of the universal table: 0.9 of the typed premium less the first-year charge.
    const double charge = rows("universal")[0].toArray()[2].toDouble();
    EXPECT_EQ(charge, std::nearbyint(50 * bookRate(QStringLiteral("Px_CFLQ"), QStringLiteral("M"), 40)));
    EXPECT_NEAR(rows("universal")[0].toArray()[4].toDouble(), 1800 - charge, 0.01);
    // The growing pension starts at 60 (year 26 of a woman of 34), paid monthly.
    const QJsonArray startYear = rows("basic")[25].toArray();
    EXPECT_GT(startYear[1].toDouble(), 0.0);
    EXPECT_EQ(rows("basic")[24].toArray()[1].toDouble(), 0.0);

    const QString docx = folder.file(QStringLiteral("方案书.docx"));
    ASSERT_EQ(cli(QStringList{QStringLiteral("proposal")} + plan + QStringList{QStringLiteral("--out"), docx}, &out, &err), 0)
        << err.toStdString();
    EXPECT_GT(QFileInfo(docx).size(), 10000);
    // The company page names the agent's insurer, never the one a new client database was
    // first meant for.
    const QStringList paragraphs = paragraphTexts(readDocx(docx));
    const int company = int(paragraphs.indexOf(QStringLiteral("公司简介")));
    ASSERT_GE(company, 0);
    EXPECT_EQ(paragraphs.value(company + 1), kCpicFullName);
    EXPECT_FALSE(paragraphs.join(u'\n').contains(QStringLiteral("中国人寿")));

    // The book in use and the insurer are the China Pacific ones.
    ASSERT_EQ(cli({QStringLiteral("status")}, &out), 0);
    EXPECT_TRUE(out.contains(kCpicFullName)) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("太平洋"))) << out.toStdString();
}

} // namespace
} // namespace ance::test
