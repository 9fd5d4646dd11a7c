#include "output/SlidePlaceholders.h"

#include <gtest/gtest.h>

namespace ance::test {
namespace {

SlideValues sampleValues()
{
    SlideValues v;
    v.hasFamily = true;
    v.familyName = QStringLiteral("张家");
    v.member1Name = QStringLiteral("张三");
    v.member1Male = false;
    v.memberCount = 3;
    v.hasPlan = true;
    v.planName = QStringLiteral("教育金计划");
    v.planDate = QDate(2026, 3, 5);
    v.planTotal = 12345.6;
    v.agentName = QStringLiteral("李四");
    v.agentNumber = QStringLiteral("A0012");
    v.agentFields = {{QStringLiteral("职位："), QStringLiteral("高级经理")}, {QStringLiteral("传真号码："), QStringLiteral("010-1")},
                     {QStringLiteral("移动电话："), QStringLiteral("13800000000")}};
    v.companyName = QStringLiteral("中国人寿保险股份有限公司");
    v.companyFields = {{QStringLiteral("客服热线："), QStringLiteral("95519")}, {QStringLiteral("英文名称："), QStringLiteral("China Life")}};
    v.memos = {{QStringLiteral("公司简介"), QStringLiteral("本公司服务{[家庭名称]}")},
               {QStringLiteral("致客户信"), QStringLiteral("信：{[其它相关-致客户信]}")},
               {QStringLiteral("用户简介"), QStringLiteral("见{[其它相关-公司简介]}")}};
    v.now = QDateTime(QDate(2026, 12, 15), QTime(9, 5, 7));
    return v;
}

struct Case {
    const char* name;
    const char* text;
    const char* expected;
    bool testMode = false;
};

class ReplacePlaceholdersTest : public ::testing::TestWithParam<Case> {};

TEST_P(ReplacePlaceholdersTest, Expands)
{
    const Case& c = GetParam();
    EXPECT_EQ(ReplacePlaceholders(QString::fromUtf8(c.text), sampleValues(), c.testMode), QString::fromUtf8(c.expected));
}

const Case kCases[] = {
    {"FamilyName", "{[家庭名称]}的保障", "张家的保障"},
    {"FirstMemberWoman", "{[家庭主成员]}", "张三 女士"},
    {"MemberCount", "{[家庭成员人数]}", "3人"},
    {"PlanName", "《{[方案名称]}》", "《教育金计划》"},
    {"PlanDate", "{[方案建立时间]}", "2026年03月05日"},
    {"PlanTotal", "{[方案总费用]}", "12345.60元"},
    {"AgentName", "{[代理人姓名]}/{[代理人编号]}", "李四/A0012"},
    {"AgentFieldByLabel", "{[代理人职位]}", "高级经理"},
    {"AgentFaxLabel", "{[代理人传真]}", "010-1"},
    {"AgentUnknownKeepsRest", "{[代理人爱好]}", "{%爱好%}"},
    {"CompanyName", "{[保险公司名称]}", "中国人寿保险股份有限公司"},
    {"CompanyField", "{[保险公司客服热线]}", "95519"},
    {"CompanyUnknownKeepsRest", "{[保险公司股东]}", "{%股东%}"},
    {"Today", "{[其它相关-当前日期]}", "2026年12月15日"},
    {"Now", "{[其它相关-当前时间]}", "09:05:07"},
    {"MemoExpandsItsPlaceholders", "{[其它相关-公司简介]}", "本公司服务张家"},
    {"MemoThroughMemo", "{[其它相关-用户简介]}", "见本公司服务张家"},
    {"OtherUnknownKeepsRest", "{[其它相关-天气]}", "{%天气%}"},
    {"UnknownKeyWhole", "a{[生日]}b", "a{%生日%}b"},
    {"SelfReferenceExpandsOnce", "{[其它相关-致客户信]}", "信：{[其它相关-致客户信]}"},
    {"UnclosedEndsScan", "{[家庭名称]}和{[方案名称", "张家和{[方案名称"},
    {"CloseBeforeOpenIgnored", "]}{[家庭名称]}", "]}张家"},
    {"NoPlaceholders", "普通文字 & <标记>", "普通文字 & <标记>"},
    {"TestModeKeepsFamilyKey", "{[家庭名称]}保障计划", "{%家庭名称%}保障计划", true},
    {"TestModeKeepsPlanKeys", "{[方案名称]}{[方案总费用]}", "{%方案名称%}{%方案总费用%}", true},
    {"TestModeStillFillsAgent", "{[代理人姓名]}", "李四", true},
};

INSTANTIATE_TEST_SUITE_P(Keys, ReplacePlaceholdersTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(ReplacePlaceholders, NoFamilyOpenMarksFamilyAndPlanKeys)
{
    SlideValues v = sampleValues();
    v.hasFamily = false;
    v.hasPlan = false;
    EXPECT_EQ(ReplacePlaceholders(QStringLiteral("{[家庭名称]}{[方案名称]}{[代理人姓名]}"), v),
              QStringLiteral("{%家庭名称%}{%方案名称%}李四"));
}

TEST(ReplacePlaceholders, ValueThatNamesItselfStaysFinite)
{
    SlideValues v = sampleValues();
    v.memos[QStringLiteral("公司简介")] = QStringLiteral("{[其它相关-公司简介]}{[其它相关-公司简介]}");
    EXPECT_EQ(ReplacePlaceholders(QStringLiteral("{[其它相关-公司简介]}"), v),
              QStringLiteral("{[其它相关-公司简介]}{[其它相关-公司简介]}"));
}

// Each memo citing the next one 2,000 times would fan out to billions of copies: the text
// stops growing at the bound and says that it was cut.
TEST(ReplacePlaceholders, FanOutIsBoundedAndSaysSo)
{
    SlideValues v = sampleValues();
    v.memos[QStringLiteral("公司简介")] = QStringLiteral("{[其它相关-用户简介]}").repeated(2000);
    v.memos[QStringLiteral("用户简介")] = QStringLiteral("{[其它相关-致客户信]}").repeated(2000);
    v.memos[QStringLiteral("致客户信")] = QStringLiteral("信");
    const QString text = ReplacePlaceholders(QStringLiteral("{[其它相关-公司简介]}"), v);
    EXPECT_TRUE(text.endsWith(kExpansionCutText));
    EXPECT_LE(text.size(), kMaxExpandedCharacters + kExpansionCutText.size());
    // empty values: the count of placeholders bounds the work
    v.memos[QStringLiteral("致客户信")] = QString();
    EXPECT_TRUE(ReplacePlaceholders(QStringLiteral("{[其它相关-公司简介]}"), v).endsWith(kExpansionCutText));
    // an ordinary text is not touched by the bound
    v.memos[QStringLiteral("用户简介")] = QStringLiteral("{[其它相关-致客户信]}").repeated(100);
    EXPECT_FALSE(ReplacePlaceholders(QStringLiteral("{[其它相关-用户简介]}"), v).contains(kExpansionCutText));
}

} // namespace
} // namespace ance::test
