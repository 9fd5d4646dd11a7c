#include "OutputWriter.h"

#include "app/DataFolder.h"
#include "app/Environment.h"
#include "core/Text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace ance {
namespace {

// The databases the program has open and the running program itself.
bool isProgramFile(const QString& resolved)
{
    const DatabasePaths& db = appState().databases;
    for (const QString& file : {db.product, db.client, db.agent, db.slide, db.analysis, db.folder})
        if (!file.isEmpty() && physicalPath(file) == resolved)
            return true;
    if (QCoreApplication::instance() && physicalPath(QCoreApplication::applicationFilePath()) == resolved)
        return true;
    return false;
}

QString writeFailure(const QString& path, const QString& reason)
{
    return QStringLiteral("无法写入文件“%1”：%2").arg(QDir::toNativeSeparators(path), reason);
}

// The temporary file's bytes reach the disk before the rename makes them the target.
void syncFile(const QString& path)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(path);
#endif
}

} // namespace

OutputTarget resolveOutputTarget(const QString& requested)
{
    OutputTarget target;
    target.requested = requested;
    if (requested.trimmed().isEmpty()) {
        target.refusal = QStringLiteral("没有给出要保存的文件名。");
        return target;
    }
    target.path = physicalPath(requested);
    const QString shown = QDir::toNativeSeparators(target.path);
    if (isDataFolderOwnPath(appState().paths.programFolder, target.path) || isProgramFile(target.path))
        target.refusal = dataFolderOwnPathMessage(target.path);
    else if (requested.endsWith(u'/') || requested.endsWith(u'\\') || QFileInfo(target.path).isDir())
        target.refusal = QStringLiteral("不能写入“%1”：这是一个文件夹，请给出要保存的文件名。").arg(shown);
    return target;
}

bool writeOutput(const OutputTarget& target, const OutputFill& fill, QString* error)
{
    QString reason;
    auto failed = [&](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (!target.ok())
        return failed(target.refusal);
    const QFileInfo info(target.path);
    errno = 0;
    if (!QDir().mkpath(info.absolutePath()))
        return failed(writeFailure(target.path, QStringLiteral("无法建立文件夹（%1）").arg(systemErrorText(errno))));
    // A hidden name beside the target: the same file system, so the rename is one step, and
    // the finished name stays free (or keeps the old file) until the content is complete.
    QTemporaryFile temporary(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".tmp-XXXXXX"));
    temporary.setAutoRemove(true);
    errno = 0;
    if (!temporary.open())
        return failed(writeFailure(target.path, systemErrorText(errno)));
    const QString temporaryName = temporary.fileName();
    temporary.close();
    errno = 0;
    if (!fill(temporaryName, &reason)) {
        QFile::remove(temporaryName);
        return failed(writeFailure(target.path, reason.isEmpty() ? systemErrorText(errno) : reason));
    }
    syncFile(temporaryName);
    // rename() replaces the directory entry: an older file (or a hard link to another file)
    // gives way in one step, and the file it shared its content with stays as it was.
    errno = 0;
    if (std::rename(QFile::encodeName(temporaryName).constData(), QFile::encodeName(target.path).constData()) != 0) {
        const QString text = systemErrorText(errno);
        QFile::remove(temporaryName);
        return failed(writeFailure(target.path, text));
    }
    temporary.setAutoRemove(false);
    QFile::setPermissions(target.path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return true;
}

bool writeOutputBytes(const OutputTarget& target, const QByteArray& bytes, QString* error)
{
    return writeOutput(
        target,
        [&](const QString& temporaryPath, QString* reason) {
            QFile file(temporaryPath);
            errno = 0;
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush()) {
                *reason = systemErrorText(errno);
                return false;
            }
            return true;
        },
        error);
}

} // namespace ance
