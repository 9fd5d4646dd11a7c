// "导出到Word" of the report page (and `--out` of the command line): the four sections of the
// needs-analysis report with their coverage bars as pictures, framed like the proposal (header
// with the agent, the agent page when the page options choose it, the software notes).
#pragma once

#include "NeedsReport.h"
#include "output/Proposal.h"

namespace ance {

// "家庭寿险需求分析报告" after the product name: the report page's heading and the document's title.
QString needsReportTitle();

// Writes the report of the open family to `path` with the data folder's page options, agent
// and insurer profile. Never throws; a database failure is a failed result with its reason.
BuildResult ExportNeedsReport(const NeedsReport& report, const QString& path, const ProgressFn& progress = {});

} // namespace ance
