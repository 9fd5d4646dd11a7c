// Everything the preview shows, built in the order the window opens: options read, plan
// detail copied, responsibilities filled, the engine run on reset tables, the tables
// post-processed. The window, the documents and the command line all start from here.
#pragma once

#include "ChartGeometry.h"
#include "DisplayOptions.h"
#include "PlanDetail.h"
#include "PreviewTables.h"
#include "Responsibilities.h"

#include <QString>
#include <QStringList>

namespace ance {

class ProductDb;
struct LoadedPlan;

inline constexpr int kPreviewPageCount = 7;

struct PreviewData {
    DisplayOptions options;
    bool showNames = true;
    QString planName;
    PlanDetailTable detail;
    ResponsibilityTable responsibilities;
    BenefitDisplay tables;
    QStringList problems;       // what the engine could not illustrate, and product-data errors
    QStringList engineProblems; // what the engine could not illustrate (worded for the agent)

    // The benefit table of page 2..6 (nullptr for pages 0 and 1).
    const DisplayTable* benefitTable(int page) const;
};

// Page 2..6 → chart kind.
ChartKind chartKindOfPage(int page);

// Runs the opening sequence for the open plan with the configured insurer's dispatcher.
PreviewData BuildPreview(LoadedPlan& plan, ProductDb& db, const QString& companyFullName, const DisplayOptions& options);

} // namespace ance
