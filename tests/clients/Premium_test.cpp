#include "ClientFixture.h"

#include "clients/Premium.h"
#include "clients/Terms.h"

namespace ance::test {
namespace {

// CalcFee on a work policy for members set up in memory.
class PremiumTest : public ClientFixture {
protected:
    int person(const QString& name, bool male, int age, int jobClass = 1)
    {
        PersonSlot& p = plan.persons[++plan.personCount];
        p.id = plan.personCount * 11;
        p.name = name;
        p.isMale = male;
        p.age = age;
        p.jobClass = jobClass;
        return p.id;
    }

    // A work policy with terms derived as the editor does.
    PolicySlot& work(int insured, int holder, const QString& code, const QString& option, const QString& optional,
                     float base, const QString& extra = {})
    {
        PolicySlot& p = plan.workPolicy;
        p = PolicySlot();
        p.insuredId = insured;
        p.holderId = holder;
        p.productCode = code;
        p.optionTitle = option;
        p.optionalTitle = optional;
        p.baseValue = base;
        p.extraOption = extra;
        const PersonSlot* who = plan.personById(insured);
        if (who) {
            EXPECT_TRUE(deriveMainTerms(*product, p, *who)) << code.toStdString();
        }
        return p;
    }

    RiderSlot& rider(const QString& code, float base, const QString& extra = {})
    {
        RiderSlot& r = plan.workRiders[++plan.workPolicy.riderCount];
        r = RiderSlot();
        r.productCode = code;
        r.optionTitle = r.productCode == u"HMNA" ? QStringLiteral("豁免") : QStringLiteral("一年期");
        r.baseValue = base;
        r.extraOption = extra;
        const PersonSlot* who = plan.personById(plan.workPolicy.insuredId);
        EXPECT_TRUE(deriveRiderTerms(*product, r, who ? who->age : 0));
        return r;
    }
};

TEST_F(PremiumTest, GeneralRuleRateTimesUnits)
{
    const int man = person(QStringLiteral("张伟"), true, 30);
    const int woman = person(QStringLiteral("李娜"), false, 34);
    work(man, man, QStringLiteral("KNDQ"), QStringLiteral("10年缴"), {}, 5);
    CalcFee(plan, *product);
    EXPECT_FLOAT_EQ(plan.workPolicy.premium, 5 * 130.0f);
    work(woman, man, QStringLiteral("KNDQ"), QStringLiteral("20年缴"), {}, 2);
    CalcFee(plan, *product);
    EXPECT_FLOAT_EQ(plan.workPolicy.premium, 2 * (45.0f + 34));
    // Secondary link names the table: FL_SBYL_AAA column M55 at 30 = 300.
    work(man, man, QStringLiteral("SBYL"), QStringLiteral("55周岁领取"), QStringLiteral("缴至领取"), 3);
    CalcFee(plan, *product);
    EXPECT_FLOAT_EQ(plan.workPolicy.premium, 900.0f);
    EXPECT_EQ(plan.workPolicy.productCode, QStringLiteral("SBYL"));
}

TEST_F(PremiumTest, OccupationLoadingReplacesTablePremium)
{
    // FYWSH: factor of the insured's class times the base value, whatever age and sex.
    for (const auto& [male, age] : {std::pair{true, 30}, std::pair{false, 55}, std::pair{true, 18}}) {
        plan.personCount = 0;
        const int insured = person(QStringLiteral("甲"), male, age, 3);
        const int holder = person(QStringLiteral("乙"), true, 40, 6);
        work(insured, holder, QStringLiteral("KNDQ"), QStringLiteral("10年缴"), {}, 1);
        rider(QStringLiteral("FYWSH"), 10);
        CalcFee(plan, *product);
        EXPECT_FLOAT_EQ(plan.workRiders[1].premium, 28.0f) << age;
    }
}

TEST_F(PremiumTest, WaiverAddedLastUsesRoundedPremiums)
{
    const int man = person(QStringLiteral("张伟"), true, 30, 1);
    work(man, man, QStringLiteral("KNDQ"), QStringLiteral("20年缴"), {}, 5);  // 5 x 80 = 400
    rider(QStringLiteral("FZYJT"), 1.25f);                                    // 1.25 x 60 = 75
    rider(QStringLiteral("FYWSH"), 10.25f);                                   // 1.4 x 10.25 = 14.35
    rider(QStringLiteral("HMNA"), 1);
    CalcFee(plan, *product);
    EXPECT_FLOAT_EQ(plan.workPolicy.premium, 400.0f);
    EXPECT_FLOAT_EQ(plan.workRiders[1].premium, 75.0f);
    EXPECT_NEAR(plan.workRiders[2].premium, 14.35, 1e-5);
    // round(round(400 + 75) + 14.35) = 489, rate 12.5 per thousand at pay 20, holder 30.
    EXPECT_NEAR(plan.workRiders[3].premium, 489 * 12.5 / 1000, 1e-5);
    EXPECT_EQ(plan.workRiders[3].productCode, QStringLiteral("HMNA"));
}

TEST_F(PremiumTest, WaiverRoundsHalvesToEven)
{
    const int woman = person(QStringLiteral("李娜"), false, 28);
    work(woman, woman, QStringLiteral("KNDQ"), QStringLiteral("20年缴"), {}, 0.5f);  // 0.5 x 73 = 36.5
    rider(QStringLiteral("HMNA"), 1);
    CalcFee(plan, *product);
    EXPECT_FLOAT_EQ(plan.workPolicy.premium, 36.5f);
    EXPECT_NEAR(plan.workRiders[1].premium, 36 * 10 / 1000.0, 1e-6);  // 36.5 rounds to 36
}

TEST_F(PremiumTest, WaiverWithoutRateRowIsInvalid)
{
    const int man = person(QStringLiteral("张伟"), true, 35);
    work(man, man, QStringLiteral("KNDQ"), QStringLiteral("20年缴"), {}, 5);
    rider(QStringLiteral("HMNA"), 1);
    CalcFee(plan, *product);
    EXPECT_EQ(plan.workRiders[1].productCode, kInvalidProduct);
    EXPECT_FLOAT_EQ(plan.workRiders[1].premium, 0.0f);
}

TEST_F(PremiumTest, SJTXAgeShiftByCouple)
{
    struct Case {
        bool insuredMale;
        int insuredAge;
        bool holderMale;
        int holderAge;
        int shift;  // from Px_SJTX
        int rateAge;
    };
    const Case cases[] = {
        {true, 40, false, 38, 3, 41},   // husband older: MaleB of difference 2
        {false, 38, true, 40, 3, 41},   // same couple the other way round
        {false, 40, true, 40, 1, 41},   // same age, insured is the woman: MaleB
        {true, 40, false, 40, 2, 42},   // same age, insured is the man: FemaleB
        {true, 38, false, 40, 4, 42},   // wife older: FemaleB
        {true, 40, true, 38, 1, 39},    // two men: Males
        {false, 40, false, 38, 2, 40},  // two women: Female
    };
    for (const Case& c : cases) {
        plan.personCount = 0;
        const int insured = person(QStringLiteral("甲"), c.insuredMale, c.insuredAge);
        const int holder = person(QStringLiteral("乙"), c.holderMale, c.holderAge);
        work(insured, holder, QStringLiteral("SJTX"), QStringLiteral("20年缴"), {}, 2);
        CalcFee(plan, *product);
        EXPECT_EQ(plan.workPolicy.extraOption, QString::number(c.shift));
        EXPECT_FLOAT_EQ(plan.workPolicy.premium, 2.0f * (1000 + c.rateAge));
    }
}

TEST_F(PremiumTest, ProductRules)
{
    const int a30 = person(QStringLiteral("三十"), true, 30);
    const int a40 = person(QStringLiteral("四十"), true, 40);
    struct Case {
        int insured;
        const char* code;
        const char* option;
        const char* optional;
        float base;
        const char* extra;
        bool valid;
        float premium;
    };
    const Case cases[] = {
        {a30, "CMBS", "20年缴", "55岁领取", 2, "", true, 2400},     // 30 + 20 <= 55, yearly: x 1200
        {a40, "CMBS", "20年缴", "55岁领取", 2, "", false, 0},       // 40 + 20 > 55
        {a30, "AJDQ", "趸缴", "", 10, "15年", true, 25},            // cell "15" at 30 = 2.5
        {a40, "AJDQ", "趸缴", "", 10, "15年", false, 0},            // empty cell
        {a30, "AJDQ", "趸缴", "", 10, "25年", false, 0},            // no such loan term
        {a30, "HGTA", "10年", "趸缴", 2, "", true, 2000},
        {a30, "HFXB", "每三年缴", "", 5000, "", true, 5000},
        {a40, "HGTA", "10年", "趸缴", 2, "", false, 0},             // no Px row at 40
    };
    for (const Case& c : cases) {
        work(c.insured, c.insured, QString::fromUtf8(c.code), QString::fromUtf8(c.option), QString::fromUtf8(c.optional),
             c.base, QString::fromUtf8(c.extra));
        CalcFee(plan, *product);
        EXPECT_EQ(plan.workPolicy.productCode != kInvalidProduct, c.valid) << c.code << c.extra;
        if (c.valid) {
            EXPECT_FLOAT_EQ(plan.workPolicy.premium, c.premium) << c.code;
        }
    }
    work(a30, a30, QStringLiteral("HGTA"), QStringLiteral("10年"), QStringLiteral("趸缴"), 2);
    CalcFee(plan, *product);
    EXPECT_EQ(plan.workPolicy.singleBaoE, 12000);
    work(a30, a30, QStringLiteral("HFXB"), QStringLiteral("每三年缴"), {}, 5000);
    CalcFee(plan, *product);
    EXPECT_EQ(plan.workPolicy.extraOption, QStringLiteral("2.35"));
}

TEST_F(PremiumTest, FailuresMarkOnlyTheFailingItem)
{
    const int old = person(QStringLiteral("老人"), true, 60);
    const int man = person(QStringLiteral("张伟"), true, 30);
    // Age above the last rate row: the main policy is invalid.
    work(old, old, QStringLiteral("KNDQ"), QStringLiteral("10年缴"), {}, 1);
    plan.workPolicy.optionLink = QStringLiteral("99");  // column M99 does not exist
    CalcFee(plan, *product);
    EXPECT_EQ(plan.workPolicy.productCode, kInvalidProduct);

    // A rider without rate table fails alone; the next rider is still priced.
    work(man, man, QStringLiteral("KNDQ"), QStringLiteral("10年缴"), {}, 1);
    RiderSlot& missing = rider(QStringLiteral("FZYJT"), 1);
    missing.productCode = QStringLiteral("FNOTABLE");
    rider(QStringLiteral("FZYJT"), 2);
    CalcFee(plan, *product);
    EXPECT_EQ(plan.workPolicy.productCode, QStringLiteral("KNDQ"));
    EXPECT_EQ(plan.workRiders[1].productCode, kInvalidProduct);
    EXPECT_FLOAT_EQ(plan.workRiders[2].premium, 120.0f);

    // An insured who is not a member cannot be priced.
    work(man, man, QStringLiteral("KNDQ"), QStringLiteral("10年缴"), {}, 1);
    plan.workPolicy.insuredId = 424242;
    CalcFee(plan, *product);
    EXPECT_EQ(plan.workPolicy.productCode, kInvalidProduct);
}

TEST_F(PremiumTest, TableNamesFromLinksAreChecked)
{
    const int man = person(QStringLiteral("张伟"), true, 30);
    work(man, man, QStringLiteral("KNDQ"), QStringLiteral("10年缴"), {}, 1);
    plan.workPolicy.optionalLink = QStringLiteral("x; DROP TABLE Main");
    CalcFee(plan, *product);
    EXPECT_EQ(plan.workPolicy.productCode, kInvalidProduct);
    EXPECT_TRUE(product->hasTable(QStringLiteral("Main")));
}

} // namespace
} // namespace ance::test
