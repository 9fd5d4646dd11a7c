// The illustrate and check-book commands of ance-cli.
#include "support/TestSupport.h"

#include "core/Sqlite.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace ance::test {
namespace {

// A data folder with one family of two and a plan: HGSG 20年缴 10 units with an FZYJT rider
// on the father, SMLY on the mother.
class IllustrateCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(runCli({QStringLiteral("--home"), home(), QStringLiteral("init")}), 0);
        Db db(home() + QStringLiteral("/Private.dll"));
        db.exec(QStringLiteral("INSERT INTO Family (ID, Name, Date) VALUES (11, '张家', '2026-12-01')"));
        db.exec(QStringLiteral("INSERT INTO Person (ID, FID, Name, Sex, blBirthday, Birthday, Date, Age, JobRate) VALUES "
                               "(21, 11, '张三', 1, 0, '', '2026-12-01', 35, 1), (22, 11, '李四', 0, 0, '', '2026-12-01', 33, 1)"));
        db.exec(QStringLiteral("INSERT INTO Project (ID, FID, Name, Date) VALUES (31, 11, '方案一', '2026-12-01')"));
        db.exec(QStringLiteral("INSERT INTO Main (ID, PID, TBR, BBXR, eName, Option, Optional, BF, Fee, Temp) VALUES "
                               "(41, 31, 21, 21, 'HGSG', '20年缴', '', 10, 0, ''), (42, 31, 22, 22, 'SMLY', '20年缴', '', 50, 0, '')"));
        db.exec(QStringLiteral("INSERT INTO Attachment (ID, MID, eName, Option, Optional, BF, Fee, Temp) VALUES "
                               "(51, 41, 'FZYJT', '一年期', '', 2, 0, '')"));
    }

    QString home() const { return m_folder.file(QStringLiteral("home")); }

    int illustrate(const QStringList& args, QJsonObject* result, QString* err = nullptr)
    {
        QString out;
        const int code = runCli(QStringList{QStringLiteral("--home"), home(), QStringLiteral("--today"),
                                            QStringLiteral("2026-12-15"), QStringLiteral("illustrate")} + args,
                                &out, err);
        *result = QJsonDocument::fromJson(out.toUtf8()).object();
        return code;
    }

    TempFolder m_folder;
};

TEST_F(IllustrateCommand, PrintsTheFourPlanTablesWithRawNumbers)
{
    QJsonObject r;
    ASSERT_EQ(illustrate({"--family", "张家", "--plan", "方案一", "--model", "0"}, &r), 0);
    EXPECT_EQ(r["model"].toInt(), 0);
    const QJsonObject basic = r["basic"].toObject();
    EXPECT_EQ(basic["titles"].toArray().size(), 4 + 2);
    EXPECT_EQ(basic["titles"].toArray()[4].toString(), QStringLiteral("张三保障"));
    const QJsonArray rows = basic["rows"].toArray();
    ASSERT_EQ(rows.size(), 105 - 35);
    EXPECT_EQ(rows[0].toArray()[0].toInt(), 1);
    EXPECT_EQ(rows[9].toArray()[4].toDouble(), 10000); // HGSG cover: 10 units of 1,000
    EXPECT_EQ(rows[9].toArray()[5].toDouble(), 50000); // SMLY cover
    const QJsonArray dividends = r["dividend"].toObject()["rows"].toArray();
    ASSERT_EQ(dividends.size(), 105 - 35);
    const QJsonArray year10 = dividends[9].toArray();
    EXPECT_GT(year10[2].toDouble(), 0);
    EXPECT_FLOAT_EQ(float(year10[3].toDouble()), float(year10[2].toDouble()) * 0.04f);
    EXPECT_TRUE(r["universal"].toObject()["rows"].toArray().isEmpty());
    EXPECT_EQ(r["unitLinked"].toObject()["titles"].toArray().size(), 8);
    EXPECT_TRUE(r["problems"].toArray().isEmpty());

    QJsonObject byIds;
    ASSERT_EQ(illustrate({"--family", "11", "--plan", "31", "--model", "1"}, &byIds), 0);
    const QJsonArray high = byIds["dividend"].toObject()["rows"].toArray()[9].toArray();
    EXPECT_FLOAT_EQ(float(high[3].toDouble()), float(high[2].toDouble()) * 0.07f);
}

TEST_F(IllustrateCommand, UnknownFamilyOrPlanFails)
{
    QJsonObject r;
    QString err;
    EXPECT_NE(illustrate({"--family", "王家", "--plan", "方案一"}, &r, &err), 0);
    EXPECT_TRUE(err.contains(QStringLiteral("没有找到家庭：王家"))) << err.toStdString();
    EXPECT_NE(illustrate({"--family", "张家", "--plan", "方案二"}, &r, &err), 0);
    EXPECT_TRUE(err.contains(QStringLiteral("没有找到方案：方案二"))) << err.toStdString();
}

TEST(CheckBookCommand, ShippedBookPassesWithExitCodeZero)
{
    TempFolder folder;
    QString out;
    const int code = runCli({QStringLiteral("--home"), folder.file(QStringLiteral("home")), QStringLiteral("check-book")}, &out);
    const QJsonObject r = QJsonDocument::fromJson(out.toUtf8()).object();
    EXPECT_EQ(code, 0) << out.left(2000).toStdString();
    EXPECT_EQ(r["gapCount"].toInt(), 0);
    EXPECT_GT(r["plansChecked"].toInt(), 1000);
}

} // namespace
} // namespace ance::test
