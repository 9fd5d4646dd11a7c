// Chinese names in the order a Chinese reader looks them up: by pinyin (the zh collation),
// not by character code.
#pragma once

#include <QString>
#include <QStringList>

namespace ance {

bool pinyinLess(const QString& a, const QString& b);
void sortByPinyin(QStringList& names);

} // namespace ance
