// The web-page proposal: its content against the proposal input and the page options, its
// escaping, its charts against the chart geometry, the write to disk, and the command line
// against the preview's own tables.
#include "HtmlPageReader.h"
#include "ProposalFixture.h"

#include "../preview/PreviewFixture.h"
#include "output/HtmlChart.h"
#include "output/HtmlProposal.h"
#include "output/HtmlText.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <algorithm>

namespace ance::test {
namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The chart geometry the preview would give a grid's table.
ChartGeometry geometryOf(const TextGrid& grid, ChartKind kind)
{
    DisplayTable table(grid.rows.value(0));
    table.setYearCount(grid.dataRowCount());
    for (int r = 1; r < grid.rowCount(); ++r)
        for (int c = 0; c < grid.columnCount(); ++c)
            table.setCell(r, c, grid.cell(r, c));
    return chartGeometry(table, kind, DisplayOptions{});
}

class HtmlProposalTest : public ProposalFixture {
protected:
    void SetUp() override
    {
        ProposalFixture::SetUp();
        input.chartGeometry[0] = geometryOf(input.benefits[0], ChartKind::Basic);
        input.chartGeometry[4] = geometryOf(input.benefits[4], ChartKind::Simple);
    }

    HtmlPage make(BuildResult* resultOut = nullptr)
    {
        path = folder.file(QStringLiteral("out/方案书.html"));
        const BuildResult result = GenerateHtmlProposal(*client, input, options, path);
        if (resultOut)
            *resultOut = result;
        EXPECT_TRUE(result.ok) << result.error.toStdString();
        const HtmlPage page = readHtmlPage(readAll(path));
        EXPECT_TRUE(page.error.isEmpty()) << page.error.toStdString();
        return page;
    }

    // The rows of `grid` the proposal shows, as the page's table must hold them.
    static QVector<QStringList> shownRows(const TextGrid& grid, const QVector<int>& rows)
    {
        QVector<QStringList> shown;
        for (const int r : rows)
            shown << grid.rows[r];
        return shown;
    }
};

TEST_F(HtmlProposalTest, CompleteStyleHoldsTheWordProposalsPagesAndTables)
{
    input.insurerShortName = QStringLiteral("国寿");
    input.insurerCode = QStringLiteral("CLIC");
    BuildResult result;
    const HtmlPage page = make(&result);
    EXPECT_EQ(result.outcome, QStringLiteral("成功生成《家庭保障方案》！"));
    // Cover first, then the pages in the Word order; empty benefit tables are left out.
    EXPECT_EQ(page.sections, (QStringList{"cover", "company", "agent", "letter", "client", "duties", "basic", "simple", "charts", "notes"}));
    for (const QString& id : page.sections.mid(1))
        EXPECT_TRUE(page.links.contains(QStringLiteral("#") + id)) << "no contents entry for " << id.toStdString();

    ASSERT_EQ(page.tables.size(), 4);
    EXPECT_EQ(page.tables[0], shownRows(input.memberGrid, {0, 1, 2}));
    EXPECT_EQ(page.tables[1], shownRows(input.planDetail, {0, 1, 2, 3}));
    EXPECT_EQ(page.totalRows, QStringList{input.planDetail.rows.back().join(QLatin1Char('|'))});
    // 40 years: titles, years 1-20, then 25, 30, 35, 40, exactly as in the Word tables.
    EXPECT_EQ(page.tables[2], shownRows(input.benefits[0], benefitRowsShown(40)));
    EXPECT_EQ(page.tables[2].size(), 25);
    EXPECT_EQ(page.tables[3], shownRows(input.benefits[4], benefitRowsShown(40)));

    for (const char* text : {"敬呈： 张伟 先生", "尊敬的 张伟 先生：您好！", "保险代理人：王五（13800000000）", "制作日期：2026年12月15日",
                             "方案书编号：123456", "重要申明：总保费只是首年的数据，且并未涉及加费等特殊情况。",
                             "重要申明：以上描述仅供参考，完整、正式保险责任请查阅相关保险合同。", "给付保额的12倍",
                             "重要申明：以上保障为“最高”身故保障，具体赔付方式以保险合同为准。", "中国人寿保险股份有限公司",
                             "* 本方案书所列各项险种的保障责任的“除外责任”请参见对应保险条款的“责任免除”。",
                             "重要申明：本计划书所载资料仅供客户理解保险条款所用，各项保险内容均以正式保险合同为准！"})
        EXPECT_TRUE(page.text.contains(QString::fromUtf8(text))) << text;
    // The client's page carries no word of the software and not the book's version.
    for (const QString& agentOnly : {QStringLiteral("软件"), QStringLiteral("安策"), QStringLiteral("官方网站"), input.productVersion})
        EXPECT_FALSE(page.text.contains(agentOnly)) << agentOnly.toStdString();

    // Two charts (basic and simple), the photo and the insurer's pictures inline only.
    EXPECT_EQ(page.charts.size(), 2);
    EXPECT_FALSE(page.elements.contains(QStringLiteral("script")));
    for (const QString& source : page.sources)
        EXPECT_TRUE(source.startsWith(QStringLiteral("data:image/"))) << source.left(40).toStdString();
    for (const char* kind : {"data:image/jpeg;base64,", "data:image/svg+xml;base64,"})  // the photo, the badge
        EXPECT_TRUE(std::any_of(page.sources.begin(), page.sources.end(), [&](const QString& s) { return s.startsWith(QLatin1String(kind)); }))
            << kind;
    const QString policy = page.metas.value(QStringLiteral("Content-Security-Policy"));
    EXPECT_TRUE(policy.contains(QStringLiteral("default-src 'none'"))) << policy.toStdString();
    EXPECT_TRUE(policy.contains(QStringLiteral("img-src data:")));
    EXPECT_EQ(page.title, input.planName);

    // Counted like the Word proposal; the three memos used.
    EXPECT_EQ(todayCount(), 1);
    EXPECT_EQ(client->scalar(QStringLiteral("SELECT SUM(Count) FROM Memo")).toInt(), 3);
    EXPECT_TRUE(progress.contains(QStringLiteral("输出《致客户的信》...")));
}

TEST_F(HtmlProposalTest, BriefStyleInBlackAndWhiteLeavesOutWhatWordLeavesOut)
{
    options.settings = WordSettings{kStyleBrief, false};
    const HtmlPage page = make();
    EXPECT_EQ(page.sections, (QStringList{"cover", "client", "duties", "basic", "simple", "notes"}));
    EXPECT_TRUE(page.charts.isEmpty());
    EXPECT_TRUE(page.sources.isEmpty());  // no photo, no badge
    EXPECT_EQ(client->scalar(QStringLiteral("SELECT SUM(Count) FROM Memo")).toInt(), 0);

    // Without the charts page there is no closing notice either.
    setPage(page::charts, "Brief", false);
    setPage(page::cover, "Brief", false);
    EXPECT_EQ(make().sections, (QStringList{"client", "duties", "basic", "simple"}));
}

// Every text from outside reaches the page as text: the page stays well-formed, runs nothing,
// and reads back as the original (noncharacters and half surrogate pairs as U+FFFD, control
// characters dropped).
TEST_F(HtmlProposalTest, OutsideTextsAreEscapedEverywhere)
{
    const struct {
        QString raw;
        QString shown;
    } cases[] = {
        {QStringLiteral("<script>alert(1)</script>\"'&"), QStringLiteral("<script>alert(1)</script>\"'&")},
        {QStringLiteral("张&amp;三 <b>x</b>"), QStringLiteral("张&amp;三 <b>x</b>")},
        {QStringLiteral("甲") + QChar(0xFFFF) + QStringLiteral("乙") + QChar(0xD800) + QStringLiteral("丙"),
         QStringLiteral("甲\uFFFD乙\uFFFD丙")},
        {QStringLiteral("a\x01" "b\x1b" "c") + QChar(0x85) + QStringLiteral("d 😀"), QStringLiteral("abcd 😀")},
        {QString(300, QLatin1Char('W')), QString(300, QLatin1Char('W'))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw.toStdString());
        input.planName = c.raw;
        input.member1Name = c.raw;
        input.memberGrid.rows[1][1] = c.raw;
        input.planDetail.rows[1][2] = c.raw;
        input.responsibility.rows[1][2] = c.raw;
        input.benefits[0].rows[0][4] = c.raw + QStringLiteral("保障");
        input.chartGeometry[0] = geometryOf(input.benefits[0], ChartKind::Basic);
        input.agentName = c.raw;
        input.companyFields[0] = c.raw;
        client->exec(QStringLiteral("UPDATE Memo SET Memo=?1"), {c.raw});
        client->exec(QStringLiteral("UPDATE WordOptionPlus SET Text=?1 WHERE Title='标题'"), {c.raw});
        const HtmlPage page = make();
        ASSERT_TRUE(page.error.isEmpty());
        EXPECT_FALSE(page.elements.contains(QStringLiteral("script")));
        EXPECT_FALSE(page.elements.contains(QStringLiteral("b")));
        EXPECT_EQ(page.title, c.shown);
        EXPECT_EQ(page.tables[0][1][1], c.shown);
        EXPECT_EQ(page.tables[1][1][2], c.shown);
        EXPECT_EQ(page.tables[2][0][4], c.shown + QStringLiteral("保障"));
        EXPECT_GE(page.text.count(c.shown + QStringLiteral("保障")), 2);  // the table's title and the chart's legend
        for (const QString& text : {QStringLiteral("敬呈： ") + c.shown + QStringLiteral(" 先生"), QStringLiteral("保险代理人：") + c.shown})
            EXPECT_TRUE(page.text.contains(text)) << text.toStdString();
        EXPECT_GE(page.text.count(c.shown), 8);
    }
}

TEST_F(HtmlProposalTest, AFailedRunLeavesNoFileAndTheDataFolderIsRefused)
{
    // A target inside a file: nothing written, the failure named.
    QFile(folder.file(QStringLiteral("blocker"))).open(QIODevice::WriteOnly);
    const QString blocked = folder.file(QStringLiteral("blocker/方案书.html"));
    BuildResult result = GenerateHtmlProposal(*client, input, options, blocked);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.outcome, QStringLiteral("生成《家庭保障方案》没有成功，请重新生成。"));
    EXPECT_FALSE(result.error.isEmpty());

    // A run that fails while building (no letter memo at all) keeps the earlier page whole.
    make();
    const QByteArray before = readAll(path);
    client->exec(QStringLiteral("DELETE FROM Memo WHERE Style=2"));
    result = GenerateHtmlProposal(*client, input, options, path);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, QStringLiteral("数据库中没有致客户信。"));
    EXPECT_EQ(readAll(path), before);
    EXPECT_EQ(QDir(folder.file(QStringLiteral("out"))).entryList(QDir::Files), QStringList{QStringLiteral("方案书.html")});

    // The program's own files are never replaced, and such a run is not counted.
    const long long counted = todayCount();
    for (const QString& own : {QStringLiteral("Aveno.ini"), QStringLiteral("system/MsROM32.dll"), QStringLiteral("registry/x.html")}) {
        result = GenerateHtmlProposal(*client, input, options, folder.file(own));
        EXPECT_FALSE(result.ok) << own.toStdString();
        EXPECT_TRUE(result.error.contains(QStringLiteral("程序自己的数据文件"))) << result.error.toStdString();
        EXPECT_FALSE(QFileInfo::exists(folder.file(own)));
    }
    EXPECT_EQ(todayCount(), counted);
}

// The SVG chart draws what the chart geometry says: the eight labels of the vertical scale and
// its unit, the year ticks, bars for a per-year survival benefit, one polyline per other column.
TEST(HtmlChartTest, DrawsTheChartGeometry)
{
    DisplayTable table(QStringList{"保单周年", "生存给付", "保费累积", "现金价值", "张三保障"});
    table.setYearCount(23);
    for (int year = 1; year <= 23; ++year) {
        table.setCell(year, 0, QString::number(year));
        table.setCell(year, 1, year % 3 == 0 ? QStringLiteral("5000") : QStringLiteral("-"));
        table.setCell(year, 2, QString::number(10000 * std::min(year, 20)));
        table.setCell(year, 3, QString::number(9000 * year));
        table.setCell(year, 4, year == 23 ? QStringLiteral("300000/58") : QStringLiteral("200000/%1").arg(35 + year));
    }
    const ChartGeometry geometry = chartGeometry(table, ChartKind::Basic, DisplayOptions{});
    const QString svg = svgBenefitChart(geometry);
    const HtmlPage page = readHtmlPage(svg.toUtf8());
    ASSERT_TRUE(page.error.isEmpty()) << page.error.toStdString();
    ASSERT_EQ(page.charts.size(), 1);
    const QStringList texts = page.charts[0].split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Largest value 300000: a step of 40000, labels 4 .. 32 in 万元.
    for (const char* label : {"基本利益演示图", "金额（万元）", "周年", "0", "4", "8", "32"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(label))) << label;
    // 23 years: ticks every 2 years up to 24.
    EXPECT_TRUE(texts.contains(QStringLiteral("24")));
    EXPECT_FALSE(texts.contains(QStringLiteral("36")));
    // Survival per year as bars (one stroke per paying year); three polylines of 24 points.
    EXPECT_EQ(svg.count(QStringLiteral("class=\"bars\"")), 1);
    const QRegularExpressionMatch bars = QRegularExpression(QStringLiteral("class=\"bars\"[^>]* d=\"([^\"]*)\"")).match(svg);
    ASSERT_TRUE(bars.hasMatch());
    EXPECT_EQ(bars.captured(1).count(QLatin1Char('M')), 7);
    EXPECT_EQ(page.chartPoints[0], 3 * 24);
    EXPECT_TRUE(svg.contains(QStringLiteral("stroke=\"#ff0000\"")));
    EXPECT_TRUE(svg.contains(QStringLiteral("stroke=\"#0000ff\"")));
    EXPECT_TRUE(svg.contains(QStringLiteral("stroke=\"#808080\"")));  // series colour 1 for the member's cover

    DisplayTable oneYear(QStringList{"保单周年", "保费累积"});
    oneYear.setYearCount(1);
    EXPECT_TRUE(svgBenefitChart(chartGeometry(oneYear, ChartKind::Basic, DisplayOptions{})).isEmpty());
}

TEST(HtmlTextTest, PicturesBecomeDataAddresses)
{
    const QString photo = pictureDataUri(solidPicture(1200, 1600), 240, 320);
    ASSERT_TRUE(photo.startsWith(QStringLiteral("data:image/jpeg;base64,")));
    const QImage back = QImage::fromData(QByteArray::fromBase64(photo.mid(photo.indexOf(QLatin1Char(',')) + 1).toLatin1()));
    EXPECT_EQ(back.size(), QSize(240, 320));
    EXPECT_TRUE(pictureDataUri(QImage(), 240, 320).isEmpty());
    const QByteArray badge = insurerBadgeSvg(QStringLiteral("<国寿>"), QStringLiteral("CLIC"), QColor(0, 112, 74));
    EXPECT_TRUE(readHtmlPage(badge).error.isEmpty());
    EXPECT_TRUE(badge.contains("&lt;国寿&gt;"));
    EXPECT_TRUE(insurerBadgeSvg({}, {}, Qt::black).isEmpty());
}

// The command line's page against the preview's tables of the same stored plan.
class CliHtmlProposalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = temp.file(QStringLiteral("home"));
        ASSERT_EQ(runCli({"--home", home, "init"}), 0);
        ASSERT_NE(makeDemoPlan(home + QStringLiteral("/Private.dll"), builtProductDb()), 0);
    }

    int cli(const QStringList& command, QString* out, QString* err)
    {
        return runCli(QStringList{"--home", home, "--today", "2026-12-15"} + command + QStringList{"--family", kDemoFamily, "--plan", kDemoPlan},
                      out, err);
    }

    TempFolder temp;
    QString home;
};

TEST_F(CliHtmlProposalTest, TheTablesAreThePreviewsOwn)
{
    const QString file = temp.file(QStringLiteral("方案书.html"));
    QString out, err;
    ASSERT_EQ(cli({"proposal", "--html", "--out", file}, &out, &err), 0) << err.toStdString();
    const QJsonObject report = QJsonDocument::fromJson(out.toUtf8()).object();
    EXPECT_EQ(report["outcome"].toString(), QStringLiteral("成功生成《保障方案》！"));
    EXPECT_EQ(report["bytes"].toInteger(), QFileInfo(file).size());
    const HtmlPage page = readHtmlPage(readAll(file));
    ASSERT_TRUE(page.error.isEmpty()) << page.error.toStdString();

    ASSERT_EQ(cli({"preview"}, &out, &err), 0) << err.toStdString();
    const QJsonObject preview = QJsonDocument::fromJson(out.toUtf8()).object();
    auto rowsOf = [](const QJsonObject& table, bool filtered) {
        QVector<QStringList> rows{table["titles"].toVariant().toStringList()};
        const QJsonArray years = table["rows"].toArray();
        for (int r = 1; r <= years.size(); ++r)
            if (!filtered || r <= 20 || r % 5 == 0)
                rows << years[r - 1].toVariant().toStringList();
        return rows;
    };
    // member grid, plan detail, then the benefit tables the plan has (basic, dividend, simple).
    ASSERT_EQ(page.tables.size(), 5);
    EXPECT_EQ(page.tables[1], rowsOf(preview["planDetail"].toObject(), false));
    EXPECT_EQ(page.tables[2], rowsOf(preview["basic"].toObject(), true));
    EXPECT_EQ(page.tables[3], rowsOf(preview["dividend"].toObject(), true));
    EXPECT_EQ(page.tables[4], rowsOf(preview["simple"].toObject(), true));
    EXPECT_EQ(page.charts.size(), 3);

    // One format at a time; the data folder's own files are refused before anything is counted.
    EXPECT_NE(cli({"proposal", "--html", "--pdf", "--out", file}, &out, &err), 0);
    EXPECT_NE(cli({"proposal", "--html", "--out", home + QStringLiteral("/Aveno.ini")}, &out, &err), 0);
    EXPECT_TRUE(err.contains(QStringLiteral("程序自己的数据文件"))) << err.toStdString();
}

} // namespace
} // namespace ance::test
