// The needs-analysis report on small families whose figures are worked out by hand, and the
// coverage bar's rules.
#include "analysis/NeedsReport.h"

#include <gtest/gtest.h>

namespace ance::test {
namespace {

// Checks computeNeedsReport, goalYearlyCost and coverageBar against figures that can be reworked
// by hand. member and goal build the inputs, couple assembles them into a family that several
// tests share or alter in one place, and rowOf finds a person's row in one section of the finished
// report. The expected numbers hang together: changing one value in couple can move the outgoings,
// balance, premium and needs asserted further down, so rework them as a set.
ReportMember member(const QString& name, int age, bool minor, std::initializer_list<std::pair<int, double>> values)
{
    ReportMember m{name, age, {}};
    m.inputs.p[0] = minor ? 1 : 0;
    // Runs after p[0] is set, so a pair with index 0 would override minor. Slots not listed keep
    // their defaults.
    for (const auto& [index, value] : values)
        m.inputs.p[size_t(index)] = value;
    return m;
}

// With byYear the total is paid in yearly instalments; without it, the total falls due once and is
// saved up for at the return rate. insured is a separate amount that counts towards the life
// insurance need, not the yearly cost.
Goal goal(const QString& title, int years, double total, bool byYear, double insured = 0)
{
    Goal g;
    g.title = title;
    g.years = years;
    g.total = total;
    g.byYear = byYear;
    g.insured = insured;
    return g;
}

// A couple and a child: income 150,000 and 50,000, an education goal of 100,000 in 10 years
// paid once (7,950 a year at 5 %), family expenses 6,000, personality 中庸型 (k = 0.8).
ReportInputs couple()
{
    ReportInputs in;
    in.family.yearlyExpenses = 6000;
    in.family.personality = 1;
    in.family.returnRate = 5;
    in.members << member("张伟", 35, false,
                         {{1, 30000}, {2, 46}, {3, 500000}, {4, 5000}, {5, 200}, {6, 50}, {7, 100}, {9, 300000}, {11, 100000},
                          {13, 150000}, {14, 60}, {15, 100000}, {16, 20000}});
    // She has no p[5], p[15] or p[16], which gives the tests an adult without a hospital need and
    // without pension provision.
    in.members << member("李娜", 33, false, {{1, 25000}, {2, 52}, {4, 3000}, {13, 50000}, {14, 55}});
    in.members << member("张小明", 6, true, {{1, 20000}, {2, 14}, {5, 100}, {9, 200000}});
    in.goals << goal("子女教育基金", 10, 100000, false, 100000);
    return in;
}

// Returns the first row with that name, or nullptr when the member has none in the section. The
// pointer refers into report, so the report must outlive it.
const ReportRow* rowOf(const NeedsReport& report, int section, const QString& name)
{
    for (const ReportRow& row : report.sections[size_t(section)])
        if (row.member == name)
            return &row;
    return nullptr;
}

TEST(NeedsReport, GoalCostPaidOnceOrByYear)
{
    struct Case {
        int years;
        double total;
        bool byYear;
        double rate;
        double cost;
    };
    const Case cases[] = {
        {10, 100000, false, 0.0, 10000},   // r = 0: the total spread evenly
        {10, 100000, false, 0.05, 7950},   // 100,000 × 0.05 / (1.05^10 − 1) = 7,950.46
        {10, 100000, true, 0.05, 10000},   // instalments ignore the rate
        {3, 100000, true, 0.0, 33333},     // rounded to whole yuan
        {4, 10, true, 0.0, 2},             // 2.5 rounds to even
    };
    for (const Case& c : cases) {
        const auto cost = goalYearlyCost(goal("x", c.years, c.total, c.byYear), c.rate);
        ASSERT_TRUE(cost);
        EXPECT_DOUBLE_EQ(*cost, c.cost) << c.years << " " << c.rate;
    }
    // Zero years leaves nothing to divide by, so the result is an empty optional rather than a
    // cost of 0.
    EXPECT_FALSE(goalYearlyCost(goal("x", 0, 1000, true), 0.05));
}

TEST(NeedsReport, FamilyFiguresAndSections)
{
    const NeedsReport report = computeNeedsReport(couple());
    EXPECT_DOUBLE_EQ(report.goalCosts, 7950);
    // Goal cost, family expenses, then p[1] + p[4] for each adult (30,000 + 5,000 and 25,000 +
    // 3,000) and the child's 20,000: 96,950 in all.
    EXPECT_DOUBLE_EQ(report.outgoings, 7950 + 6000 + 35000 + 28000 + 20000);
    EXPECT_DOUBLE_EQ(report.income, 200000);
    // 200,000 − 96,950. The two limits in the premium below come from here: 10 % of the income and
    // 30 % of this balance.
    EXPECT_DOUBLE_EQ(report.balance, 103050);
    EXPECT_DOUBLE_EQ(report.factor, 0.8);
    EXPECT_DOUBLE_EQ(report.premium, 16000);  // 0.8 × min(20,000, 30,915)
    EXPECT_DOUBLE_EQ(report.existingPremium, 8000);
    const auto& family = report.sections[kFamilySection];
    ASSERT_EQ(family.size(), 2);
    EXPECT_EQ(family[0].caption, "年可支配余额：103050.00元");
    EXPECT_EQ(family[1].caption, "推荐保费数额：16000.00元");
    // The bar sets the premiums already paid against the recommended one: 8,000 / 16,000.
    EXPECT_EQ(family[1].bar().text, "50.0%");

    // Life: N = 100,000 insured + 14 × 20,000 for the child; each adult's share is capped at 0.1.
    const ReportRow* husband = rowOf(report, kLifeSection, "张伟");
    ASSERT_TRUE(husband);
    // 25 is the 60 in p[14] less his age of 35, and 115,000 is his income of 150,000 less his own
    // outgoings of 35,000.
    EXPECT_EQ(husband->caption, "张伟 的一般寿险需求：920000.00元");  // min(25, 8) × 115,000
    EXPECT_DOUBLE_EQ(husband->have, 500000);
    EXPECT_DOUBLE_EQ(rowOf(report, kLifeSection, "李娜")->need, 176000);  // min(22, 8) × 22,000

    EXPECT_EQ(rowOf(report, kHealthSection, "张伟")->caption, "张伟 的住院每日费用需求：200.00元");
    // p[6] and p[7] add up to the existing cover: (50 + 100) / 200.
    EXPECT_EQ(rowOf(report, kHealthSection, "张伟")->bar().text, "75.0%");
    // A need of 0 has no percentage to show, so the bar says there is none.
    EXPECT_EQ(rowOf(report, kHealthSection, "李娜")->bar().text, "(无)");
    EXPECT_EQ(rowOf(report, kIllnessSection, "张伟")->caption, "张伟 的重大疾病保障需求：300000.00元");
    EXPECT_EQ(rowOf(report, kIllnessSection, "张伟")->bar().text, "33.3%");

    // Pension: 21 retired years for him (46 − 25), 30 for her (52 − 22).
    const ReportRow* pension = rowOf(report, kPensionSection, "张伟");
    // The caption shows the shortfall, 630,000 − 520,000, while have and need keep the two sides.
    EXPECT_EQ(pension->caption, "张伟 的养老保障需求：110000.00元");
    // The lump sum in p[15] plus p[16] for each retired year: 100,000 + 21 × 20,000. The need
    // below is 21 × 30,000, from p[1].
    EXPECT_DOUBLE_EQ(pension->have, 520000);
    EXPECT_DOUBLE_EQ(pension->need, 630000);
    // 30 × 25,000, with no provision to subtract.
    EXPECT_DOUBLE_EQ(rowOf(report, kPensionSection, "李娜")->amount, 750000);
}

TEST(NeedsReport, MinorsHaveOnlyHealthAndIllnessRows)
{
    const NeedsReport report = computeNeedsReport(couple());
    EXPECT_FALSE(rowOf(report, kLifeSection, "张小明"));
    EXPECT_FALSE(rowOf(report, kPensionSection, "张小明"));
    EXPECT_TRUE(rowOf(report, kHealthSection, "张小明"));
    EXPECT_TRUE(rowOf(report, kIllnessSection, "张小明"));
    // Rows follow the member order.
    EXPECT_EQ(report.sections[kHealthSection][2].member, "张小明");
    EXPECT_EQ(report.sections[kLifeSection].size(), 2);
}

TEST(NeedsReport, ZeroRateGoalCostsTheTotalOverTheYears)
{
    ReportInputs in = couple();
    in.family.returnRate = 0;
    // 100,000 / 10. At a rate of 0 the savings formula would divide 0 by 0, so this checks that
    // the even spread is used through the whole report too.
    EXPECT_DOUBLE_EQ(computeNeedsReport(in).goalCosts, 10000);
}

TEST(NeedsReport, OutgoingsAboveIncomeGiveNegativeBalanceAndNoPremium)
{
    ReportInputs in;
    in.family.personality = 2;
    in.members << member("王芳", 40, false, {{1, 40000}, {13, 30000}, {14, 55}});
    const NeedsReport report = computeNeedsReport(in);
    EXPECT_DOUBLE_EQ(report.balance, -10000);
    EXPECT_EQ(report.sections[kFamilySection][0].caption, "年可支配余额：-10000.00元");
    const CoverageBar first = report.sections[kFamilySection][0].bar();
    EXPECT_EQ(first.kind, CoverageBar::Kind::Red);
    // A negative balance still draws a full-width bar; the colour carries the warning.
    EXPECT_DOUBLE_EQ(first.widthUnits, 100);
    EXPECT_DOUBLE_EQ(report.premium, 0);
    EXPECT_EQ(report.sections[kFamilySection][1].bar().text, "(无)");
}

TEST(NeedsReport, NoIncomeGivesEveryAdultAShareOfZero)
{
    // Large fixed needs (a goal to insure, a child's living costs) would make the share count.
    ReportInputs in;
    in.family.yearlyExpenses = 10000;
    in.members << member("赵刚", 45, false, {{1, 1000}, {2, 30}, {14, 60}});
    in.members << member("赵小丽", 10, true, {{1, 20000}, {2, 10}});
    in.goals << goal("购房、购车计划", 5, 500000, true, 500000);
    const NeedsReport report = computeNeedsReport(in);
    EXPECT_DOUBLE_EQ(report.income, 0);
    // With an income of 0, his part of the family's income would be 0 / 0. The need has to come
    // out as exactly 0, although 500,000 for the goal and 10 × 20,000 for the child are there to
    // be shared out.
    EXPECT_DOUBLE_EQ(rowOf(report, kLifeSection, "赵刚")->need, 0);
    EXPECT_EQ(rowOf(report, kLifeSection, "赵刚")->bar().text, "(无)");
}

TEST(NeedsReport, AdultAndMinorFollowTheStoredChoiceNotTheAge)
{
    ReportInputs in = couple();
    // He stays 6 years old, so only the stored flag can bring the two extra rows.
    in.members[2].inputs.p[0] = 0;  // the child marked as an adult
    const NeedsReport report = computeNeedsReport(in);
    EXPECT_TRUE(rowOf(report, kLifeSection, "张小明"));
    EXPECT_TRUE(rowOf(report, kPensionSection, "张小明"));
}

TEST(NeedsReport, AGoalOfZeroYearsIsSkippedAndTheRestComputed)
{
    ReportInputs in = couple();
    in.goals << goal("坏目标", 0, 50000, true, 0);
    const NeedsReport report = computeNeedsReport(in);
    EXPECT_EQ(report.skipped, QStringList{"坏目标"});
    // The same cost as for couple alone: the bad goal is reported by title and adds nothing.
    EXPECT_DOUBLE_EQ(report.goalCosts, 7950);
}

TEST(CoverageBar, Rules)
{
    struct Case {
        double have;
        double need;
        CoverageBar::Kind kind;
        double width;
        QString text;
        QString gap;
    };
    // The cases sit on the borders between the kinds: a need of 0 or less gives no bar, exactly
    // 100 % is still blue, and anything above turns red with the width held at 100. Negative cover
    // widens the gap: 100 − (−20) = 120.
    const Case cases[] = {
        {5, 0, CoverageBar::Kind::None, 0, "(无)", ""},
        {5, -1, CoverageBar::Kind::None, 0, "(无)", ""},
        {150, 100, CoverageBar::Kind::Red, 100, "150.0%", ""},
        {-20, 100, CoverageBar::Kind::Yellow, 100, "-20.0%", "尚缺保障 120元"},
        {25, 100, CoverageBar::Kind::Blue, 25, "25.0%", "尚缺保障 75元"},
        {100, 100, CoverageBar::Kind::Blue, 100, "100.0%", ""},
        {0, 300, CoverageBar::Kind::Blue, 0, "0.0%", "尚缺保障 300元"},
        {80000, 400000, CoverageBar::Kind::Blue, 20, "20.0%", "尚缺保障 320,000元"},
    };
    for (const Case& c : cases) {
        const CoverageBar bar = coverageBar(c.have, c.need);
        EXPECT_EQ(bar.kind, c.kind) << c.have << "/" << c.need;
        EXPECT_DOUBLE_EQ(bar.widthUnits, c.width) << c.have << "/" << c.need;
        EXPECT_EQ(bar.text, c.text);
        EXPECT_EQ(bar.gap, c.gap);
    }
}

} // namespace
} // namespace ance::test
