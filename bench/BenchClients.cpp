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

// The six riders the book allows on KNZS, repeated up to 15 on each policy.
const QStringList kRiders = {QStringLiteral("FZYJT"), QStringLiteral("FZYYL"), QStringLiteral("FCNJ"),
                             QStringLiteral("FYWSH"), QStringLiteral("FYWYLCLIC"), QStringLiteral("FYWJT")};

} // namespace

void benchClients()
{
    QTemporaryDir folder;
    ScriptedPrompter prompter;
    if (!startFreshHome(folder, prompter, "benchClients"))
        return;
    {
        Db client(appState().databases.client);
        ProductDb product(appState().databases.product);
        LoadedPlan plan;
        ClientSession session{client, product, plan};
        storeKnzsPlan(session, prompter, kRiders, kMaxRiders);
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
        const auto timed = [&](bool changeFirst) {
            return medianMs(31, [&] { LoadContract(session); }, [&] {
                if (changeFirst)
                    client.exec(QStringLiteral("UPDATE Main SET Fee=-1 WHERE PID=?1"), {plan.plan.id});
            });
        };
        printFigure("clients.loadcontract.policies", plan.policyCount);
        printFigure("clients.loadcontract.riders", plan.policyCount * plan.policies[1].riderCount);
        printFigure("clients.loadcontract.median_ms", timed(false));
        printFigure("clients.loadcontract.writeback.median_ms", timed(true));
        printFigure("clients.loadcontract.statements", double(statements));
        printFigure("clients.loadcontract.statements_prepared", double(prepared));
    }
    ShutdownCleanup();
}

} // namespace ance::bench
