// `ance-cli analysis`: the report figures of a stored family as JSON, the Word document, and
// the refusals of the entry checks.
#include "../output/DocxReader.h"
#include "analysis/NeedsReport.h"
#include "support/TestSupport.h"

#include "core/Ini.h"
#include "core/Rounding.h"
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

// The 已有 figures come from the family's latest plan when the rows are made; --plan takes them
// again from a named plan and says what it replaced; an unknown plan or a refused file stores
// nothing.
TEST_F(CliAnalysisHome, ExistingCoverFromThePlans)
{
    const QString file = write("chen.json", R"({"family": "陈家", "plan": "终身方案",
        "members": [{"name": "陈明", "sex": "男", "age": 40}, {"name": "陈小", "sex": "女", "age": 8}],
        "policies": [{"insured": "陈明", "holder": "陈明", "product": "CTAKA", "option": "趸缴", "base": 20,
                      "riders": [{"product": "ZYBT", "option": "一年期", "base": 5}]}]})");
    QString out, err;
    ASSERT_EQ(run({"load", file}, &out, &err), 0) << err.toStdString();
    // The figures as the plan's own commands show them: the whole-life cover of the first year
    // (five times the sum assured at 40) and the hospital rider's premium.
    ASSERT_EQ(run({"illustrate", "--family", "陈家", "--plan", "终身方案"}, &out, &err), 0) << err.toStdString();
    const QJsonObject basic = json(out)["basic"].toObject();
    const int coverColumn = int(basic["titles"].toArray().toVariantList().indexOf(QStringLiteral("陈明保障")));
    ASSERT_GT(coverColumn, 0);
    const double deathCover = basic["rows"][0].toArray()[coverColumn].toDouble();
    EXPECT_DOUBLE_EQ(deathCover, 100000);
    ASSERT_EQ(run({"show", "--family", "陈家", "--plan", "终身方案"}, &out, &err), 0) << err.toStdString();
    const double riderPremium = json(out)["policies"][0].toObject()["riders"][0].toObject()["premium"].toDouble();
    ASSERT_GT(riderPremium, 0);

    ASSERT_EQ(run({"analysis", "--family", "陈家"}, &out, &err), 0) << err.toStdString();
    QJsonObject report = json(out);
    EXPECT_FALSE(report.contains("carried"));
    QJsonObject father = report["members"][0].toObject();
    EXPECT_DOUBLE_EQ(father["life"].toObject()["have"].toDouble(), deathCover);
    EXPECT_DOUBLE_EQ(father["hospital"].toObject()["have"].toDouble(), 50);
    // The single premium is no yearly premium: only the one-year rider's counts.
    EXPECT_DOUBLE_EQ(report["existingPremium"].toDouble(), roundHalfEven(riderPremium));
    EXPECT_DOUBLE_EQ(report["members"][1].toObject()["hospital"].toObject()["have"].toDouble(), 0);

    // The agent's figure is kept by later runs ...
    ASSERT_EQ(run({"analysis", "--family", "陈家", "--set", write("own.json", R"({"members": {"陈明": {"P03": 60000}}})")}, &out,
                  &err),
              0)
        << err.toStdString();
    ASSERT_EQ(run({"analysis", "--family", "陈家"}, &out, &err), 0) << err.toStdString();
    EXPECT_DOUBLE_EQ(json(out)["members"][0].toObject()["life"].toObject()["have"].toDouble(), 60000);
    // ... and neither an unknown plan nor a refused file with a plan changes anything.
    EXPECT_NE(run({"analysis", "--family", "陈家", "--plan", "没有的方案"}, &out, &err), 0);
    EXPECT_TRUE(err.contains("没有找到方案：没有的方案")) << err.toStdString();
    EXPECT_NE(run({"analysis", "--family", "陈家", "--plan"}, &out, &err), 0);
    EXPECT_TRUE(err.contains("参数 --plan 缺少取值")) << err.toStdString();
    EXPECT_NE(run({"analysis", "--family", "陈家", "--plan", "终身方案", "--set", write("bad.json", R"({"members": {"李四": {}}})")},
                  &out, &err),
              0);
    EXPECT_TRUE(err.contains("没有保存任何数据")) << err.toStdString();
    ASSERT_EQ(run({"analysis", "--family", "陈家"}, &out, &err), 0) << err.toStdString();
    EXPECT_DOUBLE_EQ(json(out)["members"][0].toObject()["life"].toObject()["have"].toDouble(), 60000);

    // --plan replaces the figure and names it; a --set given with it is applied over it.
    ASSERT_EQ(run({"analysis", "--family", "陈家", "--plan", "终身方案"}, &out, &err), 0) << err.toStdString();
    report = json(out);
    const QJsonObject carried = report["carried"].toObject();
    EXPECT_EQ(carried["plan"].toString(), "终身方案");
    const QJsonArray replaced = carried["members"][0].toObject()["replaced"].toArray();
    ASSERT_EQ(replaced.size(), 1);
    EXPECT_EQ(replaced[0].toObject()["field"].toString(), "P03");
    EXPECT_EQ(replaced[0].toObject()["label"].toString(), "已有寿险保额：");
    EXPECT_DOUBLE_EQ(replaced[0].toObject()["from"].toDouble(), 60000);
    EXPECT_DOUBLE_EQ(replaced[0].toObject()["to"].toDouble(), deathCover);
    EXPECT_TRUE(carried["members"][1].toObject()["replaced"].toArray().isEmpty());
    EXPECT_DOUBLE_EQ(report["members"][0].toObject()["life"].toObject()["have"].toDouble(), deathCover);
    ASSERT_EQ(run({"analysis", "--family", "陈家", "--plan", "终身方案", "--set", write("own2.json", R"({"members": {"陈明": {"P07": 80}}})")},
                  &out, &err),
              0)
        << err.toStdString();
    father = json(out)["members"][0].toObject();
    EXPECT_DOUBLE_EQ(father["hospital"].toObject()["have"].toDouble(), 80);
    EXPECT_DOUBLE_EQ(father["life"].toObject()["have"].toDouble(), deathCover);

    // China Life has the questionnaire: --plan is refused there like --set.
    ASSERT_TRUE(WriteIniValue(QStringLiteral("Main"), QStringLiteral("公司"), QStringLiteral("中国人寿保险股份有限公司"),
                              home + QStringLiteral("/Aveno.ini")));
    EXPECT_NE(run({"analysis", "--family", "陈家", "--plan", "终身方案"}, &out, &err), 0);
}

} // namespace
} // namespace ance::test
