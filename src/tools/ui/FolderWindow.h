// The material folder window `formMyFold`: folder tree on the left, file list with type icons
// on the right, the tips pane, the status bar, and the pop-up menus "文件夹" and "文件". The
// catalogue's rules live in tools/FolderDb; nothing here deletes or moves a file on disk.
#pragma once

#include "ui/SkinnedWindow.h"

#include <QHash>
#include <QIcon>

#include <functional>
#include <memory>

class QLabel;
class QListView;
class QMenu;
class QStackedWidget;
class QStandardItem;
class QStandardItemModel;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;

namespace ance {

class FolderDb;
class TipsPanel;
struct FileEntry;

class FolderWindow : public SkinnedWindow {
    Q_OBJECT
public:
    // Opens the catalogue at `databasePath`; throws DbError when it cannot be read.
    explicit FolderWindow(const QString& databasePath, QWidget* parent = nullptr);
    ~FolderWindow() override;

    QTreeWidget* tree() const { return m_tree; }
    QTreeView* details() const { return m_details; }
    QListView* icons() const { return m_icons; }
    QStandardItemModel* files() const { return m_files; }
    TipsPanel* tipsPane() const { return m_tips; }
    QLabel* statusPath() const { return m_statusPath; }
    QMenu* folderMenu() const { return m_folderMenu; }
    QMenu* fileMenu() const { return m_fileMenu; }
    FolderDb& catalogue() { return *m_folders; }

    // Runs the menu command with this caption (from either menu); false when there is none.
    bool runCommand(const QString& caption);
    // Selects the tree node of folder `id` and shows its files.
    void showFolder(long id);
    // The file list's entry names, top to bottom.
    QStringList listedNames() const;
    // Selects the listed entry named `name`.
    bool selectEntry(const QString& name);

    // Replace the system services in tests: the folder browser and the "open" action.
    static void setFolderChooser(std::function<QString(QWidget*)> chooser);
    static void setOpener(std::function<bool(const QString&)> opener);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void loadFold(long select = 0);
    long selectedFolder() const;
    long selectedEntry() const;
    int selectedRow() const;
    void appendEntry(const FileEntry& entry);
    void setEntryRow(int row, const FileEntry& entry);
    QIcon typeIcon(const QString& path);

    void addFolder(bool top);
    void moveFolder();
    void deleteFolder();
    void renamed(QTreeWidgetItem* node);
    void openEntry();
    void editEntry(bool fresh);
    void addDiskFolder();
    void moveEntry();
    void deleteEntry();
    void search();
    void toggleTips();
    void setView(int view);
    void sortBy(int column);
    void entryClicked();

    std::unique_ptr<FolderDb> m_folders;
    QTreeWidget* m_tree;
    QStandardItemModel* m_files;
    QTreeView* m_details;
    QListView* m_icons;
    QStackedWidget* m_views;
    TipsPanel* m_tips;
    QLabel* m_statusFolder;
    QLabel* m_statusPath;
    QMenu* m_folderMenu;
    QMenu* m_fileMenu;
    QHash<QString, QIcon> m_typeIcons;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    bool m_loading = false;
};

// The main window's and the preview's " ¤我的展业夹": the folder window when the catalogue
// exists, else "相关数据库丢失，请联系开发商。".
void OpenFolderWindow(QWidget* parent);

} // namespace ance
