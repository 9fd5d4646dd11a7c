#include "OpenListDialog.h"

#include "ClientUi.h"
#include "app/ui/GuiPrompter.h"
#include "clients/RecordList.h"
#include "ui/SkinWidgets.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace ance {
namespace {

ListKind listKind(OpenListDialog::Kind kind)
{
    return kind == OpenListDialog::Kind::Families ? ListKind::Families : ListKind::Plans;
}

} // namespace

OpenListDialog::OpenListDialog(Kind kind, QWidget* parent)
    : SkinnedWindow(parent)
    , m_kind(kind)
    , m_list(new QListWidget)
    , m_key(new QLineEdit(QStringLiteral("*")))
{
    setWindowTitle(kind == Kind::Families ? QStringLiteral("打开家庭") : QStringLiteral("打开方案"));
    auto* panel = new SkinPanel(body());
    auto* outer = new QVBoxLayout(body());
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);
    auto* layout = new QGridLayout(panel);
    layout->setContentsMargins(16, 12, 16, 12);
    auto* heading = new QLabel(listHeading(listKind(kind)));
    heading->setObjectName(QStringLiteral("heading"));
    m_list->setObjectName(QStringLiteral("list"));
    m_key->setObjectName(QStringLiteral("key"));
    layout->addWidget(heading, 0, 0);
    layout->addWidget(m_list, 1, 0, 1, 1);
    auto* keyRow = new QHBoxLayout;
    keyRow->addWidget(new QLabel(QStringLiteral("关键字：")));
    keyRow->addWidget(m_key, 1);
    layout->addLayout(keyRow, 2, 0);

    auto* commands = new QVBoxLayout;
    const QList<std::tuple<QString, QString, void (OpenListDialog::*)()>> list = {
        {QStringLiteral("ok"), QStringLiteral("确定"), &OpenListDialog::accept},
        {QStringLiteral("cancel"), QStringLiteral("取消"), &OpenListDialog::reject},
        {QString(), QString(), nullptr},
        {QStringLiteral("rename"), QStringLiteral("更改名称"), &OpenListDialog::rename},
        {QStringLiteral("delete"), QStringLiteral("删除"), &OpenListDialog::remove},
        {QString(), QString(), nullptr},
        {QStringLiteral("search"), QStringLiteral("查找"), &OpenListDialog::search},
        {QStringLiteral("all"), QStringLiteral("全部纪录"), &OpenListDialog::showAll},
    };
    for (const auto& [name, caption, handler] : list) {
        if (name.isEmpty()) {
            commands->addStretch(1);
            continue;
        }
        auto* button = new SkinButton(caption, panel);
        button->setObjectName(name);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, handler);
        commands->addWidget(button);
        m_buttons << button;
    }
    button(QStringLiteral("ok"))->setDefault(true);
    layout->addLayout(commands, 1, 1, 2, 1);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    // Enter in the key box searches instead of choosing.
    connect(m_key, &QLineEdit::returnPressed, this, [this] { search(); });

    setTabOrder(m_list, m_key);
    showAll();
    m_list->setFocus();
    resize(460, 400);
    applySkin();
}

SkinButton* OpenListDialog::button(const QString& name) const
{
    for (SkinButton* b : m_buttons)
        if (b->objectName() == name)
            return b;
    return nullptr;
}

void OpenListDialog::fill(const QVector<ListEntry>& entries)
{
    m_list->clear();
    m_list->addItem(listNewEntry(listKind(m_kind)));
    for (const ListEntry& entry : entries)
        m_list->addItem(entry.name);
}

void OpenListDialog::search()
{
    QVector<ListEntry> entries;
    guarded([&] { entries = listSearch(uiSession(), listKind(m_kind), m_key->text()); });
    fill(entries);
}

void OpenListDialog::showAll()
{
    QVector<ListEntry> entries;
    guarded([&] { entries = listAll(uiSession(), listKind(m_kind)); });
    fill(entries);
    m_key->setText(QStringLiteral("*"));
}

QString OpenListDialog::selectedName() const
{
    const QList<QListWidgetItem*> items = m_list->selectedItems();
    return items.isEmpty() ? QString() : items.front()->text();
}

bool OpenListDialog::firstEntrySelected() const
{
    const QList<QListWidgetItem*> items = m_list->selectedItems();
    return !items.isEmpty() && m_list->row(items.front()) == 0;
}

void OpenListDialog::accept()
{
    if (m_key->hasFocus()) {
        search();
        return;
    }
    if (m_list->selectedItems().isEmpty())
        return;
    const QString entry = firstEntrySelected() ? listNewEntry(listKind(m_kind)) : selectedName();
    guarded([&] { chooseListEntry(guiPrompter(), uiSession(), listKind(m_kind), entry); });
    SkinnedWindow::accept();
}

void OpenListDialog::rename()
{
    if (m_list->selectedItems().isEmpty() || firstEntrySelected())
        return;
    bool renamed = false;
    guarded([&] { renamed = renameListEntry(guiPrompter(), uiSession(), listKind(m_kind), selectedName()); });
    if (renamed)
        showAll();
}

void OpenListDialog::remove()
{
    if (m_list->selectedItems().isEmpty() || firstEntrySelected())
        return;
    bool deleted = false;
    guarded([&] { deleted = deleteListEntry(guiPrompter(), uiSession(), listKind(m_kind), selectedName()); });
    if (deleted)
        showAll();
}

} // namespace ance
