#include "ChartGeometry.h"

#include "core/Rounding.h"
#include "core/Text.h"

#include <cmath>

namespace ance {

QString chartTitle(ChartKind kind)
{
    switch (kind) {
    case ChartKind::Basic:
        return QStringLiteral("基本利益演示图");
    case ChartKind::Dividend:
        return QStringLiteral("分红保险利益演示图");
    case ChartKind::Universal:
        return QStringLiteral("万能保险利益演示图");
    case ChartKind::UnitLinked:
        return QStringLiteral("投资连接保险利益演示图");
    case ChartKind::Simple:
        return QStringLiteral("保险利益简约演示图");
    }
    return {};
}

VerticalScale verticalScale(double largest)
{
    VerticalScale scale;
    // A twentieth of headroom: the largest value never reaches the top of the box.
    const long long s = static_cast<long long>(std::ceil(std::max(0.0, largest) * 1.05 / 8));
    if (s <= 1) {
        // Small values: one yuan a line keeps every value inside the box.
        scale.step = 1;
    } else {
        const int k = int(QString::number(s).size()) - 1;
        const double power = std::pow(10.0, k);
        const double f = double(s) / power;
        const double whole = std::floor(f);
        if (f == whole)
            scale.step = double(s);
        else if (f - whole > 0.5)
            scale.step = (whole + 1) * power;
        else
            scale.step = (whole + 0.5) * power;
    }
    // Steps of ten thousand yuan and more count in 万元, smaller ones in 元.
    scale.labelUnit = scale.step >= 10000 ? 10000 : 1;
    scale.unit = scale.labelUnit == 10000 ? QStringLiteral("万元") : QStringLiteral("元");
    scale.yScale = kPlotTop / (8 * scale.step);
    for (int i = 1; i <= 8; ++i)
        scale.labels << plainNumber(i * scale.step / scale.labelUnit);
    return scale;
}

HorizontalScale horizontalScale(int years)
{
    HorizontalScale scale;
    if (years <= 0)
        return scale;
    scale.step = std::max(1, int(roundHalfUp(years / 10.0)));
    scale.ticks = int(roundHalfUp(double(years) / scale.step));
    scale.xScale = kPlotRight / years;
    return scale;
}

double largestValue(const DisplayTable& table)
{
    double largest = 0;
    for (int r = 1; r <= table.yearCount(); ++r)
        for (int c = 1; c < table.columnCount(); ++c)
            largest = std::max(largest, std::trunc(table.number(r, c)));
    return largest;
}

QColor seriesColour(int j)
{
    static const QVector<QColor> colours = {
        {128, 128, 128}, {255, 128, 0}, {255, 0, 255}, {128, 128, 255}, {0, 64, 0}, {64, 0, 64},
        // Beyond the fixed six: distinct from red, black, blue and the colours above.
        {0, 160, 160}, {160, 0, 0}, {128, 128, 0}, {0, 160, 0}, {200, 90, 140}, {120, 70, 20},
    };
    if (j < 1)
        return colours.front();
    return colours[(j - 1) % colours.size()];
}

ChartGeometry chartGeometry(const DisplayTable& table, ChartKind kind, const DisplayOptions& options)
{
    ChartGeometry g;
    g.title = chartTitle(kind);
    const int years = table.yearCount();
    g.drawable = years >= 2;
    g.vertical = verticalScale(largestValue(table));
    g.horizontal = horizontalScale(years);
    for (int c = 1; c < table.columnCount(); ++c) {
        ChartSeries s;
        s.column = c;
        s.title = table.title(c);
        int j = 0; // series colour number, 0 for the fixed red/black/blue
        if (kind == ChartKind::Basic || kind == ChartKind::Simple) {
            if (c == 1) {
                s.colour = QColor(255, 0, 0);
                s.legendY = -2900;
                s.bars = !options.survivalCumulative();
            } else if (c == 2) {
                s.colour = QColor(0, 0, 0);
                s.legendY = -2600;
                s.bars = options.premiumPerYear();
            } else if (c == 3) {
                s.colour = QColor(0, 0, 255);
                s.legendY = -2300;
            } else {
                j = c - 3;
                s.legendY = 300 * j - 2300;
            }
        } else if (kind == ChartKind::UnitLinked) {
            if (c == 1) {
                s.colour = QColor(0, 0, 0);
                s.legendY = -2900;
            } else {
                j = c - 1;
                s.legendY = 300 * j - 2600;
            }
        } else {
            if (c == 1) {
                s.colour = QColor(0, 0, 0);
                s.legendY = -2900;
            } else if (c == 2) {
                s.colour = QColor(0, 0, 255);
                s.legendY = -2600;
            } else {
                j = c - 2;
                s.legendY = 300 * j - 2600;
            }
        }
        if (j > 0)
            s.colour = seriesColour(j);
        for (int r = 1; r <= years; ++r)
            s.values << std::trunc(table.number(r, c));
        g.series << s;
    }
    // Many series would run below the legend box: spread them over it instead.
    if (!g.series.isEmpty() && g.series.back().legendY > -250) {
        const double gap = 2700.0 / std::max<qsizetype>(1, g.series.size());
        for (int i = 0; i < g.series.size(); ++i)
            g.series[i].legendY = -2900 + i * gap;
    }
    return g;
}

Readout ChartReadout(const DisplayTable& table, double xScale, double x, double y, double bannerWidth,
                     double upperHeight, double lowerHeight)
{
    Readout readout;
    if (xScale <= 0 || x < xScale || x > kPlotRight)
        return readout;
    readout.year = int(roundHalfUp(x / xScale));
    if (readout.year < 1 || readout.year > table.yearCount()) {
        readout.action = Readout::Action::Hide;
        return readout;
    }
    QString text;
    for (int c = 0; c < table.columnCount(); ++c)
        text += QStringLiteral("\n") + table.title(c) + QStringLiteral("：") + table.cell(readout.year, c);
    readout.text = text + QStringLiteral("\n");
    readout.lineX = readout.year * xScale;
    readout.bannerLeft = readout.lineX + bannerWidth >= kPlotRight ? readout.lineX - bannerWidth - 200
                                                                   : readout.lineX + 200;
    const double h = upperHeight + lowerHeight;
    readout.upperTop = y + h > 500 ? -h : y;
    readout.lowerTop = readout.upperTop + upperHeight;
    readout.action = Readout::Action::Show;
    return readout;
}

} // namespace ance
