// Geometry of the benefit charts, as pure functions over a display table: the vertical and
// horizontal scales, the series with their colours and legend places, and the mouse read-out.
//
// Chart units: the picture is 7000 units across and 4000 down, its left edge at x = -500 and
// its top at y = -3500; y grows downwards, so the plot box spans x 0..5000, y 0..-3000.
#pragma once

#include "DisplayOptions.h"
#include "DisplayTable.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVector>

namespace ance {

enum class ChartKind { Basic, Dividend, Universal, UnitLinked, Simple };

inline constexpr double kChartLeft = -500;
inline constexpr double kChartTop = -3500;
inline constexpr double kChartWidth = 7000;
inline constexpr double kChartHeight = 4000;
inline constexpr double kPlotRight = 5000;
inline constexpr double kPlotTop = -3000;
inline constexpr double kLegendLeft = 5200;
inline constexpr double kLegendRight = 6300;

// "基本利益演示图", "分红保险利益演示图", ...
QString chartTitle(ChartKind kind);

struct VerticalScale {
    double step = 0;       // yuan per grid line (c)
    double labelUnit = 1;  // the axis labels count in this unit: 1 or 10000
    QString unit;          // "元" or "万元", named on the axis
    double yScale = 0;     // units per yuan (negative)
    QStringList labels;    // the eight labels, bottom up
};
// The scale for the largest value M: eight lines of step c, from s = 1.05 M / 8 rounded up
// to 1, 1.5, 2, 3 ... times a power of ten, so that M stays below the top of the box. Small
// values get a step of 1.
VerticalScale verticalScale(double largest);

struct HorizontalScale {
    int step = 1;       // years between ticks (A)
    int ticks = 0;      // tick count (B); the last may lie a little beyond the plot box
    double xScale = 0;  // units per policy year
};
HorizontalScale horizontalScale(int years);

// The largest whole number at the start of any year-row cell in columns 1 onward (at least 0).
double largestValue(const DisplayTable& table);

// Series colour j = 1, 2, ...: six colours of the fixed table, then further distinct ones.
QColor seriesColour(int j);

struct ChartSeries {
    int column = 0;
    QString title;
    QColor colour;
    bool bars = false;      // vertical bars instead of a polyline
    double legendY = 0;     // top of the legend text
    QVector<double> values; // values[r - 1] for year row r
};

struct ChartGeometry {
    bool drawable = false;  // at least two year rows
    QString title;
    VerticalScale vertical;
    HorizontalScale horizontal;
    QVector<ChartSeries> series;
};

ChartGeometry chartGeometry(const DisplayTable& table, ChartKind kind, const DisplayOptions& options);

// Where the read-out goes for the mouse at (x, y) in chart units.
struct Readout {
    enum class Action { Ignore, Hide, Show };
    Action action = Action::Ignore;
    int year = 0;
    QString text;          // one line per column: title "：" cell
    double lineX = 0;
    double bannerLeft = 0;
    double upperTop = 0;
    double lowerTop = 0;
};

// `bannerWidth`, `upperHeight` and `lowerHeight` are the banners' sizes in chart units.
Readout ChartReadout(const DisplayTable& table, double xScale, double x, double y, double bannerWidth,
                     double upperHeight, double lowerHeight);

} // namespace ance
