// The preview's benefit tables: the engine's plan tables post-processed for display (length,
// per-year premium, cumulative survival benefit, display rounding, "/" age cells, "-" cells),
// the simple table built from them, and DropEmptyColumns.
//
// Warning: the steps run in a fixed order; the simple table copies the display text of the
// other tables, so it is built after their rounding and before any column is dropped.
#pragma once

#include "DisplayOptions.h"
#include "DisplayTable.h"
#include "engine/BenefitTable.h"

#include <QVector>

namespace ance {

// The five display tables of the preview, in page order 2..6.
struct BenefitDisplay {
    DisplayTable basic;
    DisplayTable dividend;
    DisplayTable universal;
    DisplayTable unitLinked;
    DisplayTable simple;
};

// Titles of the survival-benefit and premium columns, as the options make them.
inline const QString kSurvivalTitle = QStringLiteral("生存给付");
inline const QString kCumulativeSurvivalTitle = QStringLiteral("累积生存给付");
inline const QString kPremiumPerYearTitle = QStringLiteral("年缴保费");
inline const QString kCashValueTitle = QStringLiteral("现金价值");

// Post-processes the engine's tables. `memberAges[i]` is the age of family member i + 1 (the
// cover columns of the basic table, in family order).
BenefitDisplay postProcessTables(const PlanTables& engine, const QVector<int>& memberAges,
                                 const DisplayOptions& options);

// The simple table at reset: 7 columns plus one cover column per member ("<name>保障").
DisplayTable resetSimpleTable(const QStringList& coverTitles);

// Builds the simple table from the post-processed tables (before any column is dropped).
DisplayTable buildSimpleTable(const BenefitDisplay& tables, const QStringList& coverTitles,
                              const DisplayOptions& options);

// Drops every column but column 0 in which no cell (title included) begins with a non-zero
// number; the survival-benefit column and a column titled exactly "现金价值" always remain.
void DropEmptyColumns(DisplayTable& table);

// A premium or a sum of premiums as display text: to the jiao, one decimal ("2221.8").
QString premiumText(double yuan);

// A whole number as display text.
QString wholeText(double value);

} // namespace ance
