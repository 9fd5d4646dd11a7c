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

void print(const char* name, double value)
{
    std::printf("%s: %.3f\n", name, value);
    std::fflush(stdout);
}

// A family of one man of 30 and a plan of 15 KNZS policies with three riders each.
void storePlan(ClientSession& session, ScriptedPrompter& prompter)
{
    prompter.answer(QStringLiteral("基准家庭"));
    NewFamily(prompter, session);
    MemberFields man{QStringLiteral("张伟"), true, false, QDate(), 30, 1};
    saveMember(prompter, session, 1, man);
    prompter.answer(QStringLiteral("基准方案"));
    NewProject(prompter, session);
    const int person = session.plan.persons[1].id;
    const QStringList riders = {QStringLiteral("FZYJT"), QStringLiteral("FZYYL"), QStringLiteral("FYWSH")};
    Transaction transaction(session.db);
    for (int i = 0; i < kMaxPolicies; ++i) {
        const int id = int(NewRecordId(session.db, QStringLiteral("Main")));
        session.db.exec(QStringLiteral("INSERT INTO Main VALUES (?1,?2,?3,?4,'KNZS','20年缴','',?5,0,'',NULL)"),
                        {id, session.plan.plan.id, person, person, 10 + i});
        for (const QString& rider : riders)
            session.db.exec(QStringLiteral("INSERT INTO Attachment VALUES (?1,?2,?3,'一年期','',1,0,'')"),
                            {int(NewRecordId(session.db, QStringLiteral("Attachment"))), id, rider});
    }
    transaction.commit();
}

} // namespace

void benchSlides()
{
    QTemporaryDir folder;
    StartupOptions options;
    options.home = folder.filePath(QStringLiteral("home"));
    options.today = QDate(2026, 12, 15);
    ScriptedPrompter prompter;
    if (!InitApplication(prompter, options, embeddedBooks())) {
        std::fprintf(stderr, "benchSlides: start-up failed\n");
        return;
    }
    {
        Db client(appState().databases.client);
        ProductDb product(appState().databases.product);
        Db slideDb(appState().databases.slide);
        LoadedPlan plan;
        ClientSession session{client, product, plan};
        storePlan(session, prompter);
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
        const auto median = [&](const QString& format) {
            makeShow(format);  // warm the caches
            std::vector<double> millis;
            for (int run = 0; run < 11; ++run) {
                QElapsedTimer timer;
                timer.start();
                makeShow(format);
                millis.push_back(timer.nsecsElapsed() / 1e6);
            }
            std::sort(millis.begin(), millis.end());
            if (!result.ok)
                std::fprintf(stderr, "benchSlides: %s\n", qPrintable(result.error));
            return millis[millis.size() / 2];
        };
        print("slides.default.policies", plan.policyCount);
        print("slides.default.median_ms", median(kDefaultSlideFormat));
        print("slides.default.slides", result.slides);
        print("slides.default.kilobytes", QFileInfo(out).size() / 1024.0);
        print("slides.complete.median_ms", median(QStringLiteral("完整")));
        print("slides.complete.slides", result.slides);
    }
    ShutdownCleanup();
}

} // namespace ance::bench
