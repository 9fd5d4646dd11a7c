// Text helpers shared by every subsystem: the leading-number reader, the line break and the
// Chinese date formats.
#pragma once

#include <QDate>
#include <QString>

namespace ance {

// Line break used in every multi-line message and stored text.
inline const QString kLineBreak = QStringLiteral("\r\n");

// The leading number of a text ("55周岁领取" -> 55, "15年" -> 15, " -2.5万" -> -2.5);
// 0 when the text does not start with a number. Leading blanks are skipped.
double val(const QString& text);

// "yyyy年mm月dd日", month and day always in two digits: 2026年03月05日.
QString formatDateCn(const QDate& date);

// "yyyy年m月d日" without leading zeros, for running text.
QString formatDateCnShort(const QDate& date);

// Number of characters as the agent counts them (code points, not UTF-16 units).
int charCount(const QString& text);

// A number as plain text without a trailing ".0" for whole values (used for ids and ages).
QString plainNumber(double value);

} // namespace ance
