// What the product, rider and member dialogs tell the agent while choosing: the kinds of cover
// of a product (the classes of its responsibility texts in the book), what its base value
// counts (what one 份 buys), the first line of its first responsibility text, and a short
// description of each occupation class.
//
// Warning: the responsibility text is shown before a plan exists, so its figures are named in
// words ("保险金额", "2倍保险金额") rather than computed.
#pragma once

#include "product/ProductDb.h"

#include <QString>
#include <QStringList>

namespace ance {

struct ProductHelp {
    QString kinds;      // "重大疾病、身故赔付"; empty when the book has no text for the product
    QString unit;       // "按份投保，每份保额1000元"
    QString firstLine;  // the first line of the first responsibility text, in words
    // The three as lines ("保障类型：…", "投保单位：…", "保险责任：…"), empty ones left out.
    QString text() const;
};

ProductHelp productHelp(ProductDb& product, const ProductInfo& info);

// The name of a responsibility class: "080重大疾病" gives "重大疾病".
QString className(const QString& style);

// What the base value of a product counts, from its SingleBaoE and OptBaoE.
QString unitDescription(const ProductInfo& info);

// A responsibility text with its placeholders put in words, cut at its first line.
QString firstLineInWords(const QString& text);

// "类别一：机关内勤、办公室文职人员" for classes 1..6; empty for any other.
QString jobClassDescription(int jobClass);

} // namespace ance
