#include "ToolChart.h"

namespace ance {
namespace {

const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);
const QColor kBlue(0, 0, 255);

struct SeriesLook {
    QColor colour;
    bool bars;
};

// Columns 1.. of each mode: China Pacific 年龄金额 bars, 累积领取 line; Ping An 月领金额 and
// 年龄金额 bars, 累积领取 and 身故给付 lines; bank 增加本金 bars, the three totals lines.
QVector<SeriesLook> looksOf(ToolMode mode)
{
    switch (mode) {
    case ToolMode::PacificAnnuity:
        return {{kRed, true}, {kBlue, false}};
    case ToolMode::PingAnAnnuity:
        return {{kRed, true}, {kBlack, true}, {kBlue, false}, {seriesColour(1), false}};
    case ToolMode::Bank:
        return {{kRed, true}, {seriesColour(1), false}, {seriesColour(2), false}, {seriesColour(3), false}};
    case ToolMode::ChinaLifeAnnuity:
        break;
    }
    return {};
}

} // namespace

QString toolChartTitle(ToolMode mode)
{
    return mode == ToolMode::Bank ? QStringLiteral("银行存款演示图") : QStringLiteral("年金利益演示图");
}

ChartGeometry toolChartGeometry(const DisplayTable& grid, ToolMode mode)
{
    ChartGeometry g;
    g.title = toolChartTitle(mode);
    const int years = grid.yearCount();
    g.drawable = years >= 2;
    g.vertical = verticalScale(largestValue(grid));
    g.horizontal = horizontalScale(years);
    const QVector<SeriesLook> looks = looksOf(mode);
    for (int c = 1; c < grid.columnCount(); ++c) {
        ChartSeries s;
        s.column = c;
        s.title = grid.title(c);
        const SeriesLook look = c - 1 < looks.size() ? looks[c - 1] : SeriesLook{seriesColour(c), false};
        s.colour = look.colour;
        s.bars = look.bars;
        s.legendY = -2900 + 300 * (c - 1);
        for (int r = 1; r <= years; ++r)
            s.values << grid.number(r, c);
        g.series << s;
    }
    return g;
}

} // namespace ance
