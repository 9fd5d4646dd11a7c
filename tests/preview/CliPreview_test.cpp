// The preview and chart commands on a stored plan.
#include "PreviewFixture.h"

#include "core/Settings.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace ance {
namespace {

class CliPreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = temp.file(QStringLiteral("home"));
        ASSERT_EQ(test::runCli({"--home", home, "init"}), 0);
        ASSERT_NE(test::makeDemoPlan(home + QStringLiteral("/Private.dll"), test::builtProductDb()), 0);
    }

    QJsonObject preview()
    {
        QString out, err;
        EXPECT_EQ(test::runCli({"--home", home, "--today", "2026-12-15", "preview", "--family", test::kDemoFamily, "--plan",
                                test::kDemoPlan},
                               &out, &err),
                  0)
            << err.toStdString();
        return QJsonDocument::fromJson(out.toUtf8()).object();
    }

    void setOption(const QString& key, const QString& value)
    {
        SettingsStore(home + QStringLiteral("/registry"), QStringLiteral("安策 方案书系统 国寿"))
            .save(QStringLiteral("Option"), key, value);
    }

    static QStringList titles(const QJsonObject& table)
    {
        QStringList list;
        for (const QJsonValue& v : table["titles"].toArray())
            list << v.toString();
        return list;
    }

    test::TempFolder temp;
    QString home;
};

TEST_F(CliPreviewTest, PrintsEveryDisplayTable)
{
    const QJsonObject p = preview();
    EXPECT_EQ(p["plan"].toString(), test::kDemoPlan);
    const QJsonArray detail = p["planDetail"].toObject()["rows"].toArray();
    ASSERT_FALSE(detail.isEmpty());
    EXPECT_EQ(detail.last().toArray()[3].toString(), QStringLiteral("合计："));
    EXPECT_EQ(titles(p["responsibilities"].toObject()), (QStringList{"险种名称", "保险责任", "保险责任简要描述"}));
    EXPECT_FALSE(p["responsibilities"].toObject()["rows"].toArray().isEmpty());

    const QJsonObject basic = p["basic"].toObject();
    EXPECT_EQ(titles(basic), (QStringList{"保单周年", "生存给付", "保费累积", "现金价值", "张三保障", "李四保障"}));
    const QJsonArray rows = basic["rows"].toArray();
    ASSERT_EQ(rows.size(), 105 - 33); // whole life to 105 for the younger insured
    EXPECT_EQ(rows[0].toArray()[0].toString(), QStringLiteral("1"));
    EXPECT_TRUE(rows[0].toArray()[4].toString().endsWith(QStringLiteral("/36")));
    EXPECT_TRUE(rows[0].toArray()[5].toString().endsWith(QStringLiteral("/34")));
    // The dividend product fills the dividend table; no universal or unit-linked product.
    EXPECT_FALSE(p["dividend"].toObject()["rows"].toArray().isEmpty());
    EXPECT_TRUE(p["universal"].toObject()["rows"].toArray().isEmpty());
    EXPECT_TRUE(p["unitLinked"].toObject()["rows"].toArray().isEmpty());
    const QStringList simple = titles(p["simple"].toObject());
    EXPECT_TRUE(simple.contains(QStringLiteral("累积红利[中]")));
    EXPECT_FALSE(simple.contains(QStringLiteral("万能账户[中]")));
}

TEST_F(CliPreviewTest, DisplayOptionsShapeTheNextPreview)
{
    setOption(QStringLiteral("显示年数"), QStringLiteral("0"));
    setOption(QStringLiteral("保费"), QStringLiteral("1"));
    setOption(QStringLiteral("分红收益率"), QStringLiteral("0"));
    setOption(QStringLiteral("客户姓名"), QStringLiteral("1"));
    const QJsonObject p = preview();
    const QJsonObject basic = p["basic"].toObject();
    EXPECT_EQ(basic["rows"].toArray().size(), 40);
    EXPECT_EQ(titles(basic)[2], QStringLiteral("年缴保费"));
    // Twenty yearly premiums, then nothing.
    const QJsonArray rows = basic["rows"].toArray();
    EXPECT_NE(rows[19].toArray()[2].toString(), QStringLiteral("-"));
    EXPECT_EQ(rows[20].toArray()[2].toString(), QStringLiteral("-"));
    const QStringList simple = titles(p["simple"].toObject());
    EXPECT_TRUE(simple.contains(QStringLiteral("累积红利[高]")));
    EXPECT_EQ(simple[2], QStringLiteral("年缴保费"));
    bool hidden = false;
    for (const QJsonValue& row : p["responsibilities"].toObject()["rows"].toArray()) {
        EXPECT_FALSE(row.toArray()[2].toString().contains(QStringLiteral("张三")));
        hidden = hidden || row.toArray()[2].toString().contains(QStringLiteral("#1客户"));
    }
    EXPECT_TRUE(hidden);
}

TEST_F(CliPreviewTest, ChartPicture)
{
    const QString file = temp.file(QStringLiteral("basic.png"));
    QString out, err;
    ASSERT_EQ(test::runCli({"--home", home, "chart", "--family", test::kDemoFamily, "--plan", test::kDemoPlan, "--table",
                            "basic", "--out", file, "--width", "700", "--height", "400"},
                           &out, &err),
              0)
        << err.toStdString();
    EXPECT_TRUE(QJsonDocument::fromJson(out.toUtf8()).object()["drawn"].toBool());
    const QImage image(file);
    ASSERT_EQ(image.size(), QSize(700, 400));
    int blue = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            blue += c.blue() > 200 && c.red() < 60 && c.green() < 60;
        }
    EXPECT_GT(blue, 100); // the cash value polyline

    // A table without rows leaves the picture white.
    const QString empty = temp.file(QStringLiteral("universal.png"));
    ASSERT_EQ(test::runCli({"--home", home, "chart", "--family", test::kDemoFamily, "--plan", test::kDemoPlan, "--table",
                            "universal", "--out", empty},
                           &out, &err),
              0);
    const QImage white(empty);
    EXPECT_EQ(white.size(), QSize(875, 500));
    EXPECT_EQ(white.pixelColor(400, 200), QColor(Qt::white));
}

TEST_F(CliPreviewTest, BookTextsHaveNoUnknownKeys)
{
    QString out, err;
    EXPECT_EQ(test::runCli({"--home", home, "check-texts"}, &out, &err), 0) << out.toStdString();
    EXPECT_TRUE(QJsonDocument::fromJson(out.toUtf8()).object()["unknownKeys"].toArray().isEmpty());
}

TEST_F(CliPreviewTest, BadArguments)
{
    QString out, err;
    EXPECT_NE(test::runCli({"--home", home, "chart", "--family", test::kDemoFamily, "--plan", test::kDemoPlan, "--table",
                            "pie", "--out", temp.file("x.png")},
                           &out, &err),
              0);
    EXPECT_TRUE(err.contains(QStringLiteral("--table"))) << err.toStdString();
    EXPECT_NE(test::runCli({"--home", home, "preview", "--family", "无此家庭", "--plan", test::kDemoPlan}, &out, &err), 0);
    EXPECT_TRUE(err.contains(QStringLiteral("没有找到家庭"))) << err.toStdString();
}

} // namespace
} // namespace ance
