#include "tools/FolderDb.h"

#include "core/RecordId.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace ance {

namespace folder_text {

QString deleteFileQuestion(const QString& name)
{
    return QStringLiteral("确定要删除该文件吗？\t") + name + QLatin1Char('\n') + kDiskUntouched;
}

QString deleteFolderQuestion(const QString& name)
{
    return QStringLiteral("确定要删除该文件夹吗？\t") + name + QLatin1Char('\n')
        + QStringLiteral("注意：同时也将删除该文件及其自文件夹中的文件！") + QLatin1Char('\n') + kDiskUntouched;
}

} // namespace folder_text

using namespace folder_text;

QString checkFileEntry(const QString& name, const QString& path, int* field)
{
    QString message;
    if (name.trimmed().isEmpty()) {
        message = kNoName;
        if (field)
            *field = 0;
    }
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        message = kNotFound + QLatin1Char('\n') + path;
        if (field)
            *field = 1;
    }
    return message;
}

QStringList searchKeywords(const QString& answer)
{
    return answer.split(QLatin1Char(' '));
}

long keyId(const QString& key)
{
    return key.mid(2).toLong();
}

QString itemKey(long id)
{
    return QStringLiteral("No") + QString::number(id);
}

FolderDb::FolderDb(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        throw DbError(kMissing);
    m_db = std::make_unique<Db>(path);
    if (!m_db->tableExists(QStringLiteral("Fold")) || !m_db->tableExists(QStringLiteral("File")))
        throw DbError(kMissing);
    m_infoFolder = QFileInfo(path).absolutePath();
}

QVector<FolderRow> FolderDb::tree(const QSet<long>& leaveOut)
{
    QVector<FolderRow> all;
    Statement& s = m_db->query(QStringLiteral("SELECT ID, Name, Father FROM Fold ORDER BY rowid"));
    while (s.next())
        all.append({s.value(0).toLongLong(), s.value(1).toString(), s.value(2).toLongLong()});
    QVector<FolderRow> ordered;
    QSet<long> placed;
    // Depth first from the top level; a folder whose parent is missing is not shown, and a
    // damaged file with a cycle cannot loop.
    const auto add = [&](const auto& self, long father, int depth) -> void {
        for (const FolderRow& row : all) {
            if (row.father != father || placed.contains(row.id) || leaveOut.contains(row.id))
                continue;
            placed.insert(row.id);
            FolderRow shown = row;
            shown.depth = depth;
            ordered.append(shown);
            self(self, row.id, depth + 1);
        }
    };
    add(add, 0, 0);
    return ordered;
}

std::optional<FolderRow> FolderDb::folder(long id)
{
    Statement& s = m_db->query(QStringLiteral("SELECT ID, Name, Father FROM Fold WHERE ID = ?1"), {qlonglong(id)});
    if (!s.next())
        return std::nullopt;
    return FolderRow{s.value(0).toLongLong(), s.value(1).toString(), s.value(2).toLongLong()};
}

QSet<long> FolderDb::subtree(long id)
{
    QSet<long> found{id};
    QVector<long> pending{id};
    while (!pending.isEmpty()) {
        const long father = pending.takeLast();
        QVector<long> children;
        Statement& s = m_db->query(QStringLiteral("SELECT ID FROM Fold WHERE Father = ?1"), {qlonglong(father)});
        while (s.next())
            children.append(s.value(0).toLongLong());
        for (long child : children)
            if (!found.contains(child)) {
                found.insert(child);
                pending.append(child);
            }
    }
    return found;
}

FileEntry FolderDb::readFile(Statement& s) const
{
    return {s.value(0).toLongLong(), s.value(1).toLongLong(), s.value(2).toString(), s.value(3).toString(),
            s.value(4).toString(),   s.value(5).toInt(),      s.value(6).toInt()};
}

static const QString kFileColumns = QStringLiteral("ID, Fold, File, Name, KeyWord, Count, Temp");

std::optional<FileEntry> FolderDb::file(long id)
{
    Statement& s = m_db->query(QStringLiteral("SELECT %1 FROM File WHERE ID = ?1").arg(kFileColumns), {qlonglong(id)});
    if (!s.next())
        return std::nullopt;
    return readFile(s);
}

QString FolderDb::fullPath(const FileEntry& entry) const
{
    return entry.fixed() ? QDir(m_infoFolder).filePath(entry.file) : entry.file;
}

QVector<FileEntry> FolderDb::filesIn(long fold)
{
    QVector<FileEntry> entries;
    Statement& s = m_db->query(QStringLiteral("SELECT %1 FROM File WHERE Fold = ?1 ORDER BY rowid").arg(kFileColumns),
                               {qlonglong(fold)});
    while (s.next()) {
        FileEntry entry = readFile(s);
        if (QFileInfo(fullPath(entry)).isFile())
            entries.append(entry);
    }
    return entries;
}

QVector<FileEntry> FolderDb::search(const QString& answer)
{
    const QStringList keywords = searchKeywords(answer);
    QVector<FileEntry> matches;
    {
        Statement& s = m_db->query(QStringLiteral("SELECT %1 FROM File ORDER BY rowid").arg(kFileColumns));
        while (s.next()) {
            FileEntry entry = readFile(s);
            entry.temp = 0;
            bool any = false;
            for (const QString& keyword : keywords)
                if (!entry.keyWord.isEmpty() && entry.keyWord.contains(keyword, Qt::CaseInsensitive)) {
                    ++entry.temp;
                    any = true;
                }
            if (any)
                matches.append(entry);
        }
    }
    Transaction transaction(*m_db);
    for (const FileEntry& entry : matches)
        m_db->exec(QStringLiteral("UPDATE File SET Temp = ?1 WHERE ID = ?2"), {entry.temp, qlonglong(entry.id)});
    transaction.commit();
    std::stable_sort(matches.begin(), matches.end(), [](const FileEntry& a, const FileEntry& b) { return a.temp > b.temp; });
    return matches;
}

long FolderDb::addFolder(const QString& name, long father)
{
    const long id = NewRecordId(*m_db, QStringLiteral("Fold"));
    m_db->exec(QStringLiteral("INSERT INTO Fold (ID, Name, Father) VALUES (?1, ?2, ?3)"),
               {qlonglong(id), name, qlonglong(father)});
    return id;
}

QString FolderDb::renameFolder(long id, const QString& name)
{
    if (id < 0)
        return kFixedFolderRename;
    if (!name.trimmed().isEmpty())
        m_db->exec(QStringLiteral("UPDATE Fold SET Name = ?1 WHERE ID = ?2"), {name, qlonglong(id)});
    return {};
}

QString FolderDb::deleteFolder(long id)
{
    if (id < 0)
        return kFixedFolderDelete;
    const QSet<long> folders = subtree(id);
    for (long f : folders)
        if (f < 0)
            return kFixedFolderDelete;
    Transaction transaction(*m_db);
    for (long f : folders) {
        m_db->exec(QStringLiteral("DELETE FROM File WHERE Fold = ?1"), {qlonglong(f)});
        m_db->exec(QStringLiteral("DELETE FROM Fold WHERE ID = ?1"), {qlonglong(f)});
    }
    transaction.commit();
    return {};
}

QString FolderDb::moveFolder(long id, long target)
{
    if (id < 0)
        return kFixedFolderMove;
    if (!folder(target) || subtree(id).contains(target))
        return QStringLiteral("请选择其他文件夹作为目标。");
    m_db->exec(QStringLiteral("UPDATE Fold SET Father = ?1 WHERE ID = ?2"), {qlonglong(target), qlonglong(id)});
    return {};
}

long FolderDb::addFile(long fold, const QString& path, const QString& name, const QString& keyWord)
{
    const long id = NewRecordId(*m_db, QStringLiteral("File"));
    m_db->exec(QStringLiteral("INSERT INTO File (ID, Fold, File, Name, KeyWord, Count, Temp) VALUES (?1, ?2, ?3, ?4, ?5, 0, 0)"),
               {qlonglong(id), qlonglong(fold), path, name.left(255), keyWord.left(255)});
    return id;
}

QString FolderDb::updateFile(long id, const QString& path, const QString& name, const QString& keyWord)
{
    if (id < 0)
        return kFixedFileEdit;
    m_db->exec(QStringLiteral("UPDATE File SET File = ?1, Name = ?2, KeyWord = ?3 WHERE ID = ?4"),
               {path, name.left(255), keyWord.left(255), qlonglong(id)});
    return {};
}

QString FolderDb::moveFile(long id, long fold)
{
    if (id < 0)
        return kFixedFileMove;
    if (!folder(fold))
        return QStringLiteral("请选择其他文件夹作为目标。");
    m_db->exec(QStringLiteral("UPDATE File SET Fold = ?1 WHERE ID = ?2"), {qlonglong(fold), qlonglong(id)});
    return {};
}

QString FolderDb::deleteFile(long id)
{
    if (id < 0)
        return kFixedFileDelete;
    m_db->exec(QStringLiteral("DELETE FROM File WHERE ID = ?1"), {qlonglong(id)});
    return {};
}

int FolderDb::countOpen(long id)
{
    m_db->exec(QStringLiteral("UPDATE File SET Count = Count + 1 WHERE ID = ?1"), {qlonglong(id)});
    return m_db->scalar(QStringLiteral("SELECT Count FROM File WHERE ID = ?1"), {qlonglong(id)}, 0).toInt();
}

QVector<FileEntry> FolderDb::addDiskFolder(long fold, const QString& folderPath)
{
    QVector<FileEntry> added;
    const QDir dir(folderPath);
    Transaction transaction(*m_db);
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        const QString path = QDir::toNativeSeparators(info.absoluteFilePath());
        const long id = addFile(fold, path, info.fileName(), info.fileName());
        added.append({id, fold, path, info.fileName().left(255), info.fileName().left(255), 0, 0});
    }
    transaction.commit();
    return added;
}

} // namespace ance
