#include "Pinyin.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace ance {

bool pinyinLess(const QString& a, const QString& b)
{
    static thread_local const QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    return collator.compare(a, b) < 0;
}

void sortByPinyin(QStringList& names)
{
    std::stable_sort(names.begin(), names.end(), pinyinLess);
}

} // namespace ance
