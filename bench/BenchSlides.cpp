// The slide show of a full plan: the default show (and the complete one, with its file pages)
// made from the open preview of 15 policies, charts drawn, slides written, file saved.
#include "Bench.h"

#include "app/Environment.h"
#include "app/Startup.h"
#include "clients/Families.h"
#include "clients/Plans.h"
#include "core/Dates.h"
#include "core/Prompter.h"
#include "core/RecordId.h"
#include "core/Sqlite.h"
#include "output/ProposalSource.h"
#include "output/SlideShow.h"
#include "preview/Preview.h"
#include "product/EmbeddedBooks.h"
#include "product/ProductDb.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace ance::bench {

namespace {

// The riders of each KNZS policy of the plan.
const QStringList kRiders = {QStringLiteral("FZYJT"), QStringLiteral("FZYYL"), QStringLiteral("FYWSH")};

} // namespace

void benchSlides()
{
    QTemporaryDir folder;
    ScriptedPrompter prompter;
    if (!startFreshHome(folder, prompter, "benchSlides"))
        return;
    {
        Db client(appState().databases.client);
        ProductDb product(appState().databases.product);
        Db slideDb(appState().databases.slide);
        LoadedPlan plan;
        ClientSession session{client, product, plan};
        storeKnzsPlan(session, prompter, kRiders, int(kRiders.size()));
        LoadContract(session);
        const PreviewData preview = BuildPreview(plan, product, configuredCompanyName(), readDisplayOptions());
        const QString programFolder = appState().paths.programFolder;
        const QString out = folder.filePath(QStringLiteral("show.pptx"));

        // One show as the generation window makes it: the document input (charts drawn) and the .pptx.
        SlideShowResult result;
        auto makeShow = [&](const QString& format) {
            const ProposalInput proposal = proposalInputFrom(preview, plan, client, product, programFolder, programToday());
            const SlideShowInput input =
                slideShowInputFrom(proposal, plan, client, programFolder, QDateTime(programToday(), QTime(10, 0)));
            result = GenerateSlideShow(kSlideMode, slideDb, format, input, out);
        };
        const auto timed = [&](const QString& format) {
            makeShow(format);  // warm the caches
            const double ms = medianMs(11, [&] { makeShow(format); });
            if (!result.ok)
                std::fprintf(stderr, "benchSlides: %s\n", qPrintable(result.error));
            return ms;
        };
        printFigure("slides.default.policies", plan.policyCount);
        printFigure("slides.default.median_ms", timed(kDefaultSlideFormat));
        printFigure("slides.default.slides", result.slides);
        printFigure("slides.default.kilobytes", QFileInfo(out).size() / 1024.0);
        printFigure("slides.complete.median_ms", timed(QStringLiteral("完整")));
        printFigure("slides.complete.slides", result.slides);
    }
    ShutdownCleanup();
}

} // namespace ance::bench
