/*
 * Checks the daily proposal counter and the stored company and user rows through the program's own
 * functions, then counts table rows by SQL. Each test first starts a home of its own, because the
 * database paths are taken from appState() after that. Nothing carries over from one test to the
 * next.
 */
#include "app/Profile.h"
#include "app/Statistics.h"
#include "core/Sqlite.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace ance;

namespace {

TEST(ExportCountTest, TodayAndTotal)
{
    test::StartedHome home;
    ASSERT_TRUE(home.ok());
    const QString agent = appState().databases.agent;
    const QDate today(2026, 12, 15);
    EXPECT_EQ(ExportCount(agent, today), QStringLiteral("统计：当天0/所有0"));
    // Two calls for the same earlier day must raise one row to 2 instead of adding a second row;
    // with today's single call the total is 2 + 1 = 3.
    AddProposalCount(agent, today.addDays(-1));
    AddProposalCount(agent, today.addDays(-1));
    AddProposalCount(agent, today);
    EXPECT_EQ(ExportCount(agent, today), QStringLiteral("统计：当天1/所有3"));
    EXPECT_EQ(ExportCount(agent, today.addDays(1)), QStringLiteral("统计：当天0/所有3"));
    Db db(agent);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Count").toInt(), 2); // one row per day
}

TEST(ProfileTest, CompanyRowIsReplacedWholeAndEmptyNameTakesInsurer)
{
    test::StartedHome home;
    Db db(appState().databases.client);
    // A key such as “Bogus” must not stop the save, and the second save must leave a single row.
    SaveCompanyProfile(db, {{"Name", ""}, {"HotLine", "95500（客户热线）"}, {"Zip", "1000001234"}, {"Bogus", "x"}},
                       QStringLiteral("中国人寿保险股份有限公司"));
    SaveCompanyProfile(db, {{"Name", ""}, {"HotLine", "95500（客户热线）"}, {"Zip", "1000001234"}},
                       QStringLiteral("中国人寿保险股份有限公司"));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Company").toInt(), 1);
    const ProfileFields company = LoadCompanyProfile(db);
    EXPECT_EQ(company["Name"], QStringLiteral("中国人寿保险股份有限公司"));
    EXPECT_EQ(company["HotLine"], QStringLiteral("95500（客户热线）"));
    EXPECT_EQ(company["Zip"], QStringLiteral("100000")); // input limit 6
    EXPECT_EQ(company["Address"], QString());
}

TEST(ProfileTest, UserPageNeverChangesTheAgentsIdentity)
{
    test::StartedHome home;
    Db db(appState().databases.client);
    SetAgentIdentity(db, QStringLiteral("王芳"), "A123", "C456");
    // Name and ACode differ from the identity set above and must be ignored, while Cell and Title
    // from the same call are stored.
    SaveUserProfile(db, {{"Name", QStringLiteral("别人")}, {"ACode", "X"}, {"Cell", "13800000000"},
                         {"Title", QStringLiteral("高级业务经理")}});
    const ProfileFields user = LoadUserProfile(db);
    EXPECT_EQ(user["Name"], QStringLiteral("王芳"));
    EXPECT_EQ(user["ACode"], QStringLiteral("A123"));
    EXPECT_EQ(user["LCode"], QStringLiteral("C456"));
    EXPECT_EQ(user["Cell"], QStringLiteral("13800000000"));
    EXPECT_EQ(user["Title"], QStringLiteral("高级业务经理"));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM \"User\"").toInt(), 1);
}

} // namespace
