// What the product and member dialogs tell while the agent chooses: units, responsibility
// lines in words and the occupation classes.
#include "clients/Families.h"
#include "clients/ProductHelp.h"

#include <gtest/gtest.h>

namespace ance::test {
namespace {

TEST(ProductHelp, UnitSaysWhatTheBaseValueCounts)
{
    struct Case {
        int singleBaoE;
        bool optBaoE;
        const char* text;
    };
    const Case cases[] = {
        {0, true, "按保额投保，投保金额即保险金额（元）"},
        {-1, true, "按保费投保，投保金额即每年所缴保费（元）"},
        {1000, true, "按份投保，每份保额1000元"},
        {9999, true, "按份投保，每份保额随被保险人的年龄而定"},
        {10000, false, "按份投保，每份保额10000元（固定为1份，不可更改）"},
    };
    for (const Case& c : cases) {
        ProductInfo info;
        info.singleBaoE = c.singleBaoE;
        info.optBaoE = c.optBaoE;
        EXPECT_EQ(unitDescription(info), QString::fromUtf8(c.text)) << c.text;
    }
}

TEST(ProductHelp, FirstLineNamesTheFiguresInWords)
{
    struct Case {
        const char* stored;
        const char* shown;
    };
    const Case cases[] = {
        {"被保险人身故，按$1$给付身故保险金。\r\n第二行不显示", "被保险人身故，按保险金额给付身故保险金。"},
        {"  按$2$给付，另加@1@。", "按2倍保险金额给付，另加投保金额。"},
        {"每年给付@0.1@的生存金", "每年给付0.1倍投保金额的生存金"},
        {"至#领取年龄#起每年领取", "至领取年龄起每年领取"},
        {"\n\n只有第二行", "只有第二行"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(firstLineInWords(QString::fromUtf8(c.stored)), QString::fromUtf8(c.shown)) << c.stored;
}

TEST(ProductHelp, TextLeavesOutEmptyLines)
{
    ProductHelp help;
    help.unit = QStringLiteral("按份投保，每份保额1000元");
    EXPECT_EQ(help.text(), QStringLiteral("投保单位：按份投保，每份保额1000元"));
    help.kinds = QStringLiteral("重大疾病、身故赔付");
    help.firstLine = QStringLiteral("按保险金额给付。");
    EXPECT_EQ(help.text(), QStringLiteral("保障类型：重大疾病、身故赔付\n投保单位：按份投保，每份保额1000元\n保险责任：按保险金额给付。"));
}

TEST(ProductHelp, EveryOccupationClassIsDescribed)
{
    for (int k = 1; k <= 6; ++k) {
        const QString text = jobClassDescription(k);
        EXPECT_TRUE(text.startsWith(jobClassText(k) + QStringLiteral("："))) << k;
        EXPECT_GT(text.size(), jobClassText(k).size() + 4) << k;
    }
    EXPECT_TRUE(jobClassDescription(0).isEmpty());
    EXPECT_TRUE(jobClassDescription(7).isEmpty());
}

} // namespace
} // namespace ance::test
