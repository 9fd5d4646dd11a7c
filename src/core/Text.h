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

// An operating-system error (an errno value) as a Chinese sentence for the agent: disk full,
// no permission, name too long, a folder where a file was expected... Unusual errors keep the
// system's own text in parentheses.
QString systemErrorText(int errorNumber);

// The encodings a settings file may come in: UTF-8 (with or without a byte-order mark), or GBK,
// the usual encoding of files written on Chinese Windows (read as its superset GB18030).
enum class TextEncoding { Utf8, Utf8Bom, Gbk };

// Decodes a file's bytes: valid UTF-8 is UTF-8, anything else is GBK. `encoding` receives what
// was found, so the file can be written back in the same encoding.
QString decodeText(const QByteArray& bytes, TextEncoding* encoding = nullptr);
QByteArray encodeText(const QString& text, TextEncoding encoding);

} // namespace ance
