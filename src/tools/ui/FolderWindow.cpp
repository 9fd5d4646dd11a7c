#include "FolderWindow.h"

#include "FolderDialogs.h"
#include "app/AppInfo.h"
#include "app/Environment.h"
#include "core/Prompter.h"
#include "tools/FolderDb.h"
#include "ui/MessageBox.h"
#include "ui/SkinWidgets.h"

#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMimeDatabase>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTreeView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUrl>
#include <QVBoxLayout>

namespace ance {

using namespace folder_text;

namespace {

const QString kShowTips = QStringLiteral("打开提示");
const QString kHideTips = QStringLiteral("关闭提示");
const QStringList kViews = {QStringLiteral("平铺"), QStringLiteral("图标"), QStringLiteral("列表"), QStringLiteral("详细信息")};
constexpr int kDetailsView = 3;

const QStringList kTips = {
    QStringLiteral("在这里，您可以通过灵活的方式，存储各种有用的展业资料，包括文件、幻灯片、图片、音乐、影像、网络链接等等。"),
    QStringLiteral("主要操作步骤通过点击鼠标右键完成。"),
    QString(),
    QStringLiteral("小技巧："),
    QStringLiteral("1、****首先必须建立根目录，才能在其后建立子目录；****"),
    QStringLiteral("2、可以点击“增加文件夹中的全部文件”来快速增加文件；"),
    QStringLiteral("3、点击“搜索文件...”，通过关键字可以迅速找到相应的文件，而且结果按照关键字匹配度由大自小排列；"),
    QStringLiteral("4、所以，善用“关键字”将令您管理展业夹更得心应手。"),
};

std::function<QString(QWidget*)>& folderChooser()
{
    static std::function<QString(QWidget*)> chooser = [](QWidget* parent) {
        return QFileDialog::getExistingDirectory(parent, QStringLiteral("选择文件夹"));
    };
    return chooser;
}

std::function<bool(const QString&)>& opener()
{
    static std::function<bool(const QString&)> open = [](const QString& path) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
    return open;
}

void warn(const QString& text, QWidget* parent)
{
    ShowMessage(text, kStyleWarning, kProductTitle, parent);
}

} // namespace

void FolderWindow::setFolderChooser(std::function<QString(QWidget*)> chooser) { folderChooser() = std::move(chooser); }
void FolderWindow::setOpener(std::function<bool(const QString&)> open) { opener() = std::move(open); }

FolderWindow::FolderWindow(const QString& databasePath, QWidget* parent)
    : SkinnedWindow(parent), m_folders(std::make_unique<FolderDb>(databasePath)), m_tree(new QTreeWidget(body())),
      m_files(new QStandardItemModel(0, 3, this)), m_details(new QTreeView(body())), m_icons(new QListView(body())),
      m_views(new QStackedWidget(body())), m_tips(new TipsPanel(body())), m_statusFolder(new QLabel(body())),
      m_statusPath(new QLabel(body())), m_folderMenu(new QMenu(QStringLiteral("文件夹"), this)),
      m_fileMenu(new QMenu(QStringLiteral("文件"), this))
{
    setObjectName(QStringLiteral("formMyFold"));
    setModal(true);
    setCaption(QStringLiteral("我的展业夹"));
    m_tree->setObjectName(QStringLiteral("folders"));
    m_tree->header()->hide();
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    m_tree->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    m_files->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Count"), QStringLiteral("KeyWord")});
    m_details->setObjectName(QStringLiteral("fileDetails"));
    m_details->setModel(m_files);
    m_details->setRootIsDecorated(false);
    m_details->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_details->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_details->header()->setSectionsClickable(true);
    m_details->setColumnWidth(0, 220);
    m_icons->setObjectName(QStringLiteral("fileIcons"));
    m_icons->setModel(m_files);
    m_icons->setSelectionModel(m_details->selectionModel());
    m_icons->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_icons->setResizeMode(QListView::Adjust);
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(m_details), static_cast<QAbstractItemView*>(m_icons)}) {
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        view->setStyleSheet(QStringLiteral("background: white;"));
        view->installEventFilter(this);
        connect(view, &QWidget::customContextMenuRequested, this,
                [this, view](const QPoint& at) { m_fileMenu->popup(view->viewport()->mapToGlobal(at)); });
        connect(view, &QAbstractItemView::doubleClicked, this, &FolderWindow::openEntry);
        connect(view, &QAbstractItemView::clicked, this, &FolderWindow::entryClicked);
    }
    m_views->addWidget(m_icons);
    m_views->addWidget(m_details);
    m_tips->setObjectName(QStringLiteral("tips"));
    m_tips->setLines(kTips);
    m_tips->setFixedWidth(200);
    m_tips->hide();
    m_statusPath->setObjectName(QStringLiteral("statusPath"));
    m_statusFolder->setObjectName(QStringLiteral("statusFolder"));

    auto* column = new QVBoxLayout(body());
    column->setContentsMargins(8, 6, 8, 6);
    auto* split = new QSplitter(body());
    split->addWidget(m_tree);
    split->addWidget(m_views);
    split->setStretchFactor(1, 1);
    split->setSizes({200, 520});
    auto* row = new QHBoxLayout;
    row->addWidget(split, 1);
    row->addWidget(m_tips);
    column->addLayout(row, 1);
    auto* status = new QHBoxLayout;
    m_statusFolder->setFrameShape(QFrame::StyledPanel);
    m_statusPath->setFrameShape(QFrame::StyledPanel);
    status->addWidget(m_statusFolder);
    status->addWidget(m_statusPath, 1);
    column->addLayout(status);

    buildMenus();
    setView(kDetailsView);
    connect(m_tree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_folderMenu->popup(m_tree->viewport()->mapToGlobal(at)); });
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) {
        showFolder(keyId(node->data(0, Qt::UserRole).toString()));
    });
    connect(m_tree, &QTreeWidget::itemChanged, this, &FolderWindow::renamed);
    connect(m_details->header(), &QHeaderView::sectionClicked, this, &FolderWindow::sortBy);
    loadFold();
    resize(820, 480);
    applySkin();
}

FolderWindow::~FolderWindow() = default;

void FolderWindow::buildMenus()
{
    const auto add = [this](QMenu* menu, const QString& caption, void (FolderWindow::*slot)()) {
        menu->addAction(caption, this, slot);
    };
    m_folderMenu->addAction(QStringLiteral("增加根文件夹"), this, [this] { addFolder(true); });
    m_folderMenu->addAction(QStringLiteral("增加子文件夹"), this, [this] { addFolder(false); });
    add(m_folderMenu, QStringLiteral("移动选定文件夹"), &FolderWindow::moveFolder);
    add(m_folderMenu, QStringLiteral("删除选定文件夹..."), &FolderWindow::deleteFolder);
    m_folderMenu->addSeparator();
    add(m_folderMenu, QStringLiteral("搜索文件..."), &FolderWindow::search);
    add(m_folderMenu, kShowTips, &FolderWindow::toggleTips);

    add(m_fileMenu, QStringLiteral("打开选定的文件"), &FolderWindow::openEntry);
    m_fileMenu->addAction(QStringLiteral("修改文件属性"), this, [this] { editEntry(false); });
    m_fileMenu->addAction(QStringLiteral("增加新文件"), this, [this] { editEntry(true); });
    add(m_fileMenu, QStringLiteral("增加文件夹中的全部文件"), &FolderWindow::addDiskFolder);
    add(m_fileMenu, QStringLiteral("移动文件"), &FolderWindow::moveEntry);
    add(m_fileMenu, QStringLiteral("删除选定的文件..."), &FolderWindow::deleteEntry);
    m_fileMenu->addSeparator();
    add(m_fileMenu, QStringLiteral("搜索文件..."), &FolderWindow::search);
    add(m_fileMenu, kShowTips, &FolderWindow::toggleTips);
    QMenu* views = m_fileMenu->addMenu(QStringLiteral("视图"));
    for (int v = 0; v < kViews.size(); ++v)
        views->addAction(kViews[v], this, [this, v] { setView(v); });
}

bool FolderWindow::runCommand(const QString& caption)
{
    for (QMenu* menu : {m_folderMenu, m_fileMenu})
        for (QAction* action : menu->actions()) {
            if (action->menu()) {
                for (QAction* inner : action->menu()->actions())
                    if (inner->text() == caption) {
                        inner->trigger();
                        return true;
                    }
            } else if (action->text() == caption) {
                action->trigger();
                return true;
            }
        }
    return false;
}

void FolderWindow::loadFold(long select)
{
    m_loading = true;
    m_tree->clear();
    QHash<long, QTreeWidgetItem*> nodes;
    for (const FolderRow& row : m_folders->tree()) {
        QTreeWidgetItem* parentNode = nodes.value(row.father);
        auto* node = parentNode ? new QTreeWidgetItem(parentNode) : new QTreeWidgetItem(m_tree);
        node->setText(0, row.name);
        node->setData(0, Qt::UserRole, itemKey(row.id));
        node->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
        if (!row.fixed())
            node->setFlags(node->flags() | Qt::ItemIsEditable);
        nodes.insert(row.id, node);
    }
    m_tree->expandAll();
    m_loading = false;
    if (QTreeWidgetItem* node = nodes.value(select))
        m_tree->setCurrentItem(node);
}

long FolderWindow::selectedFolder() const
{
    const QTreeWidgetItem* node = m_tree->currentItem();
    return node ? keyId(node->data(0, Qt::UserRole).toString()) : 0;
}

int FolderWindow::selectedRow() const
{
    const QModelIndex index = m_details->selectionModel()->currentIndex();
    return index.isValid() ? index.row() : -1;
}

long FolderWindow::selectedEntry() const
{
    const int row = selectedRow();
    return row < 0 ? 0 : keyId(m_files->item(row, 0)->data(Qt::UserRole).toString());
}

QIcon FolderWindow::typeIcon(const QString& path)
{
    // Keyed by the file type's name: each type's icon is asked for once.
    const QString type = QMimeDatabase().mimeTypeForFile(path).comment();
    auto found = m_typeIcons.find(type);
    if (found == m_typeIcons.end())
        found = m_typeIcons.insert(type, QFileIconProvider().icon(QFileInfo(path)));
    return *found;
}

void FolderWindow::setEntryRow(int row, const FileEntry& entry)
{
    const QString path = m_folders->fullPath(entry);
    auto* name = new QStandardItem(typeIcon(path), entry.name);
    name->setData(itemKey(entry.id), Qt::UserRole);
    name->setData(path, Qt::UserRole + 1);
    name->setToolTip(path);
    m_files->setItem(row, 0, name);
    m_files->setItem(row, 1, new QStandardItem(QString::number(entry.count)));
    m_files->setItem(row, 2, new QStandardItem(entry.keyWord));
}

void FolderWindow::appendEntry(const FileEntry& entry)
{
    const int row = m_files->rowCount();
    m_files->insertRow(row);
    setEntryRow(row, entry);
}

void FolderWindow::showFolder(long id)
{
    if (const auto folder = m_folders->folder(id)) {
        // Select the node without rebuilding the tree (this runs from the tree's own clicks).
        QTreeWidgetItemIterator it(m_tree);
        for (; *it; ++it)
            if (keyId((*it)->data(0, Qt::UserRole).toString()) == id) {
                if (m_tree->currentItem() != *it)
                    m_tree->setCurrentItem(*it);
                break;
            }
        m_files->removeRows(0, m_files->rowCount());
        for (const FileEntry& entry : m_folders->filesIn(id))
            appendEntry(entry);
        m_statusFolder->setText(QStringLiteral("%1：%2 个文件").arg(folder->name).arg(m_files->rowCount()));
        m_statusPath->clear();
    }
}

QStringList FolderWindow::listedNames() const
{
    QStringList names;
    for (int r = 0; r < m_files->rowCount(); ++r)
        names << m_files->item(r, 0)->text();
    return names;
}

bool FolderWindow::selectEntry(const QString& name)
{
    for (int r = 0; r < m_files->rowCount(); ++r)
        if (m_files->item(r, 0)->text() == name) {
            m_details->setCurrentIndex(m_files->index(r, 0));
            entryClicked();
            return true;
        }
    return false;
}

void FolderWindow::entryClicked()
{
    const int row = selectedRow();
    m_statusPath->setText(row < 0 ? QString() : m_files->item(row, 0)->data(Qt::UserRole + 1).toString());
}

void FolderWindow::addFolder(bool top)
{
    const long father = top ? 0 : selectedFolder();
    if (!top && father == 0)
        return;
    const QString name = AskText(kFolderPrompt, kProductTitle, kNewFolder, this);
    if (name.trimmed().isEmpty())
        return;
    const long id = m_folders->addFolder(name, father);
    loadFold(id);
    showFolder(id);
}

void FolderWindow::renamed(QTreeWidgetItem* node)
{
    if (m_loading)
        return;
    const long id = keyId(node->data(0, Qt::UserRole).toString());
    const auto folder = m_folders->folder(id);
    if (!folder)
        return;
    const QString refusal = m_folders->renameFolder(id, node->text(0));
    if (!refusal.isEmpty())
        warn(refusal, this);
    const auto now = m_folders->folder(id);
    if (now && node->text(0) != now->name) {
        m_loading = true;
        node->setText(0, now->name);
        m_loading = false;
    }
}

void FolderWindow::moveFolder()
{
    const long id = selectedFolder();
    if (id == 0)
        return;
    if (id < 0) {
        warn(kFixedFolderMove, this);
        return;
    }
    MoveFolderDialog dialog(*m_folders, m_folders->subtree(id), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString refusal = m_folders->moveFolder(id, dialog.target());
    if (!refusal.isEmpty()) {
        warn(refusal, this);
        return;
    }
    loadFold(id);
    showFolder(id);
}

void FolderWindow::deleteFolder()
{
    const long id = selectedFolder();
    const auto folder = m_folders->folder(id);
    if (!folder)
        return;
    if (id < 0) {
        warn(kFixedFolderDelete, this);
        return;
    }
    if (ShowMessage(deleteFolderQuestion(folder->name), kStyleYesNo, kProductTitle, this) != kYes)
        return;
    const QString refusal = m_folders->deleteFolder(id);
    if (!refusal.isEmpty()) {
        warn(refusal, this);
        return;
    }
    loadFold();
    m_files->removeRows(0, m_files->rowCount());
    m_statusFolder->clear();
    m_statusPath->clear();
}

void FolderWindow::openEntry()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    const long id = selectedEntry();
    const QString path = m_files->item(row, 0)->data(Qt::UserRole + 1).toString();
    // A file that vanished from disk (search results are not checked) is not counted as opened.
    if (!QFileInfo(path).isFile()) {
        warn(kNotFound + QLatin1Char('\n') + path, this);
        return;
    }
    if (!opener()(path)) {
        warn(QStringLiteral("无法打开该文件：\n%1").arg(path), this);
        return;
    }
    m_files->item(row, 1)->setText(QString::number(m_folders->countOpen(id)));
}

void FolderWindow::editEntry(bool fresh)
{
    long id = 0;
    long fold = selectedFolder();
    if (fresh) {
        if (fold == 0)
            return;
    } else {
        id = selectedEntry();
        if (id == 0)
            return;
        if (id < 0) {
            warn(kFixedFileEdit, this);
            return;
        }
    }
    FileEntryDialog dialog(*m_folders, id, fold, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const auto entry = m_folders->file(dialog.savedId());
    if (!entry)
        return;
    if (fresh)
        appendEntry(*entry);
    else
        setEntryRow(selectedRow(), *entry);
}

void FolderWindow::addDiskFolder()
{
    const long fold = selectedFolder();
    if (fold == 0)
        return;
    const QString chosen = folderChooser()(this);
    if (chosen.isEmpty())
        return;
    for (const FileEntry& entry : m_folders->addDiskFolder(fold, chosen))
        appendEntry(entry);
}

void FolderWindow::moveEntry()
{
    const long id = selectedEntry();
    if (id == 0)
        return;
    if (id < 0) {
        warn(kFixedFileMove, this);
        return;
    }
    MoveFolderDialog dialog(*m_folders, {}, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString refusal = m_folders->moveFile(id, dialog.target());
    if (!refusal.isEmpty()) {
        warn(refusal, this);
        return;
    }
    showFolder(dialog.target());
}

void FolderWindow::deleteEntry()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    const long id = selectedEntry();
    if (id < 0) {
        warn(kFixedFileDelete, this);
        return;
    }
    if (ShowMessage(deleteFileQuestion(m_files->item(row, 0)->text()), kStyleYesNo, kProductTitle, this) != kYes)
        return;
    m_folders->deleteFile(id);
    m_files->removeRow(row);
    m_statusPath->clear();
}

void FolderWindow::search()
{
    const QString answer = AskText(kSearchPrompt, kProductTitle, QString(), this);
    if (answer.isEmpty())
        return;
    m_files->removeRows(0, m_files->rowCount());
    for (const FileEntry& entry : m_folders->search(answer))
        appendEntry(entry);
    m_statusFolder->setText(QStringLiteral("搜索结果：%1 个文件").arg(m_files->rowCount()));
    m_statusPath->clear();
}

void FolderWindow::toggleTips()
{
    const bool show = m_tips->isHidden();
    m_tips->setVisible(show);
    for (QMenu* menu : {m_folderMenu, m_fileMenu})
        for (QAction* action : menu->actions())
            if (action->text() == kShowTips || action->text() == kHideTips)
                action->setText(show ? kHideTips : kShowTips);
}

void FolderWindow::setView(int view)
{
    if (view == kDetailsView) {
        m_views->setCurrentWidget(m_details);
        return;
    }
    m_icons->setViewMode(view == 2 ? QListView::ListMode : QListView::IconMode);
    m_icons->setIconSize(view == 0 ? QSize(32, 32) : QSize(16, 16));
    m_icons->setGridSize(view == 0 ? QSize(110, 72) : view == 1 ? QSize(110, 40) : QSize());
    m_icons->setWordWrap(view != 2);
    m_views->setCurrentWidget(m_icons);
}

void FolderWindow::sortBy(int column)
{
    // Texts are compared, so "10" sorts before "9".
    m_sortOrder = column == m_sortColumn && m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_sortColumn = column;
    m_files->sort(column, m_sortOrder);
}

bool FolderWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == m_details || watched == m_icons)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            openEntry();
            return true;
        }
        if (key == Qt::Key_Delete) {
            deleteEntry();
            return true;
        }
    }
    return SkinnedWindow::eventFilter(watched, event);
}

void OpenFolderWindow(QWidget* parent)
{
    const QString path = appState().databases.folder;
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        ShowMessage(kMissing, kStyleWarning, {}, parent);
        return;
    }
    try {
        FolderWindow window(path, parent);
        window.exec();
    } catch (const DbError& e) {
        ShowMessage(e.message(), kStyleWarning, {}, parent);
    }
}

} // namespace ance
