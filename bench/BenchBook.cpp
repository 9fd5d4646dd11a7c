// LoadContract and RunIllustration on a plan file priced by one insurer's book: the program
// starts as an agent of that insurer does (its built-in book, or --product-db), stores the plan
// with `ance-cli load`'s operation, then times the loader and the engine on it. A book's
// authors only need to supply the plan (15 policies of 15 riders for the speed targets).
#include "Bench.h"

#include "app/Company.h"
#include "app/DataFolder.h"
#include "app/Environment.h"
#include "app/Startup.h"
#include "clients/PlanFile.h"
#include "clients/Plans.h"
#include "core/Ini.h"
#include "core/Prompter.h"
#include "core/Sqlite.h"
#include "engine/Illustration.h"
#include "product/EmbeddedBooks.h"
#include "product/ProductDb.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <optional>
#include <cstdio>
#include <vector>

namespace ance::bench {
namespace {

// The 1 serves as benchBook's exit code, so a caller can print the message and leave in one
// statement.
int failWith(const QString& message)
{
    std::fprintf(stderr, "%s\n", qPrintable(message));
    return 1;
}

} // namespace

int benchBook(const QString& insurer, const QString& planFile, const QString& productDb)
{
    // Holds a copy of the matching entry, and stays empty when no code matches.
    std::optional<CompanyEntry> company;
    for (const CompanyEntry& entry : companyTable())
        if (entry.code == insurer)
            company = entry;
    if (!company)
        return failWith(QStringLiteral("--book 应为保险公司代码：CLIC、CPIC 或 PA。"));
    // The plan is read and parsed before anything is set up, so a bad file ends the run here with
    // nothing to shut down.
    QFile file(planFile);
    if (!file.open(QIODevice::ReadOnly))
        return failWith(QStringLiteral("无法读取方案文件：%1").arg(planFile));
    QString error;
    const std::optional<PlanFile> plan = parsePlanFile(file.readAll(), &error);
    if (!plan)
        return failWith(error);

    QTemporaryDir folder;
    StartupOptions options;
    options.home = folder.filePath(QStringLiteral("home"));
    options.today = QDate(2026, 12, 15);
    options.productDb = productDb;
    // The order matters: the data folder is installed before the company is written to the
    // Aveno.ini in it, and both come before InitApplication starts the program on that home.
    if (!installDataFolder(options.home, &error)
        || !WriteIniValue(QStringLiteral("Main"), QStringLiteral("公司"), company->fullName,
                          options.home + QStringLiteral("/Aveno.ini")))
        return failWith(error);
    CliPrompter prompter;
    if (!InitApplication(prompter, options, embeddedBooks()))
        return 1;
    // Failures inside the block below set this instead of returning, so that ShutdownCleanup still
    // runs, after client and product have been destroyed at the end of the block.
    int result = 0;
    {
        Db client(appState().databases.client);
        ProductDb product(appState().databases.product);
        LoadedPlan loaded;
        ClientSession session{client, product, loaded};
        error = loadPlanFile(session, *plan);
        if (!error.isEmpty()) {
            result = failWith(error);
        } else {
            int riders = 0;
            // Policies are numbered from 1 up to and including policyCount.
            for (int i = 1; i <= loaded.policyCount; ++i)
                riders += loaded.policies[i].riderCount;
            const QString prefix = QStringLiteral("book.") + insurer;
            printFigure(prefix + QStringLiteral(".plan.policies"), loaded.policyCount);
            printFigure(prefix + QStringLiteral(".plan.riders"), riders);
            printFigure(prefix + QStringLiteral(".plan.setAside"), loaded.setAside.size());
            // Nothing is changed between these 31 loads, and the median is the 16th smallest time.
            // The next figure instead sets Fee to -1 on the plan's policies before each load.
            printFigure(prefix + QStringLiteral(".loadcontract.median_ms"), medianMs(31, [&] { LoadContract(session); }));
            // A plan whose premiums changed is written back (the change itself is not timed).
            printFigure(prefix + QStringLiteral(".loadcontract.writeback.median_ms"),
                  medianMs(31, [&] { LoadContract(session); },
                           [&] { client.exec(QStringLiteral("UPDATE Main SET Fee=-1 WHERE PID=?1"), {loaded.plan.id}); }));

            const ScenarioRates rates = ScenarioRates::forModel(1);
            // Made before the timer starts, so the cold figure covers RunIllustration alone. The
            // median below also includes making the empty tables, since every run there needs
            // fresh ones.
            PlanTables cold = emptyPlanTables(loaded);
            QElapsedTimer timer;
            timer.start();
            const QStringList problems = RunIllustration(loaded, product, rates, company->fullName, cold);
            printFigure(prefix + QStringLiteral(".runIllustration.coldMs"), timer.nsecsElapsed() / 1e6);
            printFigure(prefix + QStringLiteral(".runIllustration.medianMs"), medianMs(51, [&] {
                      PlanTables tables = emptyPlanTables(loaded);
                      RunIllustration(loaded, product, rates, company->fullName, tables);
                  }));
            // cold still holds the tables of the first run, as the 51 later runs filled their own.
            printFigure(prefix + QStringLiteral(".plan.basicRows"), cold.basic.yearCount());
            printFigure(prefix + QStringLiteral(".plan.problems"), problems.size());
            // Problems found by the illustration are listed on stderr but leave the exit code at
            // 0; only a failed load of the plan sets it to 1 in this block.
            for (const QString& problem : problems)
                std::fprintf(stderr, "%s\n", qPrintable(problem));
        }
    }
    ShutdownCleanup();
    return result;
}

} // namespace ance::bench
