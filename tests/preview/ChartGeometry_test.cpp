// Chart geometry: scales, series and the read-out, from display tables.
#include "preview/ChartGeometry.h"

#include <QSet>

#include <gtest/gtest.h>

namespace ance {
namespace {

TEST(ChartScale, VerticalSteps)
{
    struct Case {
        double largest;
        double step;
        const char* unit;
        QStringList labels;
    };
    const Case cases[] = {
        {300000, 40000, "万元", {"4", "8", "12", "16", "20", "24", "28", "32"}},
        {150000, 20000, "万元", {"2", "4", "6", "8", "10", "12", "14", "16"}},
        {96000, 15000, "万元", {"1.5", "3", "4.5", "6", "7.5", "9", "10.5", "12"}},  // s = 12600: 1.26 → 1.5
        // 320000 would sit on the top of the box with 40000 a line: the headroom takes 45000.
        {320000, 45000, "万元", {"4.5", "9", "13.5", "18", "22.5", "27", "31.5", "36"}},
        {6000, 800, "元", {"800", "1600", "2400", "3200", "4000", "4800", "5600", "6400"}},
        {56, 8, "元", {"8", "16", "24", "32", "40", "48", "56", "64"}},
        {5, 1, "元", {"1", "2", "3", "4", "5", "6", "7", "8"}},                    // small values
        {0, 1, "元", {"1", "2", "3", "4", "5", "6", "7", "8"}},
    };
    for (const Case& c : cases) {
        const VerticalScale v = verticalScale(c.largest);
        EXPECT_DOUBLE_EQ(v.step, c.step) << c.largest;
        EXPECT_EQ(v.unit, QString::fromUtf8(c.unit)) << c.largest;
        EXPECT_EQ(v.labels, c.labels) << c.largest;
        EXPECT_DOUBLE_EQ(v.yScale, -3000 / (8 * c.step)) << c.largest;
        EXPECT_LE(c.largest * v.yScale, 0);
        EXPECT_GT(c.largest * v.yScale, -3000) << c.largest;  // the largest value stays below the frame
    }
    // Whatever the largest value, its line keeps clear of the top of the box.
    for (double largest = 1; largest < 5e7; largest = largest * 1.37 + 1)
        EXPECT_LE(largest * 1.05, 8 * verticalScale(largest).step) << largest;
}

TEST(ChartScale, HorizontalTicks)
{
    struct Case {
        int years, step, ticks;
    };
    const Case cases[] = {{23, 2, 12}, {40, 4, 10}, {105, 11, 10}, {5, 1, 5}, {2, 1, 2}, {15, 2, 8}};
    for (const Case& c : cases) {
        const HorizontalScale h = horizontalScale(c.years);
        EXPECT_EQ(h.step, c.step) << c.years;
        EXPECT_EQ(h.ticks, c.ticks) << c.years;
        EXPECT_DOUBLE_EQ(h.xScale, 5000.0 / c.years);
    }
    // 23 years: the twelfth tick, year 24, lies just beyond the plot box.
    const HorizontalScale h = horizontalScale(23);
    EXPECT_GT(h.ticks * h.step * h.xScale, 5000);
}

DisplayTable basicTable(int years)
{
    DisplayTable t({"保单周年", "生存给付", "保费累积", "现金价值", "张三保障", "李四保障"});
    t.setYearCount(years);
    for (int r = 1; r <= years; ++r) {
        t.setCell(r, 0, QString::number(r));
        t.setCell(r, 1, r % 3 == 0 ? QStringLiteral("1000") : QStringLiteral("-"));
        t.setCell(r, 2, QString::number(3000 * r));
        t.setCell(r, 3, QString::number(2000 * r));
        t.setCell(r, 4, QStringLiteral("300000/%1").arg(35 + r));
        t.setCell(r, 5, QStringLiteral("50000/%1").arg(8 + r));
    }
    return t;
}

TEST(ChartGeometry, OneYearTableIsNotDrawn)
{
    EXPECT_FALSE(chartGeometry(basicTable(1), ChartKind::Basic, DisplayOptions()).drawable);
    EXPECT_FALSE(chartGeometry(basicTable(0), ChartKind::Basic, DisplayOptions()).drawable);
    EXPECT_TRUE(chartGeometry(basicTable(2), ChartKind::Basic, DisplayOptions()).drawable);
}

TEST(ChartGeometry, CoverCellsReadTheirAmount)
{
    const ChartGeometry g = chartGeometry(basicTable(10), ChartKind::Basic, DisplayOptions());
    EXPECT_DOUBLE_EQ(largestValue(basicTable(10)), 300000);
    EXPECT_DOUBLE_EQ(g.vertical.step, 40000);
    ASSERT_EQ(g.series.size(), 5);
    EXPECT_DOUBLE_EQ(g.series[3].values.front(), 300000);
    EXPECT_DOUBLE_EQ(g.series[0].values.front(), 0); // "-" reads 0
}

TEST(ChartGeometry, SeriesColoursLegendsAndBars)
{
    DisplayOptions perYear;
    perYear.survival = 1;
    perYear.premium = 1;
    DisplayOptions cumulative;
    cumulative.survival = 0;
    cumulative.premium = 0;
    const ChartGeometry bars = chartGeometry(basicTable(10), ChartKind::Basic, perYear);
    const ChartGeometry lines = chartGeometry(basicTable(10), ChartKind::Basic, cumulative);
    EXPECT_TRUE(bars.series[0].bars);
    EXPECT_TRUE(bars.series[1].bars);
    EXPECT_FALSE(lines.series[0].bars);
    EXPECT_FALSE(lines.series[1].bars);
    EXPECT_FALSE(bars.series[2].bars);
    EXPECT_EQ(bars.series[0].colour, QColor(255, 0, 0));
    EXPECT_EQ(bars.series[1].colour, QColor(0, 0, 0));
    EXPECT_EQ(bars.series[2].colour, QColor(0, 0, 255));
    EXPECT_EQ(bars.series[3].colour, QColor(128, 128, 128));
    EXPECT_EQ(bars.series[4].colour, QColor(255, 128, 0));
    const double legends[] = {-2900, -2600, -2300, -2000, -1700};
    for (int i = 0; i < 5; ++i)
        EXPECT_DOUBLE_EQ(bars.series[i].legendY, legends[i]);

    DisplayTable unitLinked({"保单周年", "保费累积", "现金价值[高]", "投连账户[高]"});
    unitLinked.setYearCount(3);
    const ChartGeometry ul = chartGeometry(unitLinked, ChartKind::UnitLinked, DisplayOptions());
    EXPECT_EQ(ul.series[0].colour, QColor(0, 0, 0));
    EXPECT_EQ(ul.series[1].colour, QColor(128, 128, 128));
    EXPECT_DOUBLE_EQ(ul.series[1].legendY, -2300);
    const ChartGeometry dividend = chartGeometry(unitLinked, ChartKind::Dividend, DisplayOptions());
    EXPECT_EQ(dividend.series[1].colour, QColor(0, 0, 255));
    EXPECT_EQ(dividend.series[2].colour, QColor(128, 128, 128));
}

TEST(ChartGeometry, EverySeriesHasItsOwnColour)
{
    // Three account columns and eight members: eleven further series in the simple chart.
    QStringList titles = {"保单周年", "生存给付", "保费累积", "现金价值", "累积红利[中]", "万能账户[中]", "投连账户[中]"};
    for (int i = 1; i <= 8; ++i)
        titles << QStringLiteral("成员%1保障").arg(i);
    DisplayTable simple(titles);
    simple.setYearCount(5);
    const ChartGeometry g = chartGeometry(simple, ChartKind::Simple, DisplayOptions());
    QSet<QRgb> colours;
    for (const ChartSeries& s : g.series)
        colours.insert(s.colour.rgb());
    EXPECT_EQ(colours.size(), g.series.size());
    // Their legends stay inside the legend box.
    for (const ChartSeries& s : g.series) {
        EXPECT_GE(s.legendY, -3000);
        EXPECT_LT(s.legendY, -150);
    }
}

TEST(ChartReadout, BannersFollowTheMouse)
{
    const DisplayTable table = basicTable(40);
    const double xScale = 5000.0 / 40;
    // Mouse in the middle: the banners open to the right of the year's line.
    Readout r = ChartReadout(table, xScale, 1010, -2000, 2000, 300, 2000);
    ASSERT_EQ(r.action, Readout::Action::Show);
    EXPECT_EQ(r.year, 8);
    EXPECT_DOUBLE_EQ(r.lineX, 1000);
    EXPECT_DOUBLE_EQ(r.bannerLeft, 1200);
    EXPECT_DOUBLE_EQ(r.upperTop, -2000);
    EXPECT_DOUBLE_EQ(r.lowerTop, -1700);
    EXPECT_EQ(r.text, QStringLiteral("\n保单周年：8\n生存给付：-\n保费累积：24000\n现金价值：16000\n张三保障：300000/43\n李四保障：50000/16\n"));
    // Last year near the right edge: to the left of the line.
    r = ChartReadout(table, xScale, 4990, -1000, 2000, 300, 2000);
    EXPECT_EQ(r.year, 40);
    EXPECT_DOUBLE_EQ(r.bannerLeft, 5000 - 2000 - 200);
    // Below the axis: pulled up so that the lower banner ends at the axis.
    r = ChartReadout(table, xScale, 2500, 300, 2000, 300, 2000);
    EXPECT_DOUBLE_EQ(r.upperTop, -2300);
    EXPECT_DOUBLE_EQ(r.lowerTop + 2000, 0);
    // Left of the first year or right of the box: nothing changes.
    EXPECT_EQ(ChartReadout(table, xScale, 100, 0, 2000, 300, 2000).action, Readout::Action::Ignore);
    EXPECT_EQ(ChartReadout(table, xScale, 5100, 0, 2000, 300, 2000).action, Readout::Action::Ignore);
    // A year beyond the table hides the read-out.
    EXPECT_EQ(ChartReadout(basicTable(3), 5000.0 / 40, 4000, 0, 2000, 300, 2000).action, Readout::Action::Hide);
}

} // namespace
} // namespace ance
