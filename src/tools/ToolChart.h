// The chart of an annuity or bank-deposit grid, as a geometry for the preview's chart painter
// (DrawBenefitChart) and read-out (ChartReadout): same scales, units and colours.
#pragma once

#include "Annuity.h"
#include "preview/ChartGeometry.h"

namespace ance {

// "年金利益演示图" (annuity modes) or "银行存款演示图".
QString toolChartTitle(ToolMode mode);

// The first amount column is drawn as red bars; the others as the mode's bars and lines.
// Drawable when the grid has at least two year rows.
ChartGeometry toolChartGeometry(const DisplayTable& grid, ToolMode mode);

} // namespace ance
