// The material folder's catalogue (Info/Info.dll): a tree of folders and file entries with
// display names, keywords and open counters.
//
// The catalogue only records paths: nothing here deletes, moves or writes a file on disk.
// Rows with negative ids are shipped with the program and are fixed; every change to one is
// refused with the message the caller shows. A fixed entry's path is relative to the Info
// folder beside the database (fullPath() resolves it).
#pragma once

#include "core/Sqlite.h"

#include <QSet>
#include <QString>
#include <QVector>

#include <memory>
#include <optional>

namespace ance {

struct FolderRow {
    long id = 0;
    QString name;
    long father = 0;
    int depth = 0; // 0 for a top-level folder (set by tree())
    bool fixed() const { return id < 0; }
};

struct FileEntry {
    long id = 0;
    long fold = 0;
    QString file; // as stored
    QString name;
    QString keyWord;
    int count = 0;
    int temp = 0;
    bool fixed() const { return id < 0; }
};

// Refusals and questions of the material folder.
namespace folder_text {
inline const QString kMissing = QStringLiteral("相关数据库丢失，请联系开发商。");
inline const QString kFixedFolderMove = QStringLiteral("这是固定文件夹，无法被移动！");
inline const QString kFixedFolderDelete = QStringLiteral("这是固定文件夹，无法被删除！");
inline const QString kFixedFileEdit = QStringLiteral("这是固定文件，无法修改文件属性！");
inline const QString kFixedFileMove = QStringLiteral("这是固定文件，无法被移动！");
inline const QString kFixedFileDelete = QStringLiteral("这是固定文件，无法被删除！");
inline const QString kFixedFolderRename = QStringLiteral("这是固定文件夹，无法被重命名！");
inline const QString kNoName = QStringLiteral("文件名称不能为空！");
inline const QString kNotFound = QStringLiteral("文件没找到！");
inline const QString kFolderPrompt = QStringLiteral("请输入文件夹名称：");
inline const QString kNewFolder = QStringLiteral("新文件夹");
inline const QString kSearchPrompt = QStringLiteral("请输入要搜索的关键字：\n（可以使用空格号分隔多个关键字）");
inline const QString kDiskUntouched = QStringLiteral("（这里的删除并不会删除您磁盘上相应的文件夹或文件。）");
QString deleteFileQuestion(const QString& name);
QString deleteFolderQuestion(const QString& name);
} // namespace folder_text

// The file dialog's checks for `name` and `path`: the last failing check's message (with the
// field to focus: 0 name, 1 path), or empty when the entry may be saved.
QString checkFileEntry(const QString& name, const QString& path, int* field = nullptr);

// The keywords of a search answer: split at every single space (two spaces give an empty
// keyword, which matches every entry that has keyword text).
QStringList searchKeywords(const QString& answer);

class FolderDb {
public:
    // Opens Info.dll; throws DbError with folder_text::kMissing when it is not there.
    explicit FolderDb(const QString& path);

    QString infoFolder() const { return m_infoFolder; }
    Db& db() { return *m_db; }

    // Folders depth first as the tree shows them: each top-level folder followed by its
    // children, table order at each level. Folders in `leaveOut` and below are skipped.
    QVector<FolderRow> tree(const QSet<long>& leaveOut = {});
    std::optional<FolderRow> folder(long id);
    // The folder and every folder below it.
    QSet<long> subtree(long id);

    std::optional<FileEntry> file(long id);
    // Where the entry's file is on disk.
    QString fullPath(const FileEntry& entry) const;
    // The folder's entries whose file exists, table order.
    QVector<FileEntry> filesIn(long fold);
    // Entries matching any keyword, ranked by how many keywords match (table order on ties).
    // Sets Temp on the matching rows. Files are not checked on disk.
    QVector<FileEntry> search(const QString& answer);

    long addFolder(const QString& name, long father);
    // Empty names keep the old one. Returns a refusal or empty.
    QString renameFolder(long id, const QString& name);
    // Deletes the folder, its subfolders and their entries (rows only). Returns a refusal or empty.
    QString deleteFolder(long id);
    // Places the folder under `target`. Returns a refusal or empty.
    QString moveFolder(long id, long target);

    long addFile(long fold, const QString& path, const QString& name, const QString& keyWord);
    QString updateFile(long id, const QString& path, const QString& name, const QString& keyWord);
    QString moveFile(long id, long fold);
    QString deleteFile(long id);
    // Adds 1 to Count and returns the new count.
    int countOpen(long id);
    // Adds an entry for every file directly in `folderPath` (no subfolders), in directory order.
    QVector<FileEntry> addDiskFolder(long fold, const QString& folderPath);

private:
    FileEntry readFile(Statement& s) const;

    std::unique_ptr<Db> m_db;
    QString m_infoFolder;
};

// Parses a tree node's or list item's key "No<id>".
long keyId(const QString& key);
QString itemKey(long id);

} // namespace ance
