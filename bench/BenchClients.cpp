// LoadContract on a full plan from the generated book: 15 policies with 15 riders each.
#include "Bench.h"

#include "app/Environment.h"
#include "app/Startup.h"
#include "clients/Families.h"
#include "clients/Plans.h"
#include "core/Prompter.h"
#include "core/RecordId.h"
#include "core/Sqlite.h"
#include "product/EmbeddedBooks.h"
#include "product/ProductDb.h"

#include <QElapsedTimer>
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

// A family of one man of 30 and a plan of 15 KNZS policies, each with the six riders the
// book allows on it, repeated up to 15.
void storeFullPlan(ClientSession& session, ScriptedPrompter& prompter)
{
    prompter.answer(QStringLiteral("基准家庭"));
    NewFamily(prompter, session);
    MemberFields man{QStringLiteral("张伟"), true, false, QDate(), 30, 1};
    saveMember(prompter, session, 1, man);
    prompter.answer(QStringLiteral("基准方案"));
    NewProject(prompter, session);
    const int person = session.plan.persons[1].id;
    const QStringList riders = {QStringLiteral("FZYJT"), QStringLiteral("FZYYL"), QStringLiteral("FCNJ"),
                                QStringLiteral("FYWSH"), QStringLiteral("FYWYLCLIC"), QStringLiteral("FYWJT")};
    Transaction transaction(session.db);
    for (int i = 0; i < kMaxPolicies; ++i) {
        const int id = int(NewRecordId(session.db, QStringLiteral("Main")));
        session.db.exec(QStringLiteral("INSERT INTO Main VALUES (?1,?2,?3,?4,'KNZS','20年缴','',?5,0,'')"),
                        {id, session.plan.plan.id, person, person, 10 + i});
        for (int k = 0; k < kMaxRiders; ++k)
            session.db.exec(QStringLiteral("INSERT INTO Attachment VALUES (?1,?2,?3,'一年期','',1,0,'')"),
                            {int(NewRecordId(session.db, QStringLiteral("Attachment"))), id, riders[k % riders.size()]});
    }
    transaction.commit();
}

} // namespace

void benchClients()
{
    QTemporaryDir folder;
    StartupOptions options;
    options.home = folder.filePath(QStringLiteral("home"));
    options.today = QDate(2026, 12, 15);
    ScriptedPrompter prompter;
    if (!InitApplication(prompter, options, embeddedProductDatabase())) {
        std::fprintf(stderr, "benchClients: start-up failed\n");
        return;
    }
    {
        Db client(appState().databases.client);
        ProductDb product(appState().databases.product);
        LoadedPlan plan;
        ClientSession session{client, product, plan};
        storeFullPlan(session, prompter);
        LoadContract(session);  // warm the statement and rate caches
        if (plan.policyCount != kMaxPolicies || plan.policies[1].riderCount != kMaxRiders)
            std::fprintf(stderr, "benchClients: plan loaded with %d policies\n", plan.policyCount);

        client.exec(QStringLiteral("UPDATE Main SET Fee=-1 WHERE PID=?1"), {plan.plan.id});
        const long long runBefore = client.statementsRun() + product.statementsRun();
        const long long preparedBefore = client.statementsPrepared() + product.db().statementsPrepared();
        LoadContract(session);
        const long long statements = client.statementsRun() + product.statementsRun() - runBefore;
        const long long prepared = client.statementsPrepared() + product.db().statementsPrepared() - preparedBefore;

        // A plan that is already stored clean needs no write; one whose rows changed (a
        // premium placeholder, an edited base value) is written back in one transaction.
        const auto median = [&](bool changeFirst) {
            std::vector<double> millis;
            for (int run = 0; run < 31; ++run) {
                if (changeFirst)
                    client.exec(QStringLiteral("UPDATE Main SET Fee=-1 WHERE PID=?1"), {plan.plan.id});
                QElapsedTimer timer;
                timer.start();
                LoadContract(session);
                millis.push_back(timer.nsecsElapsed() / 1e6);
            }
            std::sort(millis.begin(), millis.end());
            return millis[millis.size() / 2];
        };
        print("clients.loadcontract.policies", plan.policyCount);
        print("clients.loadcontract.riders", plan.policyCount * plan.policies[1].riderCount);
        print("clients.loadcontract.median_ms", median(false));
        print("clients.loadcontract.writeback.median_ms", median(true));
        print("clients.loadcontract.statements", double(statements));
        print("clients.loadcontract.statements_prepared", double(prepared));
    }
    ShutdownCleanup();
}

} // namespace ance::bench
