// `ance-cli analysis`: the report figures of a stored family as JSON, the Word document, and
// the refusals of the entry checks.
#include "../output/DocxReader.h"
#include "analysis/NeedsReport.h"
#include "support/TestSupport.h"

#include "core/Ini.h"
#include "core/Sqlite.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <QLocale>

#include <gtest/gtest.h>

namespace ance::test {
namespace {

QJsonObject json(const QString& text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

class CliAnalysisHome : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = temp.file(QStringLiteral("home"));
        ASSERT_EQ(runCli({"--home", home, "init"}), 0);
        // The family needs analysis is the one offered to insurers other than China Life.
        ASSERT_TRUE(WriteIniValue(QStringLiteral("Main"), QStringLiteral("公司"), QStringLiteral("中国太平洋人寿保险股份有限公司"),
                                  home + QStringLiteral("/Aveno.ini")));
    }

    QString write(const QString& name, const QByteArray& text)
    {
        const QString path = temp.file(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }

    int run(const QStringList& args, QString* out, QString* err)
    {
        return runCli(QStringList{"--home", home, "--today", "2026-12-15"} + args, out, err);
    }

    // A family stored through a plan file.
    void loadFamily(const QString& name, const QString& members)
    {
        const QString file = temp.file(name + QStringLiteral(".json"));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral(R"({"family": "%1", "members": [%2], "plan": "方案", "policies": []})").arg(name, members).toUtf8());
        f.close();
        QString out, err;
        ASSERT_EQ(run({"load", file}, &out, &err), 0) << err.toStdString();
    }

    TempFolder temp;
    QString home;
};

TEST_F(CliAnalysisHome, FiguresOfAStoredFamilyAndItsDocument)
{
    loadFamily("张家", R"({"name": "张伟", "sex": "男", "age": 35}, {"name": "张小明", "sex": "男", "age": 6})");
    QString out, err;
    // The first run makes the rows with their defaults.
    ASSERT_EQ(run({"analysis", "--family", "张家"}, &out, &err), 0) << err.toStdString();
    QJsonObject report = json(out);
    EXPECT_EQ(report["analysis"].toString(), "family");
    EXPECT_EQ(report["insurer"].toString(), "太平洋");
    ASSERT_EQ(report["members"].toArray().size(), 2);
    EXPECT_TRUE(report["members"][0].toObject()["adult"].toBool());
    EXPECT_FALSE(report["members"][1].toObject()["adult"].toBool());
    EXPECT_TRUE(report["members"][1].toObject()["life"].isNull());
    EXPECT_TRUE(report["members"][1].toObject()["pension"].isNull());
    EXPECT_DOUBLE_EQ(report["factor"].toDouble(), 0.8);

    // The inputs entered headless, as the window's fields would hold them.
    const QString inputs = write("inputs.json", R"({
        "members": {"张伟": {"P01": 30000, "P03": 200000, "P04": 5000, "P05": 200, "P06": 100, "P13": 150000},
                    "张小明": {"P01": 20000, "P09": 100000, "P11": 50000}},
        "goals": [{"title": "子女教育基金", "years": 10, "total": 100000, "byYear": false, "insured": 100000}]})");
    ASSERT_EQ(run({"analysis", "--family", "张家", "--set", inputs}, &out, &err), 0) << err.toStdString();
    report = json(out);
    EXPECT_DOUBLE_EQ(report["goalCosts"].toDouble(), 7950);
    EXPECT_DOUBLE_EQ(report["outgoings"].toDouble(), 7950 + 35000 + 20000);
    EXPECT_DOUBLE_EQ(report["balance"].toDouble(), 150000 - 62950);
    EXPECT_DOUBLE_EQ(report["premium"].toDouble(), 12000);  // 0.8 × min(15,000, 26,115)
    EXPECT_DOUBLE_EQ(report["premiumBar"].toObject()["ratio"].toDouble(), 5000.0 / 12000);
    const QJsonObject father = report["members"][0].toObject();
    EXPECT_DOUBLE_EQ(father["life"].toObject()["need"].toDouble(), 920000);  // min(25, 8) × 115,000
    EXPECT_DOUBLE_EQ(father["life"].toObject()["have"].toDouble(), 200000);
    EXPECT_EQ(father["hospital"].toObject()["bar"].toString(), "50.0%");
    // Beside the percentage, the gap in yuan.
    const QJsonObject hospital = father["hospital"].toObject();
    EXPECT_EQ(hospital["gap"].toString(),
              QStringLiteral("尚缺保障 ") + QLocale(QLocale::English).toString(qlonglong(hospital["need"].toDouble() - hospital["have"].toDouble()))
                  + QStringLiteral("元"));
    EXPECT_DOUBLE_EQ(report["members"][1].toObject()["criticalIllness"].toObject()["ratio"].toDouble(), 0.5);

    const QString file = temp.file(QStringLiteral("需求分析.docx"));
    ASSERT_EQ(run({"analysis", "--family", "张家", "--out", file}, &out, &err), 0) << err.toStdString();
    EXPECT_EQ(json(out)["outcome"].toString(), "成功生成《家庭寿险需求分析报告》！");
    const QJsonObject document = readDocx(file);
    const QStringList texts = paragraphTexts(document);
    EXPECT_FALSE(texts.join(u'|').contains(QStringLiteral("安策")));  // the software's name is for the agent
    EXPECT_TRUE(texts.contains(kCoverageBarExplanation));  // what the bars measure
    for (const char* expected : {"家庭寿险需求分析报告", "家庭部分", "一般寿险", "健康医疗", "重大疾病", "养老/教育",
                                 "推荐保费数额：12000.00元", "张伟 的一般寿险需求：920000.00元"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
    // A bar under every row: 2 family rows, 1 life, 2 health, 2 illness, 1 pension.
    EXPECT_EQ(document["pictures"].toInt(), 8);
}

TEST_F(CliAnalysisHome, Refusals)
{
    loadFamily("孩子们", R"({"name": "小红", "sex": "女", "age": 12})");
    QString out, err;
    EXPECT_NE(run({"analysis", "--family", "孩子们"}, &out, &err), 0);
    EXPECT_TRUE(err.contains("按照规定，只有年满18周岁以上才能成为投保人，")) << err.toStdString();
    EXPECT_NE(run({"analysis", "--family", "没有这家"}, &out, &err), 0);
    EXPECT_TRUE(err.contains("没有找到家庭：没有这家"));
    loadFamily("王家", R"({"name": "王芳", "sex": "女", "age": 40})");
    EXPECT_NE(run({"analysis", "--family", "王家", "--out", home + "/Private.dll"}, &out, &err), 0);
    EXPECT_TRUE(err.contains("这是程序自己的数据文件")) << err.toStdString();
    ASSERT_TRUE(QFile::remove(home + "/Analyst.dll"));
    EXPECT_NE(run({"analysis", "--family", "王家"}, &out, &err), 0);
    EXPECT_TRUE(err.contains("相关数据库丢失，请联系开发商。")) << err.toStdString();
}

// --set takes the whole file or nothing: a refused file names the key and stores none of its
// values; a second file changes only what it names, and a goal of the same title is replaced.
TEST_F(CliAnalysisHome, SetInputsAllOrNothing)
{
    loadFamily("李家", R"({"name": "李强", "sex": "男", "age": 40})");
    QString out, err;
    const QVector<std::pair<QByteArray, QString>> refused = {
        {R"({"family": {"F04": 24000}, "members": {"李四": {"P01": 1}}})", "家庭“李家”中没有成员：李四"},
        {R"({"family": {"F04": 24000, "F99": 1}})", "不认识的家庭数据：F99"},
        {R"({"family": {"F04": 24000}, "members": {"李强": {"P02": 100}}})", "members.李强.P02 最多2位整数"},
        {R"({"family": {"F04": 24000}, "members": {"李强": {"P01": -5}}})", "不能为负数"},
        {R"({"family": {"F04": "很多"}})", "family.F04 应为数字"},
        {R"({"family": {"F00": 60, "F01": 30}})", "之和应为100"},
        {R"({"family": {"F05": "保守"}})", "family.F05 应为"},
        {R"({"goals": [{"title": "买房", "years": 0, "total": 1}]})", "“时限年数”不能为零"},
        {R"({"goals": [{"title": "买房", "years": 5}, {"title": "买房", "years": 6}]})", "出现了两次"},
        {R"({"budget": {}})", "不认识的部分：budget"},
        {R"({"family": )", "不是有效的JSON"},
    };
    for (const auto& [text, reason] : refused) {
        EXPECT_NE(run({"analysis", "--family", "李家", "--set", write("bad.json", text)}, &out, &err), 0) << text.constData();
        EXPECT_TRUE(err.contains(reason)) << err.toStdString();
        EXPECT_TRUE(err.contains("没有保存任何数据")) << err.toStdString();
    }
    ASSERT_EQ(run({"analysis", "--family", "李家"}, &out, &err), 0) << err.toStdString();
    EXPECT_DOUBLE_EQ(json(out)["outgoings"].toDouble(), 0);  // nothing of the refused files stored

    const QString first = write("first.json", R"({"family": {"F04": 24000, "F05": "进取型", "F01": 40},
        "members": {"李强": {"P01": 36000.75, "P13": 200000}},
        "goals": [{"title": "买房", "years": 5, "total": 50000, "byYear": true, "insured": 0}]})");
    ASSERT_EQ(run({"analysis", "--family", "李家", "--set", first}, &out, &err), 0) << err.toStdString();
    const QString second = write("second.json", R"({"goals": [{"title": "买房", "years": 5, "total": 80000, "byYear": true}]})");
    ASSERT_EQ(run({"analysis", "--family", "李家", "--set=" + second}, &out, &err), 0) << err.toStdString();
    Db analysis(home + QStringLiteral("/Analyst.dll"));
    EXPECT_EQ(analysis.scalar("SELECT F00 FROM Family").toInt(), 60);  // F01 given alone: F00 is the rest
    EXPECT_EQ(analysis.scalar("SELECT F01 FROM Family").toInt(), 40);
    EXPECT_DOUBLE_EQ(analysis.scalar("SELECT F04 FROM Family").toDouble(), 24000);
    EXPECT_EQ(analysis.scalar("SELECT F05 FROM Family").toInt(), 2);
    EXPECT_DOUBLE_EQ(analysis.scalar("SELECT P01 FROM Person").toDouble(), 36000);  // the whole yuan, as the field keeps it
    EXPECT_DOUBLE_EQ(analysis.scalar("SELECT P13 FROM Person").toDouble(), 200000);
    EXPECT_EQ(analysis.scalar("SELECT COUNT(*) FROM TaskList").toInt(), 1);
    EXPECT_DOUBLE_EQ(analysis.scalar("SELECT Total FROM TaskList").toDouble(), 80000);
}

} // namespace
} // namespace ance::test
