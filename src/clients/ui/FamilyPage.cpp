#include "FamilyPage.h"

#include "ClientUi.h"
#include "OpenListDialog.h"
#include "PersonDialog.h"
#include "app/ui/GuiPrompter.h"
#include "clients/Families.h"
#include "clients/RecordList.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace ance {

FamilyPage::FamilyPage(QWidget* parent)
    : SkinPanel(parent)
    , m_heading(makeHeading(this))
    , m_grid(makeGrid({QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("性别"), QStringLiteral("出生日期"),
                       QStringLiteral("年龄"), QStringLiteral("职业")},
                      this))
{
    setObjectName(QStringLiteral("familyStep"));
    m_grid->setObjectName(QStringLiteral("memberGrid"));
    m_buttons = layoutStepPage(this, m_heading, m_grid, {
        {QStringLiteral("newFamily"), QStringLiteral("新建家庭"), [this] { newFamily(); }},
        {QStringLiteral("openFamily"), QStringLiteral("打开家庭"), [this] { openFamily(); }},
        {},
        {QStringLiteral("addMember"), QStringLiteral("增加成员"), [this] { addMember(); }},
        {QStringLiteral("editMember"), QStringLiteral("修改资料"), [this] { editMember(); }},
        {QStringLiteral("deleteMember"), QStringLiteral("删除成员"), [this] { deleteMember(); }},
    }, QStringLiteral("openFamily"));
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { editMember(); });
    m_grid->installEventFilter(this);
    refresh();
}

bool FamilyPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid && event->type() == QEvent::Resize)
        reproportion();
    return SkinPanel::eventFilter(watched, event);
}

SkinButton* FamilyPage::button(const QString& name) const
{
    for (SkinButton* b : m_buttons)
        if (b->objectName() == name)
            return b;
    return nullptr;
}

void FamilyPage::refresh()
{
    const LoadedPlan& plan = loadedPlan();
    m_heading->setText(familyHeading(plan));
    const QVector<MemberGridRow> rows = memberGridRows(plan);
    m_grid->clearContents();
    m_grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const MemberGridRow& m = rows[r];
        setCell(m_grid, r, 0, m.number, Qt::AlignCenter);
        setCell(m_grid, r, 1, m.name);
        setCell(m_grid, r, 2, m.sex, Qt::AlignCenter);
        setCell(m_grid, r, 3, m.birthday, Qt::AlignCenter);
        setCell(m_grid, r, 4, m.age, Qt::AlignRight | Qt::AlignVCenter);
        setCell(m_grid, r, 5, m.job, Qt::AlignCenter);
    }
    const bool open = plan.family.id != 0;
    for (const char* name : {"addMember", "editMember", "deleteMember"})
        button(QString::fromLatin1(name))->setEnabled(open);
}

void FamilyPage::reproportion()
{
    proportionColumns(m_grid, {1, 2, 1, 4, 1, 2}, 11);
}

int FamilyPage::selectedMember() const
{
    const QList<QTableWidgetItem*> items = m_grid->selectedItems();
    return items.isEmpty() ? 0 : items.front()->row() + 1;
}

void FamilyPage::opened()
{
    refresh();
    emit familyChanged();
}

void FamilyPage::newFamily()
{
    guarded([&] { NewFamily(guiPrompter(), uiSession()); });
    opened();
}

void FamilyPage::openFamily()
{
    OpenListDialog dialog(OpenListDialog::Kind::Families, window());
    dialog.exec();
    const int id = loadedPlan().family.id;
    if (id != 0)
        guarded([&] { OpenFamily(uiSession(), id); });
    opened();
}

void FamilyPage::addMember()
{
    if (beginAddMember(guiPrompter(), loadedPlan()) == 0)
        return;
    PersonDialog dialog(window());
    dialog.exec();
    opened();
}

void FamilyPage::editMember()
{
    if (beginEditMember(guiPrompter(), loadedPlan(), selectedMember()) == 0)
        return;
    PersonDialog dialog(window());
    dialog.exec();
    opened();
}

void FamilyPage::deleteMember()
{
    guarded([&] { ance::deleteMember(guiPrompter(), uiSession(), selectedMember()); });
    opened();
}

void FamilyPage::closeFamily()
{
    CloseFamily(loadedPlan());
    opened();
}

bool FamilyPage::openNewestFamily()
{
    int id = 0;
    guarded([&] {
        const QVector<ListEntry> families = listAll(uiSession(), ListKind::Families);
        id = families.isEmpty() ? 0 : families.front().id;
    });
    if (id == 0)
        return false;
    bool ok = false;
    guarded([&] { ok = OpenFamily(uiSession(), id); });
    opened();
    return ok;
}

} // namespace ance
