/*
 * Gives the benchmarks their common ground: a program started in an empty home, a known plan
 * stored in its client database, and figures printed in one form. A caller starts the home first,
 * opens a session on its databases, then has the plan stored through that session. Family, member
 * and plan are made by the program's own operations, while policies and riders are inserted
 * directly by SQL.
 */
#include "Bench.h"

#include "app/Startup.h"
#include "clients/Families.h"
#include "clients/Plans.h"
#include "core/Prompter.h"
#include "core/RecordId.h"
#include "core/Sqlite.h"
#include "product/EmbeddedBooks.h"

#include <QDate>
#include <QTemporaryDir>

#include <cstdio>

namespace ance::bench {

void printFigure(const QString& name, double value)
{
    std::printf("%s: %.3f\n", qPrintable(name), value);
    // Flushed at once, so figures already measured are out even if a later step crashes.
    std::fflush(stdout);
}

bool startFreshHome(const QTemporaryDir& folder, ScriptedPrompter& prompter, const char* bench)
{
    StartupOptions options;
    options.home = folder.filePath(QStringLiteral("home"));
    options.today = QDate(2026, 12, 15);
    if (InitApplication(prompter, options, embeddedBooks()))
        return true;
    std::fprintf(stderr, "%s: start-up failed\n", bench);
    return false;
}

void storeKnzsPlan(ClientSession& session, ScriptedPrompter& prompter, const QStringList& riders, int perPolicy)
{
    prompter.answer(QStringLiteral("基准家庭"));
    NewFamily(prompter, session);
    MemberFields man{QStringLiteral("张伟"), true, false, QDate(), 30, 1};
    saveMember(prompter, session, 1, man);
    prompter.answer(QStringLiteral("基准方案"));
    NewProject(prompter, session);
    const int person = session.plan.persons[1].id;
    Transaction transaction(session.db);
    for (int i = 0; i < kMaxPolicies; ++i) {
        const int id = int(NewRecordId(session.db, QStringLiteral("Main")));
        session.db.exec(QStringLiteral("INSERT INTO Main VALUES (?1,?2,?3,?4,'KNZS','20年缴','',?5,0,'',NULL)"),
                        {id, session.plan.plan.id, person, person, 10 + i});
        // k wraps round the list: with six riders, k = 6 takes the first again. The list must not
        // be empty when perPolicy is above 0.
        for (int k = 0; k < perPolicy; ++k)
            session.db.exec(QStringLiteral("INSERT INTO Attachment VALUES (?1,?2,?3,'一年期','',1,0,'')"),
                            {int(NewRecordId(session.db, QStringLiteral("Attachment"))), id, riders[k % riders.size()]});
    }
    transaction.commit();
}

} // namespace ance::bench
