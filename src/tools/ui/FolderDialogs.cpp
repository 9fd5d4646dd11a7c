#include "FolderDialogs.h"

#include "app/AppInfo.h"
#include "core/Prompter.h"
#include "tools/FolderDb.h"
#include "ui/MessageBox.h"
#include "ui/SkinWidgets.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ance {
namespace {

std::function<QString(QWidget*)>& fileChooser()
{
    static std::function<QString(QWidget*)> chooser = [](QWidget* parent) {
        return QFileDialog::getOpenFileName(parent, QStringLiteral("选择文件"), QString(), QStringLiteral("全部文件(*.*)"));
    };
    return chooser;
}

QHBoxLayout* buttonRow(SkinButton* ok, SkinButton* cancel)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

} // namespace

void FileEntryDialog::setFileChooser(std::function<QString(QWidget*)> chooser)
{
    fileChooser() = std::move(chooser);
}

FileEntryDialog::FileEntryDialog(FolderDb& folders, long id, long fold, QWidget* parent)
    : SkinnedWindow(parent), m_folders(folders), m_id(id), m_fold(fold), m_path(new QLineEdit(body())),
      m_name(new QLineEdit(body())), m_keyWord(new QLineEdit(body())),
      m_choose(new SkinButton(QStringLiteral("选择文件"), body())), m_ok(new SkinButton(QStringLiteral("确定"), body(), true))
{
    setObjectName(QStringLiteral("formMyFile"));
    setModal(true);
    setCaption(id == 0 ? QStringLiteral("增加新文件") : QStringLiteral("修改文件属性"));
    m_path->setObjectName(QStringLiteral("path"));
    m_name->setObjectName(QStringLiteral("name"));
    m_keyWord->setObjectName(QStringLiteral("keyWord"));
    m_name->setMaxLength(255);
    m_keyWord->setMaxLength(255);
    auto* cancel = new SkinButton(QStringLiteral("取消"), body());

    auto* form = new QFormLayout;
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(m_path, 1);
    pathRow->addWidget(m_choose);
    form->addRow(QStringLiteral("文件："), pathRow);
    form->addRow(QStringLiteral("名称："), m_name);
    form->addRow(QStringLiteral("关键字："), m_keyWord);
    auto* column = new QVBoxLayout(body());
    column->setContentsMargins(14, 10, 14, 12);
    column->addLayout(form);
    column->addLayout(buttonRow(m_ok, cancel));

    if (id != 0) {
        if (const auto entry = folders.file(id)) {
            m_path->setText(folders.fullPath(*entry));
            m_name->setText(entry->name);
            m_keyWord->setText(entry->keyWord);
        }
    }
    connect(m_choose, &QPushButton::clicked, this, &FileEntryDialog::choose);
    connect(m_ok, &QPushButton::clicked, this, &FileEntryDialog::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(520, 190);
    applySkin();
}

void FileEntryDialog::choose()
{
    const QString path = fileChooser()(this);
    if (path.isEmpty())
        return;
    const QString native = QDir::toNativeSeparators(path);
    m_path->setText(native);
    const QString name = QFileInfo(path).fileName();
    m_name->setText(name);
    m_keyWord->setText(name);
}

void FileEntryDialog::save()
{
    int field = 0;
    const QString refusal = checkFileEntry(m_name->text(), m_path->text(), &field);
    if (!refusal.isEmpty()) {
        ShowMessage(refusal, kStyleWarning, kProductTitle, this);
        (field == 0 ? static_cast<QWidget*>(m_name) : m_choose)->setFocus();
        return;
    }
    try {
        if (m_id == 0) {
            m_id = m_folders.addFile(m_fold, m_path->text(), m_name->text(), m_keyWord->text());
        } else {
            const QString refused = m_folders.updateFile(m_id, m_path->text(), m_name->text(), m_keyWord->text());
            if (!refused.isEmpty()) {
                ShowMessage(refused, kStyleWarning, kProductTitle, this);
                return;
            }
        }
    } catch (const DbError& e) {
        ShowMessage(e.message(), kStyleWarning, kProductTitle, this);
        return;
    }
    accept();
}

MoveFolderDialog::MoveFolderDialog(FolderDb& folders, const QSet<long>& leaveOut, QWidget* parent)
    : SkinnedWindow(parent), m_tree(new QTreeWidget(body())), m_ok(new SkinButton(QStringLiteral("确定"), body(), true))
{
    setObjectName(QStringLiteral("formMoveFold"));
    setModal(true);
    setCaption(QStringLiteral("移动到文件夹"));
    m_tree->setObjectName(QStringLiteral("targets"));
    m_tree->header()->hide();
    auto* cancel = new SkinButton(QStringLiteral("取消"), body());
    auto* column = new QVBoxLayout(body());
    column->setContentsMargins(14, 10, 14, 12);
    column->addWidget(m_tree, 1);
    column->addLayout(buttonRow(m_ok, cancel));

    QHash<long, QTreeWidgetItem*> nodes;
    for (const FolderRow& row : folders.tree(leaveOut)) {
        QTreeWidgetItem* parentNode = nodes.value(row.father);
        auto* node = parentNode ? new QTreeWidgetItem(parentNode) : new QTreeWidgetItem(m_tree);
        node->setText(0, row.name);
        node->setData(0, Qt::UserRole, itemKey(row.id));
        nodes.insert(row.id, node);
    }
    m_tree->expandAll();
    connect(m_ok, &QPushButton::clicked, this, [this] {
        QTreeWidgetItem* node = m_tree->currentItem();
        if (!node)
            return;
        m_target = keyId(node->data(0, Qt::UserRole).toString());
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(320, 380);
    applySkin();
}

} // namespace ance
