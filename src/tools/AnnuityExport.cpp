#include "AnnuityExport.h"

#include "ToolChart.h"
#include "app/Environment.h"
#include "clients/Records.h"
#include "core/Dates.h"
#include "core/Sqlite.h"
#include "output/ProposalSource.h"
#include "preview/ChartPainter.h"

namespace ance {

AnnuityDocumentInput annuityDocumentInput(ToolMode mode, const PanelEntries& entries, const DisplayTable& grid)
{
    AnnuityDocumentInput input;
    input.bank = mode == ToolMode::Bank;
    input.inputLines = documentInputLines(mode, entries);
    if (const int percent = interestTaxOfChoice(entries.interestTax); percent >= 0)
        input.interestTaxPercent = percent;
    for (int r = 0; r < grid.rowCount(); ++r)
        input.grid.rows.append(grid.row(r));
    const ChartGeometry geometry = toolChartGeometry(grid, mode);
    if (geometry.drawable)
        input.chart = renderBenefitChart(geometry, kDocumentChartSize);
    return input;
}

BuildResult ExportAnnuityDocument(ToolMode mode, const PanelEntries& entries, const DisplayTable& grid, const QString& path,
                                  const ProgressFn& progress)
{
    ProposalOptions options;
    options.settings = ReadWordSettings();
    options.programFolder = appState().paths.programFolder;
    options.progress = progress;
    try {
        Db client(appState().databases.client);
        const ProposalInput input = memoInputFrom(loadedPlan(), client, options.programFolder, programToday());
        return GenerateAnnuityDocument(client, input, annuityDocumentInput(mode, entries, grid), options, path);
    } catch (const DbError& error) {
        return BuildResult{false, failureText(kAnnuityDocumentName), error.message(), {}};
    }
}

} // namespace ance
