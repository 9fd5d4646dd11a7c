// Product and preset lists in pinyin order.
#include "core/Pinyin.h"

#include <gtest/gtest.h>

namespace ance {
namespace {

TEST(Pinyin, NamesSortByPinyinNotByCharacterCode)
{
    // By character code 安 < 张 < 李 < 王; by pinyin an < li < wang < zhang.
    QStringList names{QStringLiteral("张家保障"), QStringLiteral("王家"), QStringLiteral("安康定期"), QStringLiteral("李家"),
                      QStringLiteral("康宁终身"), QStringLiteral("福禄双喜")};
    sortByPinyin(names);
    EXPECT_EQ(names, (QStringList{"安康定期", "福禄双喜", "康宁终身", "李家", "王家", "张家保障"}));
    EXPECT_TRUE(pinyinLess(QStringLiteral("鸿福"), QStringLiteral("康宁")));
    EXPECT_FALSE(pinyinLess(QStringLiteral("康宁"), QStringLiteral("康宁")));
}

} // namespace
} // namespace ance
