#include "clients/Plans.h"
#include "clients/Records.h"

#include <gtest/gtest.h>

namespace ance::test {
namespace {

TEST(Records, BaseValueTextBySingleBaoE)
{
    struct Case {
        float base;
        int singleBaoE;
        const char* text;
    };
    const Case cases[] = {
        {100000, 0, "保额100000元"}, {5000, -1, "保费5000元"}, {2, 1000, "2.0份"},
        {2.5f, 9999, "2.5份"},       {0, 0, "保额0元"},        {1.25f, 10, "1.3份"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(baseValueText(c.base, c.singleBaoE), QString::fromUtf8(c.text)) << c.text;
}

TEST(Records, SumAssuredOfYuanAndUnitProducts)
{
    EXPECT_DOUBLE_EQ(sumAssured(100000, 0), 100000);  // sold in yuan: the base value itself
    EXPECT_DOUBLE_EQ(sumAssured(3, 1000), 3000);
    EXPECT_DOUBLE_EQ(sumAssured(2, 12000), 24000);
}

TEST(Records, OptionTextRunsTogether)
{
    PolicySlot p;
    p.productName = QStringLiteral("松柏养老金");
    p.optionTitle = QStringLiteral("55周岁领取");
    p.optionalTitle = QStringLiteral("缴至领取");
    p.baseValue = 2;
    p.singleBaoE = 1000;
    EXPECT_EQ(optionText(p), QStringLiteral("松柏养老金55周岁领取缴至领取2.0份"));
}

TEST(Records, OptionTextNamesTheChosenVariant)
{
    struct Case {
        const char* extra;
        const char* text;
    };
    const Case cases[] = {
        {"A款", "长寿年金20年A款保额100000元"},
        {"B款", "长寿年金20年B款保额100000元"},
        {"", "长寿年金20年保额100000元"},
        // Other extra choices (ages, ways of payment) stay out of the option text.
        {"按年领取", "长寿年金20年保额100000元"},
    };
    for (const Case& c : cases) {
        PolicySlot p;
        p.productName = QStringLiteral("长寿年金");
        p.optionTitle = QStringLiteral("20年");
        p.baseValue = 100000;
        p.singleBaoE = 0;
        p.extraOption = QString::fromUtf8(c.extra);
        EXPECT_EQ(optionText(p), QString::fromUtf8(c.text)) << c.extra;
        RiderSlot r;
        r.productName = p.productName;
        r.optionTitle = p.optionTitle;
        r.baseValue = p.baseValue;
        r.extraOption = p.extraOption;
        EXPECT_EQ(optionText(r), QString::fromUtf8(c.text)) << c.extra;
    }
}

} // namespace
} // namespace ance::test
