// Benchmark of a full Ping An plan: 15 policies of mixed Ping An products on a man of 30, each
// with 15 riders, priced from the Ping An sample book. Prints the median LoadContract (the
// plan read, checked and priced, stored clean) and the median RunIllustration of that plan.
#include "Bench.h"

#include "app/Environment.h"
#include "app/Startup.h"
#include "clients/Families.h"
#include "clients/Plans.h"
#include "core/Prompter.h"
#include "core/RecordId.h"
#include "core/Sqlite.h"
#include "engine/Illustration.h"
#include "product/EmbeddedBooks.h"
#include "product/ProductDb.h"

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
    // Flushing after each figure gets it out at once, even when standard output is a pipe and a
    // later step fails.
    std::fflush(stdout);
}

// Works on its own copy, so the caller's timings keep their order. Needs at least one value. For
// an odd count the result is a time that was really measured: 31 runs give index 15, with 15
// values on either side. An even count would give the upper of the two middle values.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Main products with the option a man of 30 takes (main title, secondary title).
const char* const kMains[][3] = {
    {"CQYL", "20年缴", ""}, {"XFDQ", "保障20年", "20年缴"}, {"FSLQ", "20年期", ""}, {"DNGQ", "20年期", ""},
    {"HNGL", "20年缴", ""}, {"HNGS", "20年缴", ""},           {"HNGX", "20年期", ""}, {"QFBB", "20年缴", ""},
    {"XNGF", "20年缴", ""}, {"YLLQ", "20年缴", ""},           {"WNSH", "20年缴", ""}, {"SJXG", "20年缴", ""},
    {"SJLC", "20年期", ""}, {"CGQS", "20年缴", ""},           {"KNGS", "20年缴", ""},
};
// The fifteen riders every main product allows, with their options.
const char* const kRiders[][2] = {
    {"ZYAN", "一年期"},   {"ZYFY", "一年期"},   {"ZYAX", "一年期"},   {"FZJSR", "一年期"}, {"FZYSS", "一档"},
    {"FZYFY", "二档"},    {"FZYSR", "一年期"},  {"ZYZH", "至65周岁"}, {"ZYQG", "至64周岁"}, {"YWZY", "至64周岁"},
    {"FYWY", "至64周岁"}, {"FYWS", "保至105周岁"}, {"FFDA", "至64周岁"}, {"FFDB", "至64周岁"}, {"FFDC", "至64周岁"},
};

// Builds the plan in the client database. The family, member and project go through the program's
// own calls, with each answer handed to the prompter before the call that uses it. The policies
// and riders are then inserted directly as rows.
void storePlan(ClientSession& session, ScriptedPrompter& prompter)
{
    prompter.answer(QStringLiteral("平安基准家庭"));
    NewFamily(prompter, session);
    MemberFields man{QStringLiteral("王强"), true, false, QDate(), 30, 1};
    saveMember(prompter, session, 1, man);
    prompter.answer(QStringLiteral("平安基准方案"));
    NewProject(prompter, session);
    // Slot 1 is the man saved above. His id fills both person columns of each Main row, so one
    // person serves every policy in both places.
    const int person = session.plan.persons[1].id;
    // One transaction covers all 240 inserts (15 policies and 15 times 15 riders). Without it
    // SQLite would commit each insert separately.
    Transaction transaction(session.db);
    for (const auto& main : kMains) {
        // The policy's id is drawn first because its Attachment rows below carry it as their link
        // to the policy.
        const int id = int(NewRecordId(session.db, QStringLiteral("Main")));
        session.db.exec(QStringLiteral("INSERT INTO Main VALUES (?1,?2,?3,?4,?5,?6,?7,10,0,'')"),
                        {id, session.plan.plan.id, person, person, QString::fromUtf8(main[0]), QString::fromUtf8(main[1]),
                         QString::fromUtf8(main[2])});
        for (const auto& rider : kRiders)
            session.db.exec(QStringLiteral("INSERT INTO Attachment VALUES (?1,?2,?3,?4,'',1,0,'')"),
                            {int(NewRecordId(session.db, QStringLiteral("Attachment"))), id, QString::fromUtf8(rider[0]),
                             QString::fromUtf8(rider[1])});
    }
    transaction.commit();
}

} // namespace

void benchPingAn()
{
    const QString book = QStringLiteral(ANCE_PA_BOOK);
    // Without the sample book there is nothing to price, so the benchmark says so and returns.
    if (!QFileInfo::exists(book)) {
        std::printf("pingan: no Ping An book at %s\n", qPrintable(book));
        return;
    }
    // The data home lies in a temporary folder that is deleted with this object, so each run
    // starts from an empty home.
    QTemporaryDir folder;
    StartupOptions options;
    options.home = folder.filePath(QStringLiteral("home"));
    // A fixed date keeps the program's "today" the same on whatever day the benchmark runs.
    options.today = QDate(2026, 12, 15);
    options.productDb = book;
    ScriptedPrompter prompter;
    if (!InitApplication(prompter, options, embeddedBooks())) {
        std::fprintf(stderr, "benchPingAn: start-up failed\n");
        return;
    }
    {
        // The inner block ends the life of both database connections and the session before
        // ShutdownCleanup runs.
        Db client(appState().databases.client);
        ProductDb product(appState().databases.product);
        LoadedPlan plan;
        // The session works on this very plan object, which is why the counts below can be read
        // from plan after LoadContract(session).
        ClientSession session{client, product, plan};
        storePlan(session, prompter);
        LoadContract(session); // prices and stores the plan, warms the caches
        int riders = 0;
        // Policies are numbered from 1, so the loop includes policyCount itself.
        for (int m = 1; m <= plan.policyCount; ++m)
            riders += plan.policies[m].riderCount;

        std::vector<double> loads;
        for (int run = 0; run < 31; ++run) {
            QElapsedTimer timer;
            timer.start();
            LoadContract(session);
            loads.push_back(timer.nsecsElapsed() / 1e6);
        }
        const ScenarioRates rates = ScenarioRates::forModel(1);
        const QString company = QStringLiteral("中国平安人寿保险股份有限公司");
        // This untimed run supplies the row counts and the problem list printed below, and takes
        // the first-call costs out of the timed runs.
        PlanTables first = emptyPlanTables(plan);
        const QStringList problems = RunIllustration(plan, product, rates, company, first);
        std::vector<double> runs;
        for (int run = 0; run < 51; ++run) {
            QElapsedTimer timer;
            timer.start();
            // Each run gets fresh tables, so none starts from the results of the one before.
            // Making them falls inside the timed span and is part of the figure.
            PlanTables tables = emptyPlanTables(plan);
            RunIllustration(plan, product, rates, company, tables);
            runs.push_back(timer.nsecsElapsed() / 1e6);
        }
        print("pingan.plan.policies", plan.policyCount);
        print("pingan.plan.riders", riders);
        print("pingan.plan.problems", problems.size());
        print("pingan.plan.basicRows", first.basic.yearCount());
        print("pingan.plan.unitLinkedRows", first.unitLinked.yearCount());
        print("pingan.LoadContract.medianMs", median(loads));
        print("pingan.RunIllustration.medianMs", median(runs));
    }
    ShutdownCleanup();
}

} // namespace ance::bench
