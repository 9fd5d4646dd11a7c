#include "PlanPage.h"

#include "ClientUi.h"
#include "ContractDialog.h"
#include "OpenListDialog.h"
#include "OpenPlanDialog.h"
#include "app/ui/GuiPrompter.h"
#include "clients/Presets.h"
#include "clients/RecordList.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace ance {

PlanPage::PlanPage(QWidget* parent)
    : SkinPanel(parent)
    , m_heading(makeHeading(this))
    , m_grid(makeGrid({QStringLiteral("被保险人"), QStringLiteral("投保人"), QStringLiteral("险种名称"),
                       QStringLiteral("险种选项"), QStringLiteral("保费(元)")},
                      this))
{
    setObjectName(QStringLiteral("planStep"));
    m_grid->setObjectName(QStringLiteral("planGrid"));
    m_buttons = layoutStepPage(this, m_heading, m_grid, {
        {QStringLiteral("newPlan"), QStringLiteral("新建方案"), [this] { newPlan(); }},
        {QStringLiteral("openPlan"), QStringLiteral("打开方案"), [this] { openPlan(); }},
        {},
        {QStringLiteral("addPolicy"), QStringLiteral("增加保单"), [this] { addPolicy(); }},
        {QStringLiteral("editPolicy"), QStringLiteral("修改保单"), [this] { editPolicy(); }},
        {QStringLiteral("deletePolicy"), QStringLiteral("删除保单"), [this] { deletePolicy(); }},
        {},
        {QStringLiteral("importPreset"), QStringLiteral("导入预组合"), [this] { importPreset(); }},
        {QStringLiteral("exportPreset"), QStringLiteral("导出预组合"), [this] { exportPreset(); }},
    }, QStringLiteral("openPlan"));
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { editPolicy(); });
    m_grid->installEventFilter(this);
    refresh();
}

bool PlanPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid && event->type() == QEvent::Resize)
        reproportion();
    return SkinPanel::eventFilter(watched, event);
}

SkinButton* PlanPage::button(const QString& name) const
{
    for (SkinButton* b : m_buttons)
        if (b->objectName() == name)
            return b;
    return nullptr;
}

void PlanPage::refresh()
{
    LoadedPlan& plan = loadedPlan();
    m_heading->setText(planHeading(plan));
    m_rows = plan.plan.id != 0 ? planGridRows(plan) : QVector<PlanGridRow>();
    m_grid->clearContents();
    m_grid->setRowCount(int(m_rows.size()));
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    for (int r = 0; r < m_rows.size(); ++r) {
        const PlanGridRow& row = m_rows[r];
        switch (row.kind) {
        case PlanGridRow::Kind::Policy:
        case PlanGridRow::Kind::Rider: {
            // A stored row the product book cannot use: greyed, its reason in the option text.
            const QColor colour = row.isSetAside() ? QColor(Qt::gray) : QColor();
            setCell(m_grid, r, 0, row.insured, Qt::AlignLeft | Qt::AlignVCenter, false, colour);
            setCell(m_grid, r, 1, row.holder, Qt::AlignLeft | Qt::AlignVCenter, false, colour);
            setCell(m_grid, r, 2, row.product, Qt::AlignLeft | Qt::AlignVCenter, false, colour);
            setCell(m_grid, r, 3, row.option, Qt::AlignLeft | Qt::AlignVCenter, false, colour);
            setCell(m_grid, r, 4, row.premium, right, false, colour);
            if (row.isSetAside())
                for (int c = 0; c < m_grid->columnCount(); ++c)
                    m_grid->item(r, c)->setToolTip(row.option);
            break;
        }
        case PlanGridRow::Kind::Subtotal:
            setCell(m_grid, r, 3, QStringLiteral("小计："), right, true);
            setCell(m_grid, r, 4, row.premium, right, true);
            break;
        case PlanGridRow::Kind::Total:
            setCell(m_grid, r, 3, QStringLiteral("合计："), right, true, Qt::red);
            setCell(m_grid, r, 4, row.premium, right, true, Qt::red);
            break;
        }
    }
    const bool open = plan.plan.id != 0;
    for (const char* name : {"addPolicy", "editPolicy", "deletePolicy", "importPreset", "exportPreset"})
        button(QString::fromLatin1(name))->setEnabled(open);
}

void PlanPage::reproportion()
{
    proportionColumns(m_grid, {1.5, 1.5, 2, 3.5, 1.5}, 10);
}

int PlanPage::selectedRow() const
{
    const QList<QTableWidgetItem*> items = m_grid->selectedItems();
    if (!items.isEmpty())
        return items.front()->row();
    const QModelIndex current = m_grid->currentIndex();
    return current.isValid() && m_grid->selectionModel()->isRowSelected(current.row()) ? current.row() : -1;
}

void PlanPage::newPlan()
{
    guarded([&] { NewProject(guiPrompter(), uiSession()); });
    refresh();
}

void PlanPage::openPlan()
{
    OpenListDialog dialog(OpenListDialog::Kind::Plans, window());
    dialog.exec();
    const int id = loadedPlan().plan.id;
    if (id != 0)
        guarded([&] { OpenPlan(uiSession(), id); });
    refresh();
}

void PlanPage::openPolicyDialog()
{
    ContractDialog dialog(window());
    dialog.exec();
    refresh();
}

void PlanPage::addPolicy()
{
    if (beginAddPolicy(guiPrompter(), loadedPlan()) != 0)
        openPolicyDialog();
}

void PlanPage::editPolicy()
{
    if (beginEditPolicy(guiPrompter(), loadedPlan(), m_rows, selectedRow()) != 0)
        openPolicyDialog();
}

void PlanPage::deletePolicy()
{
    guarded([&] { deletePolicyAtRow(guiPrompter(), uiSession(), m_rows, selectedRow()); });
    refresh();
}

void PlanPage::importPreset()
{
    if (loadedPlan().plan.id == 0)
        return;
    OpenPlanDialog dialog(window());
    dialog.exec();
    // The import reopens the plan itself; a cancelled dialog changes nothing.
    refresh();
}

void PlanPage::exportPreset()
{
    guarded([&] { ance::exportPreset(guiPrompter(), uiSession()); });
}

void PlanPage::closeProject()
{
    CloseProject(loadedPlan());
    refresh();
}

bool PlanPage::openNewestPlan()
{
    int id = 0;
    guarded([&] {
        const QVector<ListEntry> plans = listAll(uiSession(), ListKind::Plans);
        id = plans.isEmpty() ? 0 : plans.front().id;
    });
    if (id == 0)
        return false;
    bool ok = false;
    guarded([&] { ok = OpenPlan(uiSession(), id); });
    refresh();
    return ok;
}

} // namespace ance
