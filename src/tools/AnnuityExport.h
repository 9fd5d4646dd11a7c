// "导出到Word" of the annuity window (and `--out` of the command line): the calculation's
// inputs, grid and chart written as the "年金" document of the proposal writer.
#pragma once

#include "Annuity.h"
#include "output/Proposal.h"

namespace ance {

// The document input of a finished calculation; the chart is drawn for the document.
AnnuityDocumentInput annuityDocumentInput(ToolMode mode, const PanelEntries& entries, const DisplayTable& grid);

// Writes the document to `path` with the data folder's page options, agent and insurer
// profile. Never throws; a database failure is a failed result with its reason.
BuildResult ExportAnnuityDocument(ToolMode mode, const PanelEntries& entries, const DisplayTable& grid, const QString& path,
                                  const ProgressFn& progress = {});

} // namespace ance
