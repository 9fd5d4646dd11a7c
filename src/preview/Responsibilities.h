// The responsibilities page: for every main policy and rider of the plan, the product's
// responsibility texts with the plan's own figures and names filled in, sorted by category.
//
// Placeholders: $n$ (n × sum assured), @n@ (n × base value), #key# (ResolveProductKey), and
// the words 被保险人 and 投保人 (the names, or " #n客户 " when names are hidden).
// Warning: a "#key#" that the product's rule does not know is a product-data error: the key
// text stands in place of the mark and the key is listed in `unknownKeys` (and logged once).
#pragma once

#include "clients/Records.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace ance {

class ProductDb;

struct ResponsibilityRow {
    QString product;   // 险种名称
    QString category;  // 保险责任
    QString text;      // 保险责任简要描述
};

struct ResponsibilityTable {
    QVector<ResponsibilityRow> rows;
    // Product-data errors met: "CODE #key#", each once.
    QStringList unknownKeys;

    static QStringList titles()
    {
        return {QStringLiteral("险种名称"), QStringLiteral("保险责任"), QStringLiteral("保险责任简要描述")};
    }
};

// What a responsibility text is resolved for: the policy (or rider copied into a policy) and
// the members it names.
struct ResponsibilityContext {
    PolicySlot policy;
    PersonSlot insured;
    PersonSlot holder;
    int insuredIndex = 0;
    int holderIndex = 0;
    bool showNames = true;
};

// Result of a product key: a value, no value (the rule sets none or a lookup finds no row),
// or a key the product's rule does not know.
struct ProductKeyValue {
    enum class Kind { Value, NoValue, UnknownKey };
    Kind kind = Kind::NoValue;
    QString text;
};

ProductKeyValue ResolveProductKey(ProductDb& db, const QString& productCode, const QString& key,
                                  const ResponsibilityContext& context);

// Resolves the placeholders of one description text. Unknown keys are appended to
// `unknownKeys` as "CODE #key#" (once each).
QString ResolveResponsibilityText(ProductDb& db, const QString& text, const ResponsibilityContext& context,
                                  QStringList* unknownKeys = nullptr);

// The whole table for the plan: rows of every policy and rider, sorted by category, the
// category's order number removed.
ResponsibilityTable FillResponsibilityTable(const LoadedPlan& plan, ProductDb& db, bool showNames);

// Every "#key#" of the book's responsibility texts that its product's rule does not know, as
// "CODE #key#", each once (for the book's maintainer).
QStringList unknownDescriptionKeys(ProductDb& db);

// A vertical merge of equal neighbouring cells: rows are 0-based data rows.
struct CellSpan {
    int row = 0;
    int column = 0;
    int rowSpan = 1;
};
// Merges of the product and category columns; a category merges only inside its product's
// merge. Spans of one row are not listed.
QVector<CellSpan> responsibilitySpans(const QVector<ResponsibilityRow>& rows);

} // namespace ance
