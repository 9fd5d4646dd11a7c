#include "ClientFixture.h"

#include "clients/Terms.h"

namespace ance::test {
namespace {

TEST(TermFromCode, DecodesYearsAndAges)
{
    struct Case {
        int code;
        int age;
        int years;
    };
    const Case cases[] = {
        {105, 30, 75}, {100, 30, 70}, {7000, 30, 40}, {20, 30, 20}, {6500, 30, 35},
        {1, 30, 1},    {1400, 5, 9},  {0, 30, 0},     {104, 30, 104},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TermFromCode(c.code, c.age), c.years) << c.code << " at " << c.age;
}

class TermsTest : public ClientFixture {
protected:
    PersonSlot person(bool male, int age)
    {
        PersonSlot p;
        p.id = 1;
        p.isMale = male;
        p.age = age;
        return p;
    }

    PolicySlot policy(const QString& code, const QString& option, const QString& optional, const QString& extra = {})
    {
        PolicySlot p;
        p.productCode = code;
        p.optionTitle = option;
        p.optionalTitle = optional;
        p.extraOption = extra;
        return p;
    }
};

TEST_F(TermsTest, OptionsAndProductRules)
{
    struct Case {
        const char* code;
        const char* option;
        const char* optional;
        const char* extra;
        bool male;
        int age;
        int payYears;
        int insureYears;
        const char* link;
        const char* optionalLink;
    };
    const Case cases[] = {
        {"KNDQ", "10年缴", "", "", true, 30, 10, 20, "10", ""},
        {"KNDQ", "20年缴", "", "", true, 30, 20, 40, "20", ""},
        // Secondary option "缴至领取" pays up to the start age; "10年缴" pays 10 years.
        {"SBYL", "55周岁领取", "缴至领取", "", true, 30, 25, 75, "55", "AAA"},
        {"SBYL", "55周岁领取", "10年缴", "", true, 30, 10, 75, "55", "10"},
        {"SJCH", "20年缴", "", "", false, 30, 20, 25, "20", ""},
        {"SJCH", "20年缴", "", "", true, 30, 20, 30, "20", ""},
        {"AJDQ", "趸缴", "", "15年", true, 30, 1, 15, "01", ""},
        {"AJDQ", "年缴", "", "15年", true, 30, 15, 15, "02", ""},
        {"HGTA", "10年", "趸缴", "", true, 30, 1, 10, "10", "01"},
    };
    for (const Case& c : cases) {
        PolicySlot p = policy(QString::fromUtf8(c.code), QString::fromUtf8(c.option), QString::fromUtf8(c.optional),
                              QString::fromUtf8(c.extra));
        ASSERT_TRUE(deriveMainTerms(*product, p, person(c.male, c.age))) << c.code << c.option;
        EXPECT_EQ(p.payYears, c.payYears) << c.code << c.option << c.optional;
        EXPECT_EQ(p.insureYears, c.insureYears) << c.code << c.option << c.optional;
        EXPECT_EQ(p.optionLink, QString::fromUtf8(c.link));
        EXPECT_EQ(p.optionalLink, QString::fromUtf8(c.optionalLink));
    }
}

TEST_F(TermsTest, OptionMissingOrNotOfferedAtThisAge)
{
    PolicySlot unknown = policy(QStringLiteral("KNDQ"), QStringLiteral("30年缴"), {});
    EXPECT_FALSE(deriveMainTerms(*product, unknown, person(true, 30)));
    // "20年缴" is offered up to age 45.
    PolicySlot tooOld = policy(QStringLiteral("KNDQ"), QStringLiteral("20年缴"), {});
    EXPECT_FALSE(deriveMainTerms(*product, tooOld, person(true, 50)));
    // A secondary title offered only as a main option is not found.
    PolicySlot wrongRole = policy(QStringLiteral("SBYL"), QStringLiteral("55周岁领取"), QStringLiteral("55周岁领取"));
    EXPECT_FALSE(deriveMainTerms(*product, wrongRole, person(true, 30)));
    // No option at all: both terms 0.
    PolicySlot none = policy(QStringLiteral("KNDQ"), {}, {});
    ASSERT_TRUE(deriveMainTerms(*product, none, person(true, 30)));
    EXPECT_EQ(none.payYears, 0);
    EXPECT_EQ(none.insureYears, 0);
}

TEST_F(TermsTest, RiderTermsIgnoreAgeFilter)
{
    RiderSlot rider;
    rider.productCode = QStringLiteral("FYWSH");
    rider.optionTitle = QStringLiteral("一年期");
    ASSERT_TRUE(deriveRiderTerms(*product, rider, 70));
    EXPECT_EQ(rider.payYears, 1);
    EXPECT_EQ(rider.insureYears, 1);
    EXPECT_EQ(rider.optionLink, QStringLiteral("01"));
    rider.optionTitle = QStringLiteral("两年期");
    EXPECT_FALSE(deriveRiderTerms(*product, rider, 30));
}

TEST(ProductTermRules, TextDrivenRules)
{
    PersonSlot a30;
    a30.age = 30;
    struct Case {
        const char* code;
        const char* option;
        const char* optional;
        const char* link;
        const char* extra;
        int payIn;
        int insureIn;
        int pay;
        int insure;
    };
    const Case cases[] = {
        {"CSYLA", "年缴至领取年龄", "60周岁", "", "01", 0, 0, 30, 30},
        {"CSYLA", "年缴至领取", "60周岁", "", "01", 0, 0, 0, 30},  // not the catalogue's title
        {"CSYLA", "趸缴", "60周岁", "", "105", 0, 0, 1, 75},
        {"CSYLA", "10年缴", "60周岁", "", "105", 0, 0, 10, 75},
        {"LJNJ", "", "", "01", "60", 0, 0, 30, 30},
        {"LJNJ", "", "", "02", "60", 0, 0, 30, 75},
        {"SELB", "", "", "", "15周岁一次性领取", 5, 0, 5, -15},
        {"SELC", "", "", "", "按年领取", 5, 40, 5, 40},
        {"CNGA", "", "趸缴", "", "", 20, 40, 1, 40},
        {"CNGA", "", "年缴", "", "", 20, 40, 20, 40},
        {"HGRU", "", "年缴", "", "", 0, 10, 5, 10},
        {"HGRU", "", "趸缴", "", "", 0, 10, 1, 10},
        {"XHDQ", "", "年缴", "", "", 1, 20, 20, 20},
        {"FRLQ", "", "趸缴", "", "", 10, 20, 1, 20},
        {"DSZN", "", "年缴", "", "", 1, 20, 20, 20},
        {"JSXYA", "缴至领取", "55周岁领取", "", "", 0, 75, 25, 75},
        {"JSXYA", "10年缴", "55周岁领取", "", "", 10, 75, 10, 75},
        {"SHYL", "", "缴至领取", "60", "", 0, 75, 30, 75},
    };
    for (const Case& c : cases) {
        PolicySlot p;
        p.productCode = QString::fromUtf8(c.code);
        p.optionTitle = QString::fromUtf8(c.option);
        p.optionalTitle = QString::fromUtf8(c.optional);
        p.optionLink = QString::fromUtf8(c.link);
        p.extraOption = QString::fromUtf8(c.extra);
        p.payYears = c.payIn;
        p.insureYears = c.insureIn;
        applyProductTermRules(p, a30);
        EXPECT_EQ(p.payYears, c.pay) << c.code << " " << c.option << c.optional << c.extra;
        EXPECT_EQ(p.insureYears, c.insure) << c.code << " " << c.option << c.optional << c.extra;
    }
}

} // namespace
} // namespace ance::test
