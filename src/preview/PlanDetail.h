// The plan detail page: a copy of the plan grid of the plan step, with each cell's
// alignment, boldness and colour.
#pragma once

#include "DisplayTable.h"

#include <QColor>
#include <QString>
#include <QVector>

namespace ance {

struct LoadedPlan;

struct DetailCellStyle {
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool bold = false;
    QColor colour;      // invalid = the grid's text colour
    QColor background;  // invalid = white
};

struct PlanDetailTable {
    DisplayTable table;                       // row 0: the grid's column titles
    QVector<QVector<DetailCellStyle>> styles; // same shape as the table
};

// The option text of a policy for the client's eyes: without the product name the plan grid
// puts in front, the amount set apart, whole shares without ".0" ("一年期 200份").
QString shortOptionText(const QString& product, const QString& option);

// The plan grid of the open plan, row by row: policies, riders, subtotals and the total.
PlanDetailTable buildPlanDetailTable(LoadedPlan& plan);

} // namespace ance
