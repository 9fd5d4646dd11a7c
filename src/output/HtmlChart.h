// A benefit chart as inline SVG for the web-page proposal, drawn from the chart geometry the
// preview and the Word charts use: the same plot box, vertical scale with its unit, eight grid
// lines, year ticks, series colours, bars and polylines.
//
// The picture is in chart units (viewBox), so it scales with the page; lines keep their width
// in screen pixels and the labels' size is set by the page's stylesheet (larger on a phone).
// The legend is not part of the picture: the page lists it under the chart as text.
#pragma once

#include "preview/ChartGeometry.h"

#include <QString>

namespace ance {

// The <svg> element, or empty when the geometry is not drawable (fewer than two years). The
// chart's title names it for screen readers.
QString svgBenefitChart(const ChartGeometry& geometry);

// The vertical axis' unit as the chart names it: "金额（元）" or "金额（万元）".
QString chartAmountLabel(const VerticalScale& scale);
// The horizontal axis' unit: "周年".
QString chartYearLabel();

} // namespace ance
