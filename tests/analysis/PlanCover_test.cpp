// The 已有 figures a family's plan carries into the needs analysis: what each item covers, whose
// figure it is, which plan is the latest, and that reading a plan stores nothing.
#include "AnalystFixture.h"

#include "analysis/PlanCover.h"
#include "clients/PlanFile.h"
#include "core/Rounding.h"

namespace ance::test {
namespace {

const QString kChinaLife = QStringLiteral("中国人寿保险股份有限公司");

// 张伟 insures himself with term life (100,000), a hospital allowance of 50 a day and accident
// cover (100,000 on accidental death only); he also pays for 李娜's women's cover (50,000 on
// death and on a women's illness). 张小明 has nothing.
const char* kFamilyPlan = R"({"family": "张家", "plan": "%1",
  "members": [{"name": "张伟", "sex": "男", "age": 35}, {"name": "李娜", "sex": "女", "age": 33},
              {"name": "张小明", "sex": "男", "age": 6}],
  "policies": [
    {"insured": "张伟", "holder": "张伟", "product": "KNDQ", "option": "20年缴", "base": %2,
     "riders": [{"product": "FZYJT", "option": "一年期", "base": 5},
                {"product": "FYWSH", "option": "一年期", "base": 100}]},
    {"insured": "李娜", "holder": "张伟", "product": "GASMA", "option": "20年缴", "base": 50}]})";

class PlanCoverTest : public AnalystFixture {
protected:
    void SetUp() override
    {
        AnalystFixture::SetUp();
        analyst = std::make_unique<AnalysisDb>(folder.file(QStringLiteral("analyst.db")));
    }

    // Stores the plan file (its family made on first use) and leaves the plan open.
    int load(const QString& planName, int termBase = 100)
    {
        QString error;
        const auto file = parsePlanFile(QString::fromUtf8(kFamilyPlan).arg(planName).arg(termBase).toUtf8(), &error);
        EXPECT_TRUE(file) << error.toStdString();
        if (!file)
            return 0;
        EXPECT_EQ(loadPlanFile(*session, *file), QString());
        return plan.plan.id;
    }

    int member(const QString& name) const
    {
        for (int i = 1; i <= plan.personCount; ++i)
            if (plan.persons[size_t(i)].name == name)
                return plan.persons[size_t(i)].id;
        return 0;
    }

    double premiumOf(const QString& code) const
    {
        for (int m = 1; m <= plan.policyCount; ++m) {
            if (plan.policies[size_t(m)].productCode == code)
                return plan.policies[size_t(m)].premium;
            for (int r = 1; r <= plan.policies[size_t(m)].riderCount; ++r)
                if (plan.riders[size_t(m)][size_t(r)].productCode == code)
                    return plan.riders[size_t(m)][size_t(r)].premium;
        }
        ADD_FAILURE() << "no item " << code.toStdString();
        return 0;
    }

    PlanCover cover(int planId)
    {
        const std::optional<PlanCover> c = planCover(*client, *product, plan, planId, kChinaLife);
        EXPECT_TRUE(c);
        return c.value_or(PlanCover());
    }

    // Everything stored about the family's plans, to see that reading changes none of it.
    QString storedPlans()
    {
        return client
            ->scalar(QStringLiteral("SELECT group_concat(x, '|') FROM (SELECT ID || ',' || Name || ',' || Date AS x FROM Project "
                                    "UNION ALL SELECT ID || ',' || eName || ',' || Fee || ',' || BF FROM Main "
                                    "UNION ALL SELECT ID || ',' || eName || ',' || Fee || ',' || BF FROM Attachment ORDER BY 1)"))
            .toString();
    }

    std::unique_ptr<AnalysisDb> analyst;
};

TEST_F(PlanCoverTest, EachMemberGetsTheCoverOfTheItemsOnHimAndThePremiumsHePays)
{
    const int planId = load(QStringLiteral("保障方案"));
    const PlanCover c = cover(planId);
    EXPECT_EQ(c.planName, QStringLiteral("保障方案"));
    EXPECT_TRUE(c.problems.isEmpty()) << c.problems.join(u'\n').toStdString();
    const double term = premiumOf("KNDQ"), allowance = premiumOf("FZYJT"), accident = premiumOf("FYWSH"),
                 women = premiumOf("GASMA");
    ASSERT_GT(term * allowance * accident * women, 0);

    struct Case {
        const char* member;
        int field;
        double expected;
    };
    const Case cases[] = {
        // Term life counts, the accident rider's death benefit does not.
        {"张伟", 3, 100000},
        // The holder pays all four premiums.
        {"张伟", 4, roundHalfEven(term + allowance + accident + women)},
        {"张伟", 7, 50},
        {"张伟", 8, roundHalfEven(allowance)},
        {"张伟", 11, 0},
        {"张伟", 12, 0},
        // The women's cover pays on death and on the illness.
        {"李娜", 3, 50000},
        {"李娜", 4, 0},
        {"李娜", 7, 0},
        {"李娜", 11, 50000},
        {"李娜", 12, roundHalfEven(women)},
        {"张小明", 3, 0},
        {"张小明", 4, 0},
        {"张小明", 11, 0},
    };
    for (const Case& k : cases)
        EXPECT_EQ(c.of(member(QString::fromUtf8(k.member))).p[size_t(k.field)], k.expected)
            << k.member << " P" << k.field;
    // Nothing but the six figures is filled.
    EXPECT_EQ(c.of(member(QStringLiteral("张伟"))).p[1], 0);
}

TEST_F(PlanCoverTest, ReadingAPlanStoresNothingAndKeepsTheLatestPlanTheLatest)
{
    const int older = load(QStringLiteral("方案一"), 100);
    const int newer = load(QStringLiteral("方案二"), 300);
    ASSERT_NE(older, newer);
    const QString before = storedPlans();
    EXPECT_EQ(cover(older).of(member(QStringLiteral("张伟"))).p[3], 100000);
    EXPECT_EQ(storedPlans(), before);
    const QVector<PlanChoice> plans = familyPlans(*client, plan.family.id);
    ASSERT_EQ(plans.size(), 2);
    EXPECT_EQ(plans[0].name, QStringLiteral("方案二"));
    EXPECT_EQ(plans[1].name, QStringLiteral("方案一"));
}

TEST_F(PlanCoverTest, APlanOfAnotherFamilyIsNotRead)
{
    load(QStringLiteral("保障方案"));
    const LoadedPlan zhang = plan;
    const int otherFamily = makeFamily(QStringLiteral("李家"));
    addMember(QStringLiteral("李强"), true, 40);
    const int otherPlan = makePlan(QStringLiteral("李家方案"));
    ASSERT_NE(otherFamily, zhang.family.id);
    EXPECT_FALSE(planCover(*client, *product, zhang, otherPlan, kChinaLife));
}

TEST_F(PlanCoverTest, NewRowsStartWithTheLatestPlanAndEditedRowsAreKept)
{
    load(QStringLiteral("方案一"), 100);
    load(QStringLiteral("方案二"), 300);
    const int zhangWei = member(QStringLiteral("张伟"));
    prepareRowsFromLatestPlan(*analyst, *client, *product, plan, kChinaLife);
    PersonInputs row = analyst->person(zhangWei);
    EXPECT_EQ(row.p[3], 300000);
    EXPECT_EQ(row.p[7], 50);
    EXPECT_EQ(row.p[2], analyst->reLifeYears(35, true));  // the other defaults stay
    EXPECT_EQ(analyst->person(member(QStringLiteral("张小明"))).p[3], 0);

    // The agent's figure stays when the rows are prepared again.
    row.p[3] = 123456;
    analyst->savePerson(row);
    prepareRowsFromLatestPlan(*analyst, *client, *product, plan, kChinaLife);
    EXPECT_EQ(analyst->person(zhangWei).p[3], 123456);
}

TEST_F(PlanCoverTest, AFamilyWithoutPlansStartsAtZero)
{
    makeFamily();
    const int id = addMember(QStringLiteral("王芳"), false, 30);
    prepareRowsFromLatestPlan(*analyst, *client, *product, plan, kChinaLife);
    const PersonInputs row = analyst->person(id);
    for (int field : kPlanCoverFields)
        EXPECT_EQ(row.p[size_t(field)], 0) << field;
    EXPECT_EQ(row.p[14], 55);
}

TEST_F(PlanCoverTest, TheQuestionNamesEveryFigureItReplaces)
{
    PersonInputs stored;
    stored.p[3] = 80000;
    stored.p[4] = 1200;
    stored.p[13] = 150000;  // not a plan figure: never a change
    MemberCover cover;
    cover.p[3] = 100000;
    cover.p[4] = 1200;
    cover.p[7] = 50;
    const QVector<CoverChange> changes = planCoverChanges(stored, cover);
    ASSERT_EQ(changes.size(), 2);
    EXPECT_EQ(changes[0].field, 3);
    EXPECT_EQ(changes[1].field, 7);
    EXPECT_EQ(planCoverQuestion(QStringLiteral("方案二"), QStringLiteral("张伟"), changes),
              QStringLiteral("用方案“方案二”中的保障替换 张伟 的以下数字吗？\r\n"
                             "已有寿险保额：80000.00 → 100000.00\r\n"
                             "住院医疗的已有保险给付：0.00 → 50.00"));
    const PersonInputs replaced = withPlanCover(stored, cover);
    EXPECT_EQ(replaced.p[3], 100000);
    EXPECT_EQ(replaced.p[13], 150000);
}

} // namespace
} // namespace ance::test
