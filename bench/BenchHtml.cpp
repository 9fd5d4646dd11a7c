// The proposal as a web page for China Life's 15 × 15 plan (bench/plans): the proposal input
// taken from the open preview, the page built and written, as `ance-cli proposal --html` does.
#include "Bench.h"

#include "app/Environment.h"
#include "app/Startup.h"
#include "clients/PlanFile.h"
#include "clients/Plans.h"
#include "core/Dates.h"
#include "core/Prompter.h"
#include "core/Sqlite.h"
#include "output/HtmlProposal.h"
#include "output/ProposalSource.h"
#include "preview/Preview.h"
#include "product/ProductDb.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace ance::bench {

void benchHtmlProposal()
{
    QFile file(QStringLiteral(ANCE_BENCH_PLANS "/CLIC-15x15.json"));
    QString error;
    // When the file cannot be opened, parsePlanFile is not called and error stays empty; the
    // message below then gives the file name instead.
    const std::optional<PlanFile> planFile = file.open(QIODevice::ReadOnly) ? parsePlanFile(file.readAll(), &error) : std::nullopt;
    if (!planFile) {
        std::fprintf(stderr, "benchHtmlProposal: %s\n", qPrintable(error.isEmpty() ? file.fileName() : error));
        return;
    }
    QTemporaryDir folder;
    ScriptedPrompter prompter;
    if (!startFreshHome(folder, prompter, "benchHtmlProposal"))
        return;
    {
        Db client(appState().databases.client);
        ProductDb product(appState().databases.product);
        LoadedPlan plan;
        ClientSession session{client, product, plan};
        error = loadPlanFile(session, *planFile);
        if (!error.isEmpty()) {
            std::fprintf(stderr, "benchHtmlProposal: %s\n", qPrintable(error));
        } else {
            // Built once, outside the timing, and shared by all the page builds.
            const PreviewData preview = BuildPreview(plan, product, configuredCompanyName(), readDisplayOptions());
            ProposalOptions options;
            options.settings = WordSettings{kStyleComplete, true};
            options.programFolder = appState().paths.programFolder;
            const QString out = folder.filePath(QStringLiteral("方案书.html"));
            // makePage captures this by reference, so after the timing it holds the outcome of the
            // last of 22 builds, one to warm up and 21 timed.
            BuildResult result;
            auto makePage = [&] {
                // Taking the input from the preview is part of the timed work, together with
                // building and writing the page.
                const ProposalInput input =
                    proposalInputFrom(preview, plan, client, product, options.programFolder, programToday(), false);
                result = GenerateHtmlProposal(client, input, options, out);
            };
            makePage();  // warm the caches
            // Of 21 times the median is the 11th smallest.
            const double ms = medianMs(21, makePage);
            if (!result.ok)
                std::fprintf(stderr, "benchHtmlProposal: %s\n", qPrintable(result.error));
            printFigure("html.proposal.policies", plan.policyCount);
            printFigure("html.proposal.median_ms", ms);
            // The size of the page at out after the last build; 51200 bytes print as 50.000.
            printFigure("html.proposal.kilobytes", QFileInfo(out).size() / 1024.0);
        }
    }
    // Also reached when loadPlanFile fails, because that branch does not return; client and
    // product are already destroyed by then.
    ShutdownCleanup();
}

} // namespace ance::bench
