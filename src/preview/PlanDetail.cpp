#include "PlanDetail.h"

#include "clients/Plans.h"

namespace ance {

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
            detail.table.setCell(r, 3, row.option);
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
