#include "HtmlChart.h"

#include "HtmlText.h"

#include <algorithm>
#include <cmath>

namespace ance {
namespace {

// Labels are laid out for the largest size the stylesheet gives them (on a phone), in chart
// units; a digit is about 0.6 of that wide, a Chinese character 1.
constexpr double kLabelSize = 230;
constexpr double kDigitWidth = 0.6 * kLabelSize;
constexpr double kLabelGap = 90;

QString number(double value)
{
    // One decimal is far below a pixel at any width the page shows.
    const double rounded = std::round(value * 10) / 10;
    return QString::number(rounded == 0 ? 0.0 : rounded, 'f', rounded == std::trunc(rounded) ? 0 : 1);
}

QString point(double x, double y)
{
    return number(x) + QLatin1Char(',') + number(y);
}

// Keeps a value that would run far outside the box (a scale of 1 yuan a line for a table
// of small values) within reach of the viewBox.
double clampY(double y)
{
    return std::clamp(y, -3400.0, 400.0);
}

} // namespace

QString chartAmountLabel(const VerticalScale& scale)
{
    return QStringLiteral("金额（") + (scale.unit.isEmpty() ? QStringLiteral("元") : scale.unit) + QStringLiteral("）");
}

QString chartYearLabel()
{
    return QStringLiteral("周年");
}

QString svgBenefitChart(const ChartGeometry& g)
{
    if (!g.drawable)
        return {};
    const VerticalScale& v = g.vertical;
    const HorizontalScale& h = g.horizontal;

    qsizetype longestLabel = 1;
    for (const QString& label : v.labels)
        longestLabel = std::max(longestLabel, label.size());
    const double left = -(longestLabel * kDigitWidth + kLabelGap + 60);
    const double lastTickX = h.ticks * h.step * h.xScale;
    const double yearLabelX = std::max(double(kPlotRight), lastTickX) + kLabelGap;
    const double right = yearLabelX + 2 * kLabelSize + 40;
    const double top = kPlotTop - 1.6 * kLabelSize;
    const double bottom = 1.45 * kLabelSize;

    QString svg;
    svg.reserve(4096);
    svg += QStringLiteral("<svg class=\"chart\" viewBox=\"%1 %2 %3 %4\" role=\"img\" aria-label=\"%5\">")
               .arg(number(left), number(top), number(right - left), number(bottom - top), htmlText(g.title));
    svg += QStringLiteral("<title>") + htmlText(g.title) + QStringLiteral("</title>");

    // Grid: eight lines of the vertical scale, one line per year tick.
    QString grid;
    for (int i = 1; i <= 8; ++i)
        grid += QStringLiteral("M0 ") + number(i * v.step * v.yScale) + QStringLiteral("H5000");
    for (int i = 1; i <= h.ticks; ++i)
        grid += QStringLiteral("M") + number(i * h.step * h.xScale) + QStringLiteral(" 0V-3000");
    svg += QStringLiteral("<path class=\"grid\" d=\"") + grid + QStringLiteral("\"/>");
    svg += QStringLiteral("<rect class=\"box\" x=\"0\" y=\"-3000\" width=\"5000\" height=\"3000\"/>");

    // Axis labels and units.
    svg += QStringLiteral("<text class=\"unit\" x=\"%1\" y=\"%2\">").arg(number(left + 20), number(kPlotTop - 0.55 * kLabelSize))
        + htmlText(chartAmountLabel(v)) + QStringLiteral("</text>");
    svg += QStringLiteral("<g class=\"ylabels\">");
    svg += QStringLiteral("<text x=\"-%1\" y=\"0\">0</text>").arg(number(kLabelGap));
    for (int i = 1; i <= 8; ++i)
        svg += QStringLiteral("<text x=\"-%1\" y=\"%2\">").arg(number(kLabelGap), number(i * v.step * v.yScale))
            + htmlText(v.labels.value(i - 1)) + QStringLiteral("</text>");
    svg += QStringLiteral("</g><g class=\"xlabels\">");
    for (int i = 1; i <= h.ticks; ++i)
        svg += QStringLiteral("<text x=\"%1\" y=\"%2\">").arg(number(i * h.step * h.xScale), number(1.1 * kLabelSize))
            + QString::number(i * h.step) + QStringLiteral("</text>");
    svg += QStringLiteral("</g>");
    svg += QStringLiteral("<text class=\"unit\" x=\"%1\" y=\"%2\">").arg(number(yearLabelX), number(1.1 * kLabelSize))
        + htmlText(chartYearLabel()) + QStringLiteral("</text>");

    // Series: bars from the axis at each year, or a polyline from the origin.
    for (const ChartSeries& s : g.series) {
        QString d;
        if (s.bars) {
            for (int r = 1; r <= s.values.size(); ++r)
                if (s.values[r - 1] != 0)
                    d += QStringLiteral("M") + number(r * h.xScale) + QStringLiteral(" 0V")
                        + number(clampY(s.values[r - 1] * v.yScale));
            if (d.isEmpty())
                continue;
            svg += QStringLiteral("<path class=\"bars\" stroke=\"%1\" d=\"%2\"/>").arg(cssColour(s.colour), d);
        } else {
            d = QStringLiteral("0,0");
            for (int r = 1; r <= s.values.size(); ++r)
                d += QLatin1Char(' ') + point(r * h.xScale, clampY(s.values[r - 1] * v.yScale));
            svg += QStringLiteral("<polyline class=\"line\" stroke=\"%1\" points=\"%2\"/>").arg(cssColour(s.colour), d);
        }
    }
    svg += QStringLiteral("</svg>");
    return svg;
}

} // namespace ance
