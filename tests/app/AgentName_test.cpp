// Before a client document: the agent is asked once for a missing name and may go on without.
#include "app/AgentName.h"
#include "app/Environment.h"
#include "app/Profile.h"
#include "core/Sqlite.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace ance::test {
namespace {

// The return value tells whether the question was put, not how it was answered: "go on" gives true
// with no call to fill in. A name of blanks counts as missing.
TEST(AgentNameBeforeDocument, AsksOnceOnlyWithoutANameAndFillsInOnRequest)
{
    struct Case {
        const char* name;
        QString stored;
        bool answerFillIn;
        bool asked;
        bool filledIn;
    } cases[] = {
        {"named agent", QStringLiteral("王芳"), true, false, false},
        {"no name, fill in", QString(), true, true, true},
        {"no name, go on", QString(), false, true, false},
        {"blank name", QStringLiteral("  "), false, true, false},
    };
    for (const Case& c : cases) {
        // A new home for each case keeps the name stored by one case out of the next.
        StartedHome home;
        Db db(appState().databases.client);
        SetAgentIdentity(db, c.stored, QString(), QString());
        QStringList questions;
        int fillIns = 0;
        const bool asked = askForAgentNameBeforeDocument(
            db,
            [&](const QString& question) {
                questions << question;
                return c.answerFillIn;
            },
            [&] { ++fillIns; });
        EXPECT_EQ(asked, c.asked) << c.name;
        EXPECT_EQ(questions, c.asked ? QStringList{QStringLiteral("尚未填写代理人姓名，方案书上将没有您的名字。现在填写吗？")} : QStringList())
            << c.name;
        EXPECT_EQ(fillIns, c.filledIn ? 1 : 0) << c.name;
    }
}

} // namespace
} // namespace ance::test
