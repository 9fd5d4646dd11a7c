/*
 * Adds portfolio templates to an open plan and checks how many policies result, whom they insure
 * and whether they are priced. A test creates a family, then usually a plan, and hands
 * addPortfolios a list of requests: portfolio name, variant, insured and holder. Afterwards it
 * reads the fixture's plan object, whose policies and riders are numbered from 1, and counts rows
 * through SQL. The two broad pricing tests take their expected counts from the templates
 * themselves, while the others use fixed numbers. The last tests cover the limit of fifteen
 * policies, missing templates and the case of no open plan.
 */
#include "AnalystFixture.h"

#include "analysis/Portfolio.h"
#include "analysis/Questionnaire.h"

namespace ance::test {
namespace {

class PortfolioTest : public AnalystFixture {
protected:
    // Member ids of one family, used as insured and holder in the requests.
    struct Family {
        int man = 0;
        int woman = 0;
        int child = 0;
    };

    Family family(const QString& name, int manAge, int womanAge, int childAge)
    {
        makeFamily(name);
        Family f;
        f.man = addMember(name + QStringLiteral("父"), true, manAge);
        f.woman = addMember(name + QStringLiteral("母"), false, womanAge);
        f.child = addMember(name + QStringLiteral("子"), true, childAge);
        return f;
    }

    // Counts the policies a template brings by reading it from the analysis database, so the
    // expected totals follow the stored templates instead of repeating them here. Riders are not
    // part of this count, which is compared with plan.policyCount.
    int templatePolicies(const QString& name, int variant)
    {
        return int(readTemplate(*analysis, findTemplate(*analysis, name, variant)).size());
    }

    // Every stored item of the open plan is used and priced.
    void expectAllPriced(const QString& what)
    {
        // An item set aside is missing from the policies and riders checked below, so it has to be
        // failed here. ADD_FAILURE does not stop the test, so one run lists each item with its
        // reason.
        for (const SetAsideItem& item : plan.setAside)
            ADD_FAILURE() << what.toStdString() << ": " << item.productCode.toStdString() << " "
                          << item.optionTitle.toStdString() << " set aside: " << item.reason.toStdString();
        for (int i = 1; i <= plan.policyCount; ++i) {
            EXPECT_GT(plan.policies[i].premium, 0) << what.toStdString() << " " << plan.policies[i].productCode.toStdString();
            for (int k = 1; k <= plan.policies[i].riderCount; ++k)
                EXPECT_GT(plan.riders[i][k].premium, 0)
                    << what.toStdString() << " " << plan.riders[i][k].productCode.toStdString();
        }
        // These counts cover the whole tables, so in a test that makes several plans the earlier
        // ones are checked again. A negative fee fails here; the open plan above is held to the
        // stricter rule of more than zero.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Main WHERE Fee < 0")), 0) << what.toStdString();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Attachment WHERE Fee < 0")), 0) << what.toStdString();
    }
};

// Each quick plan goes to a family of its life-cycle stage: the first row is the husband, the
// second the wife, the third a child (a grandchild for the retired).
TEST_F(PortfolioTest, EveryQuickPlanVariantPricesForAFamilyOfItsStage)
{
    struct Stage {
        int man, woman, child;
    };
    // Indexed by cell.column, so the order must match the columns of the quick plan grid and a new
    // column needs a row here.
    const Stage stages[] = {{28, 26, 3}, {30, 28, 1}, {34, 32, 5}, {45, 42, 14}, {58, 55, 8}};
    const QVector<QuickPlanCell> cells = quickPlanCells();
    ASSERT_EQ(cells.size(), 23);
    for (const QuickPlanCell& cell : cells) {
        const Stage& s = stages[cell.column];
        const Family f = family(cell.name, s.man, s.woman, s.child);
        // A new plan for each cell starts again at zero policies; otherwise policyCount would
        // carry over and no longer equal expected.
        makePlan(cell.name);
        const PortfolioResult result = addPortfolios(*analysis, *session,
                                                     {{cell.name, quickVariant(0), f.man, f.man},
                                                      {cell.name, quickVariant(1), f.woman, f.man},
                                                      {cell.name, quickVariant(2), f.child, f.man}});
        EXPECT_TRUE(result.missing.isEmpty()) << cell.name.toStdString();
        EXPECT_EQ(result.leftOut, 0);
        // The third request is made with quickVariant(2), yet its template is counted as variant
        // 4: the variants run 1, 2, 4 and there is no 3.
        const int expected = templatePolicies(cell.name, 1) + templatePolicies(cell.name, 2) + templatePolicies(cell.name, 4);
        EXPECT_EQ(result.added, expected) << cell.name.toStdString();
        EXPECT_EQ(plan.policyCount, expected) << cell.name.toStdString();
        expectAllPriced(cell.name);
    }
}

TEST_F(PortfolioTest, EveryPortfolioPricesForTheRespondentOrTheChild)
{
    const Family f = family(QStringLiteral("组合"), 35, 33, 5);
    makePlan();
    QVector<PortfolioRequest> requests;
    int expected = 0;
    for (const QString& name : portfolioNames()) {
        // Portfolios with 少儿 in their name insure the child; the others insure the man, who is
        // also the holder throughout.
        const int insured = name.contains(QStringLiteral("少儿")) ? f.child : f.man;
        requests.append({name, 0, insured, f.man});
        // Plain portfolios are stored as variant 0, unlike the quick plans, which start at 1.
        expected += templatePolicies(name, 0);
    }
    const PortfolioResult result = addPortfolios(*analysis, *session, requests);
    EXPECT_TRUE(result.missing.isEmpty());
    EXPECT_EQ(result.added, expected);
    // All requests go into one plan, so this holds only while the templates together bring no more
    // than fifteen policies.
    EXPECT_EQ(plan.policyCount, expected);
    expectAllPriced(QStringLiteral("portfolios"));
}

TEST_F(PortfolioTest, VariantsFollowTheInsuredRows)
{
    EXPECT_EQ(quickVariant(0), 1);
    EXPECT_EQ(quickVariant(1), 2);
    EXPECT_EQ(quickVariant(3), 4);
    EXPECT_EQ(quickVariant(7), 4);
    // 呵护未来B: the mortgage cover for the first row, the women's cover for the second.
    const Family f = family(QStringLiteral("房贷"), 30, 28, 2);
    makePlan();
    addPortfolios(*analysis, *session,
                  {{QStringLiteral("呵护未来B"), 1, f.man, f.man}, {QStringLiteral("呵护未来B"), 2, f.woman, f.man}});
    QStringList seen;
    for (int i = 1; i <= plan.policyCount; ++i)
        seen << plan.policies[i].productCode + u'@' + plan.personById(plan.policies[i].insuredId)->name;
    // Sorting makes the comparison independent of the order in which the policies were added.
    seen.sort();
    EXPECT_EQ(seen, (QStringList{"AJDQ@房贷母", "AJDQ@房贷父", "GASMA@房贷母", "KNDQ@房贷父"}));
}

TEST_F(PortfolioTest, AppendsToTheOpenPlanUpToFifteenPolicies)
{
    const Family f = family(QStringLiteral("满额"), 35, 33, 5);
    makePlan();
    addPortfolios(*analysis, *session, {{QStringLiteral("千禧理财"), 0, f.man, f.man}});
    ASSERT_EQ(plan.policyCount, 1);
    // Kept to prove at the end that the first policy's row survives the later additions.
    const int first = plan.policies[1].recordId;
    // Each call appends one policy, so 1 + 12 gives the 13 asserted below and leaves room for two.
    for (int i = 0; i < 12; ++i)
        addPortfolios(*analysis, *session, {{QStringLiteral("康宁定期"), 0, f.woman, f.man}});
    ASSERT_EQ(plan.policyCount, 13);
    // 潇洒人生A variant 1 brings two policies (both fit), 康宁终身 one more (left out).
    const PortfolioResult result = addPortfolios(
        *analysis, *session,
        {{QStringLiteral("潇洒人生A"), 1, f.man, f.man}, {QStringLiteral("康宁终身"), 0, f.man, f.man}});
    EXPECT_EQ(result.added, 2);
    EXPECT_EQ(result.leftOut, 1);
    EXPECT_EQ(plan.policyCount, 15);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Main WHERE ID=?1"), {first}), 1);
    EXPECT_EQ(result.notice(), QStringLiteral("一个方案最多只能有15份保单，还有1份保单未能加入方案。"));

    // Drops earlier messages, so the list below holds what this call reports and nothing else.
    prompter.clear();
    const PortfolioResult full = addPortfoliosAndTell(prompter, *analysis, *session, {{QStringLiteral("千禧理财"), 0, f.man, f.man}});
    EXPECT_EQ(full.added, 0);
    EXPECT_EQ(prompter.messages(), QStringList{QStringLiteral("一个方案最多只能有15份保单，还有1份保单未能加入方案。")});
    EXPECT_EQ(prompter.last().style, kStyleInfo);
}

TEST_F(PortfolioTest, MissingTemplatesAndVariantsAreReported)
{
    const Family f = family(QStringLiteral("缺失"), 35, 33, 5);
    makePlan();
    // Removes one variant and keeps the other, so that the first request still succeeds beside two
    // failing ones.
    analysis->exec(QStringLiteral("DELETE FROM TempProject WHERE Name='呵护未来A' AND SOrder=2"));
    prompter.clear();
    const PortfolioResult result = addPortfoliosAndTell(prompter, *analysis, *session,
                                                        {{QStringLiteral("呵护未来A"), 1, f.man, f.man},
                                                         {QStringLiteral("呵护未来A"), 2, f.woman, f.man},
                                                         {QStringLiteral("无此组合"), 0, f.man, f.man}});
    EXPECT_EQ(result.added, 1);
    // A missing variant is named with its number, while a request for variant 0 gives the name
    // alone.
    EXPECT_EQ(result.missing, (QStringList{QStringLiteral("“呵护未来A”（第2种）"), QStringLiteral("“无此组合”")}));
    EXPECT_EQ(prompter.messages(), QStringList{QStringLiteral("需求分析数据库中没有以下组合的模板，未能生成：\r\n"
                                                              "“呵护未来A”（第2种）、“无此组合”")});
    EXPECT_EQ(plan.policyCount, 1);
}

// The family exists but makePlan is not called; the request must then add nothing and leave Main
// empty.
TEST_F(PortfolioTest, NothingWithoutAnOpenPlan)
{
    const Family f = family(QStringLiteral("无方案"), 35, 33, 5);
    const PortfolioResult result = addPortfolios(*analysis, *session, {{QStringLiteral("千禧理财"), 0, f.man, f.man}});
    EXPECT_EQ(result.added, 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Main")), 0);
}

} // namespace
} // namespace ance::test
