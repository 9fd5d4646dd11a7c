// The engine core: plan tables, merge with premium carry-forward, dispatch order, scenario
// rates, bad input.
#include "EngineFixture.h"

#include "engine/SharedRules.h"

#include <gtest/gtest.h>

namespace ance::test {
namespace {

// SMLY needs no rate rows: cumPremium and cover SA only.
TEST(MergeProductTable, CarriesShortPolicyPremiumWhateverTheOrder)
{
    RateBook book;
    // Both orders must give the same sums. In one the longer product arrives on 20 finished rows,
    // in the other the shorter one arrives on 30.
    for (const bool shortFirst : {true, false}) {
        PlanBuilder b;
        const int me = b.person(QStringLiteral("张三"), 30);
        if (shortFirst) {
            b.policy(me, QStringLiteral("SMLY"), 10, 20, 1, 1000, 1000);
            b.policy(me, QStringLiteral("SMLY"), 30, 30, 1, 1000, 500);
        } else {
            b.policy(me, QStringLiteral("SMLY"), 30, 30, 1, 1000, 500);
            b.policy(me, QStringLiteral("SMLY"), 10, 20, 1, 1000, 1000);
        }
        const Illustrated r = illustrate(b.plan, book.db());
        SCOPED_TRACE(shortFirst ? "20-year policy first" : "30-year policy first");
        ASSERT_EQ(r.tables.basic.yearCount(), 30);
        EXPECT_EQ(r.basic(10, basic::cumPremium), 10000 + 5000);
        EXPECT_EQ(r.basic(20, basic::cumPremium), 10000 + 10000);
        // The 20-year policy has no rows of its own past year 20, so its 10000 must be carried
        // into the later ones: year 25 shows 10000 + 12500 = 22500.
        for (int year : {21, 25, 30})
            EXPECT_EQ(r.basic(year, basic::cumPremium), 10000 + 500 * year) << "year " << year;
        // Only the premium outlives the policy. Cover falls from 2000 to 1000 once the shorter
        // contract has ended.
        EXPECT_EQ(r.basic(21, basic::cover(me)), 1000);
        EXPECT_EQ(r.basic(20, basic::cover(me)), 2000);
        EXPECT_TRUE(r.problems.isEmpty());
    }
}

// A test calculator writing a dividend-kind table of `insureYears` rows with cumPremium 100 × y.
void premiumsOnlyDividend(Illustration& run)
{
    const int years = run.current.insureYears;
    if (!run.BeginProductTable(TableKind::Dividend, years))
        return;
    for (int y = 1; y <= years; ++y)
        run.productTable.set(y, dividend::cumPremium, 100.0 * y);
    // The merge takes the product table just filled, so it has to come last and with the same kind
    // and row count.
    run.MergeProductTable(TableKind::Dividend, years);
}

TEST(MergeProductTable, OtherKindsCarryTheSecondToLastRow)
{
    RateBook book;
    PlanBuilder b;
    const int me = b.person(QStringLiteral("张三"), 30);
    b.policy(me, QStringLiteral("X"), 3, 3, 1, 1, 1);
    b.policy(me, QStringLiteral("X"), 6, 6, 1, 1, 1);
    const Illustrated r = illustrate(b.plan, book.db(), 1, premiumsOnlyDividend);
    ASSERT_EQ(r.tables.dividend.yearCount(), 6);
    EXPECT_EQ(r.div(3, dividend::cumPremium), 300 + 300);
    EXPECT_EQ(r.div(4, dividend::cumPremium), 200 + 400); // row 2 of the 3-row product is carried
    EXPECT_EQ(r.div(6, dividend::cumPremium), 200 + 600);
    EXPECT_EQ(r.tables.basic.yearCount(), 0);
}

TEST(MergeProductTable, ProductWithNoYearsAddsNoRows)
{
    RateBook book;
    PlanBuilder b;
    const int me = b.person(QStringLiteral("张三"), 30);
    // A term of 0 and a negative one are both taken as no years: they give no rows and no problem
    // either.
    b.policy(me, QStringLiteral("SMLY"), 0, 0, 1, 1000, 100);
    b.policy(me, QStringLiteral("SMLY"), 5, -3, 1, 1000, 100);
    const Illustrated r = illustrate(b.plan, book.db());
    EXPECT_EQ(r.tables.basic.yearCount(), 0);
    EXPECT_TRUE(r.problems.isEmpty());
}

TEST(RunIllustration, IllustratesPoliciesThenTheirRidersInOrder)
{
    // Records (mainIndex, riderIndex, code) of every call.
    static QStringList calls;
    // The list is static and outlives the test body, so a repeated run in the same process would
    // otherwise start with the old calls.
    calls.clear();
    // The lambda captures nothing and reaches the list through its static storage. It records the
    // state it is called with and writes no table.
    const Calculator recorder = [](Illustration& run) {
        calls << QStringLiteral("%1.%2 %3 ins%4 pay%5")
                     .arg(run.state.mainIndex)
                     .arg(run.state.riderIndex)
                     .arg(run.current.productCode)
                     .arg(run.current.insuredId)
                     .arg(run.current.payYears);
    };
    RateBook book;
    PlanBuilder b;
    const int me = b.person(QStringLiteral("张三"), 30);
    const int child = b.person(QStringLiteral("张小"), 5);
    const int first = b.policy(me, QStringLiteral("A"), 10, 20, 1, 1, 1);
    // R1 gets a payment term of its own; R2 keeps what the builder gives it, which the expected
    // list shows as pay1.
    b.rider(first, QStringLiteral("R1"), 1, 1, 1).payYears = 7;
    b.rider(first, QStringLiteral("R2"), 1, 1, 1);
    b.policy(child, QStringLiteral("B"), 5, 20, 1, 1, 1);
    illustrate(b.plan, book.db(), 1, recorder);
    // Each policy comes as rider 0, followed by its riders, before the next policy starts. The ids
    // 101 and 102 belong to the two persons in the order they were added.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("1.0 A ins101 pay10"), QStringLiteral("1.1 R1 ins101 pay7"),
                                  QStringLiteral("1.2 R2 ins101 pay1"), QStringLiteral("2.0 B ins102 pay5")}));
}

TEST(RunIllustration, BadItemsContributeNothingAndTheOthersStillCount)
{
    RateBook book;
    PlanBuilder b;
    const int me = b.person(QStringLiteral("张三"), 30);
    // The first two items are dropped without a message, the next two each leave one problem, and
    // the last is the only one that fills rows.
    b.policy(me, QStringLiteral("None"), 10, 20, 1, 1000, 100);
    b.policy(me, QStringLiteral("CPIC1"), 10, 20, 1, 1000, 100); // unknown to China Life
    b.policy(me, QStringLiteral("SMLY"), 10, 20, 1, 1000, 0);     // no stored premium
    const int stranger = b.policy(me, QStringLiteral("SMLY"), 10, 20, 1, 1000, 100);
    b.at(stranger).insuredId = 999;
    b.policy(me, QStringLiteral("SMLY"), 10, 10, 1, 1000, 100);
    const Illustrated r = illustrate(b.plan, book.db());
    // The rejected items all run 20 years, so 10 rows show that none of them reached the merge.
    ASSERT_EQ(r.tables.basic.yearCount(), 10);
    EXPECT_EQ(r.basic(10, basic::cumPremium), 1000);
    EXPECT_EQ(r.basic(10, basic::cover(me)), 1000);
    ASSERT_EQ(r.problems.size(), 2);
    EXPECT_EQ(r.problems[0], QStringLiteral("险种「SMLY」(SMLY)没有保费，未列入利益演示。"));
    EXPECT_EQ(r.problems[1], QStringLiteral("险种「SMLY」(SMLY)的被保险人不在本家庭中，未列入利益演示。"));
}

TEST(RunIllustration, InsurerChosenByFullName)
{
    RateBook book;
    PlanBuilder b;
    const int me = b.person(QStringLiteral("张三"), 30);
    b.policy(me, QStringLiteral("SMLY"), 10, 10, 1, 1000, 100);
    const struct {
        QString company;
        int years;
    } cases[] = {
        {QStringLiteral("中国人寿保险股份有限公司"), 10},
        {QStringLiteral("中国太平洋人寿保险股份有限公司"), 0},
        {QStringLiteral("中国平安人寿保险股份有限公司"), 0},
        {QStringLiteral("某某保险"), 0},
    };
    for (const auto& c : cases) {
        // Runs add to the tables they are given, so each company starts from empty ones.
        PlanTables tables = emptyPlanTables(b.plan);
        const ScenarioRates rates = ScenarioRates::forModel(1);
        // Among these four names only the first insurer knows the code SMLY, so the others, the
        // made-up one included, leave the table without rows.
        RunIllustration(b.plan, book.db(), rates, c.company, tables);
        EXPECT_EQ(tables.basic.yearCount(), c.years) << c.company.toStdString();
    }
}

TEST(PlanTables, TitlesFollowTheFamily)
{
    PlanBuilder b;
    b.person(QStringLiteral("张三"), 30);
    b.person(QStringLiteral("李四"), 28, false);
    const PlanTables t = emptyPlanTables(b.plan);
    EXPECT_EQ(t.basic.titles(), (QStringList{"保单周年", "生存给付", "保费累积", "现金价值", "张三保障", "李四保障"}));
    EXPECT_EQ(t.dividend.columnCount(), 9);
    EXPECT_EQ(t.universal.columnCount(), 6);
    EXPECT_EQ(t.unitLinked.columnCount(), 8);
    EXPECT_EQ(t.dividend.titles()[3], QStringLiteral("当年红利[高]"));
    EXPECT_EQ(t.universal.titles()[1], QStringLiteral("保费累计"));
}

TEST(ScenarioRates, ModelZeroIsTheInsurersBaseAnyOtherValueTheRegulators)
{
    const struct {
        QString stored;
        float high;
    } cases[] = {{"0", 0.04f}, {"1", 0.07f}, {"2", 0.07f}, {"", 0.07f}, {"x", 0.07f}, {" 0 ", 0.04f}};
    // The setting is text: surrounding blanks are ignored, and an empty or unreadable value
    // behaves like model 1 rather than model 0.
    for (const auto& c : cases) {
        const ScenarioRates rates = ScenarioRates::forSetting(c.stored);
        EXPECT_FLOAT_EQ(rates.dividendRate[kScenarioHigh], c.high) << c.stored.toStdString();
        // The low interest is a growth factor, 1.03, for every stored value, whereas dividendRate
        // holds a plain fraction such as 0.07.
        EXPECT_FLOAT_EQ(rates.dividendInterest[kScenarioLow], 1.03f);
    }
    EXPECT_FLOAT_EQ(ScenarioRates::forModel(0).unitLinkedReturn[kScenarioMid], 1.03f);
    EXPECT_FLOAT_EQ(ScenarioRates::forModel(1).universalCredit[kScenarioHigh], 1.06f);
}

TEST(SharedRules, PremiumsAddUpToTheJiaoAndCashValuesRoundToWholeYuanHalvesToEven)
{
    // The running total lives in the state, so the calls below build on each other: two payments
    // of 100.5 make 201.0, year 3 adds none, and addPremium starts from there.
    IllustrationState state;
    EXPECT_DOUBLE_EQ(accumulatePremium(state, 1, 2, 100.5), 100.5);
    EXPECT_DOUBLE_EQ(accumulatePremium(state, 2, 2, 100.5), 201.0);
    EXPECT_DOUBLE_EQ(accumulatePremium(state, 3, 2, 100.5), 201.0); // past the payment term
    EXPECT_DOUBLE_EQ(addPremium(state, 1.65), 202.6);               // paid as 1.6: halves to even
    // 0.25 × 10 = 2.5 goes down to 2 while 0.35 × 10 = 3.5 goes up to 4, both to the even
    // neighbour.
    EXPECT_EQ(cashValueOf(0.25, 10), 2);
    EXPECT_EQ(cashValueOf(0.35, 10), 4);
    EXPECT_EQ(cashValueOf(1.234, 1000), 1234);
}

// Twenty years of 721.4 (a single-precision premium, as priced) are 14,428.0. Rounding the
// running total to whole yuan every year showed 14,420: eight yuan the client did pay.
TEST(SharedRules, TwentyYearsOfPremiumsLoseNothingToRounding)
{
    IllustrationState state;
    double cum = 0;
    for (int y = 1; y <= 25; ++y)
        cum = accumulatePremium(state, y, 20, double(float(721.4)));
    // float(721.4) widened to double is slightly off 721.4, so each payment must be brought to the
    // jiao before it is added; 20 × 721.4 = 14428.0.
    EXPECT_DOUBLE_EQ(cum, 14428.0);
}

} // namespace
} // namespace ance::test
