#include "PlanDetail.h"

#include "clients/Plans.h"

#include <QRegularExpression>

namespace ance {

QString shortOptionText(const QString& product, const QString& option)
{
    QString text = option;
    if (!product.isEmpty() && text.startsWith(product))
        text = text.mid(product.size());
    // The amount at the end apart from the options, whole shares without ".0".
    static const QRegularExpression amount(QStringLiteral("^(.*?)((?:保费|保额)?\\d+(?:\\.\\d+)?(?:元|份))$"));
    const QRegularExpressionMatch match = amount.match(text);
    if (!match.hasMatch())
        return text;
    QString base = match.captured(2);
    if (base.endsWith(QStringLiteral(".0份")))
        base = base.left(base.size() - 3) + QStringLiteral("份");
    const QString options = match.captured(1).trimmed();
    return options.isEmpty() ? base : options + QLatin1Char(' ') + base;
}

PlanDetailTable buildPlanDetailTable(LoadedPlan& plan)
{
    PlanDetailTable detail;
    detail.table = DisplayTable({QStringLiteral("被保险人"), QStringLiteral("投保人"), QStringLiteral("险种名称"),
                                 QStringLiteral("险种选项"), QStringLiteral("保费(元)")});
    const QVector<PlanGridRow> rows = planGridRows(plan);
    detail.table.setYearCount(int(rows.size()));
    detail.styles = QVector<QVector<DetailCellStyle>>(rows.size() + 1, QVector<DetailCellStyle>(5));
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    for (int i = 0; i < rows.size(); ++i) {
        const PlanGridRow& row = rows[i];
        const int r = i + 1;
        auto& style = detail.styles[r];
        switch (row.kind) {
        case PlanGridRow::Kind::Policy:
        case PlanGridRow::Kind::Rider:
            detail.table.setCell(r, 0, row.insured);
            detail.table.setCell(r, 1, row.holder);
            detail.table.setCell(r, 2, row.product);
            detail.table.setCell(r, 3, shortOptionText(row.product, row.option));
            detail.table.setCell(r, 4, row.premium);
            style[4].align = right;
            break;
        case PlanGridRow::Kind::Subtotal:
        case PlanGridRow::Kind::Total: {
            const bool total = row.kind == PlanGridRow::Kind::Total;
            detail.table.setCell(r, 3, total ? QStringLiteral("合计：") : QStringLiteral("小计："));
            detail.table.setCell(r, 4, QString::number(row.premiumYuan, 'f', 1));
            for (int c : {3, 4}) {
                style[c].align = right;
                style[c].bold = true;
                if (total)
                    style[c].colour = QColor(Qt::red);
            }
            break;
        }
        }
    }
    return detail;
}

} // namespace ance
