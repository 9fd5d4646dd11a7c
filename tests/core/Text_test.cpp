#include "core/Dates.h"
#include "core/Text.h"

#include <cerrno>

#include <gtest/gtest.h>

using namespace ance;

namespace {

TEST(ValTest, LeadingNumberOfText)
{
    const struct {
        const char* text;
        double expected;
    } cases[] = {
        {"55周岁领取", 55}, {"15周岁一次性领取", 15}, {"15年", 15}, {"20年缴", 20}, {"  7", 7},
        {"-2.5万", -2.5}, {"+3", 3}, {"3.25.1", 3.25}, {".5", 0.5}, {"趸缴", 0}, {"", 0},
        {"年缴至领取年龄", 0}, {"-", 0}, {"abc12", 0}, {"1e3", 1}, {"0070", 70},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(val(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(DateFormatTest, ChineseFormats)
{
    EXPECT_EQ(formatDateCn(QDate(2026, 3, 5)), QStringLiteral("2026年03月05日"));
    EXPECT_EQ(formatDateCn(QDate(2026, 12, 15)), QStringLiteral("2026年12月15日"));
    EXPECT_EQ(formatDateCnShort(QDate(2026, 3, 5)), QStringLiteral("2026年3月5日"));
}

TEST(TextTest, CharCountCountsCodePoints)
{
    EXPECT_EQ(charCount(QStringLiteral("张伟")), 2);
    EXPECT_EQ(charCount(QString::fromUcs4(U"𠀀a")), 2); // outside the BMP: one character
}

struct AgeCase {
    QDate today;
    QDate birthday;
    int age;
};

TEST(AgeOnTest, CompletedYears)
{
    const AgeCase cases[] = {
        {{2026, 12, 15}, {1986, 12, 15}, 40},  // birthday today already counts
        {{2026, 12, 15}, {1986, 12, 16}, 39},  // tomorrow: not yet
        {{2026, 12, 15}, {1986, 11, 30}, 40},
        {{2026, 12, 15}, {2026, 12, 15}, 0},
        {{2027, 2, 28}, {2000, 2, 29}, 26},    // common year: not yet on 28 February
        {{2027, 3, 1}, {2000, 2, 29}, 27},     // ... a year older on 1 March
        {{2028, 2, 29}, {2000, 2, 29}, 28},    // leap year: on the day
        {{2028, 2, 29}, {1990, 3, 1}, 37},     // 29 February today, other birthdays
        {{2028, 2, 29}, {1990, 2, 28}, 38},
        {{2026, 1, 1}, {2025, 12, 31}, 0},
    };
    for (const AgeCase& c : cases)
        EXPECT_EQ(AgeOn(c.today, c.birthday), c.age) << c.today.toString().toStdString() << " "
                                                     << c.birthday.toString().toStdString();
}

// What the operating system reports reaches the agent as Chinese, naming the cause.
TEST(SystemErrorTextTest, CommonCausesInChinese)
{
    const struct {
        int error;
        const char* text;
    } cases[] = {
        {ENOSPC, "磁盘空间不足"},       {EACCES, "没有访问权限"}, {EPERM, "没有访问权限"},
        {ENAMETOOLONG, "文件名太长"},   {EISDIR, "这是一个文件夹，不是文件"},
        {EROFS, "磁盘是只读的"},        {ENOENT, "文件或文件夹不存在"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(systemErrorText(c.error), QString::fromUtf8(c.text)) << c.error;
    // an unusual error is still a Chinese sentence, with the system's words in parentheses
    const QString other = systemErrorText(EXDEV);
    EXPECT_TRUE(other.startsWith(QStringLiteral("系统错误（"))) << other.toStdString();
}

} // namespace
