/*
 * Settles which folder documents go to, the stored choice or a default under Documents, and tests
 * whether that folder can be used. Paths are cleaned before they are stored or compared, so two
 * spellings of one folder match. An empty setting stands for the default.
 */
#include "OutputFolder.h"

#include "app/Environment.h"
#include "core/Text.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace ance {
namespace {

const QString kSection = QStringLiteral("Word Option");
const QString kKey = QStringLiteral("Folder");

QString cleaned(const QString& folder)
{
    // Blank input stays empty, which callers read as no choice; "/a/b/../c/" becomes "/a/c".
    return folder.trimmed().isEmpty() ? QString() : QDir::cleanPath(QDir::fromNativeSeparators(folder.trimmed()));
}

} // namespace

QString defaultOutputFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(QStringLiteral("安策方案书"));
}

QString chosenOutputFolder()
{
    return cleaned(ReadSetting(kSection, kKey));
}

QString outputFolder()
{
    const QString chosen = chosenOutputFolder();
    return chosen.isEmpty() ? defaultOutputFolder() : chosen;
}

void saveOutputFolder(const QString& folder)
{
    const QString chosen = cleaned(folder);
    // Storing the default as empty lets it follow the Documents folder if that moves later.
    SaveSetting(kSection, kKey, chosen == cleaned(defaultOutputFolder()) ? QString() : chosen);
}

QString outputFolderProblem(const QString& folder)
{
    const QString shown = QDir::toNativeSeparators(folder);
    const QString hint = QStringLiteral("请在“Word页面选项”中重新选择输出文件夹。");
    if (folder.trimmed().isEmpty() || !QDir::isAbsolutePath(folder))
        return QStringLiteral("输出文件夹必须是完整的文件夹路径：") + kLineBreak + shown + kLineBreak + hint;
    const QFileInfo info(folder);
    if (cleaned(folder) == cleaned(defaultOutputFolder()) && !info.exists() && !QDir().mkpath(folder))
        return QStringLiteral("无法建立输出文件夹：") + kLineBreak + shown + kLineBreak + hint;
    // A new QFileInfo is needed because `info` was queried before mkpath() and may still hold the
    // cached answer.
    if (!QFileInfo(folder).isDir())
        return QStringLiteral("输出文件夹不存在（可能已被删除，或位于已移除的磁盘上）：") + kLineBreak + shown + kLineBreak + hint;
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".ance-probe-XXXXXX")));
    if (!probe.open())
        return QStringLiteral("无法写入输出文件夹：") + kLineBreak + shown + kLineBreak
            + QStringLiteral("请检查该文件夹的权限，或在“Word页面选项”中另选一个文件夹。");
    return {};
}

QString folderDialogStart(const QString& folder)
{
    QString path = QDir::cleanPath(QDir::fromNativeSeparators(folder.trimmed()));
    if (path.isEmpty() || QDir::isRelativePath(path))
        return QDir::homePath();
    // Climbs one level at a time: for "/a/b/c" with only "/a" present it returns "/a". A root is
    // its own parent, which ends the loop when even the root is missing.
    while (!QFileInfo(path).isDir()) {
        const QString parent = QFileInfo(path).absolutePath();
        if (parent == path)
            return QDir::homePath();
        path = parent;
    }
    return path;
}

} // namespace ance
