#include "DataFolder.h"

#include "analysis/AnalysisDb.h"
#include "core/Sqlite.h"
#include "output/SlideSamples.h"
#include "output/SlideShow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QUuid>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

static void initDataResources()
{
    Q_INIT_RESOURCE(ance_data);
    Q_INIT_RESOURCE(ance_slides);
    Q_INIT_RESOURCE(ance_analyst);
}

namespace ance {
namespace {

const char* const kDefaultAvenoIni =
    "[Main]\r\n"
    "公司=中国人寿保险股份有限公司\r\n"
    "皮肤=\r\n"
    "启动窗体=启动\r\n"
    "官方网站=https://www.ance-soft.cn/\r\n";

bool copyResourceTree(const QString& from, const QString& to, QString* error)
{
    QDir source(from);
    if (!source.exists())
        return true;
    if (!QDir().mkpath(to)) {
        *error = QStringLiteral("无法创建文件夹：%1").arg(to);
        return false;
    }
    for (const QFileInfo& entry : source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + u'/' + entry.fileName();
        if (entry.isDir()) {
            if (!copyResourceTree(entry.filePath(), target, error))
                return false;
        } else {
            if (!QFile::copy(entry.filePath(), target)) {
                *error = QStringLiteral("无法复制文件：%1").arg(target);
                return false;
            }
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        }
    }
    return true;
}

bool fill(const QString& folder, QString* error)
{
    for (const char* sub : {"system", "registry", "BackGround", "Skin", "PowerPoint/PPT", "PowerPoint/Pot", "PowerPoint/Pic"}) {
        if (!QDir().mkpath(folder + u'/' + QLatin1String(sub))) {
            *error = QStringLiteral("无法创建文件夹：%1").arg(folder + u'/' + QLatin1String(sub));
            return false;
        }
    }
    if (!createDatabaseFromScript(QStringLiteral(":/ance/sql/client.sql"), folder + QStringLiteral("/Private.dll"), error))
        return false;
    if (!createDatabaseFromScript(QStringLiteral(":/ance/sql/agent.sql"), folder + QStringLiteral("/Aveno.dll"), error))
        return false;
    if (!createDatabaseFromScript(QStringLiteral(":/ance/sql/slides.sql"), folder + QStringLiteral("/PowerPoint/PPT.dll"), error))
        return false;
    // The needs-analysis database: its tables and seed rows, then the portfolio templates.
    if (!createAnalysisDatabase(folder + QStringLiteral("/Analyst.dll"), error))
        return false;
    if (!writeDeliveredSlideDesigns(folder + QStringLiteral("/PowerPoint/Pot"))) {
        *error = QStringLiteral("无法写入幻灯片配色方案：%1").arg(folder + QStringLiteral("/PowerPoint/Pot"));
        return false;
    }
    if (!writeDeliveredSlideFilePages(folder + QStringLiteral("/PowerPoint/PPT"))) {
        *error = QStringLiteral("无法写入幻灯片文件页面：%1").arg(folder + QStringLiteral("/PowerPoint/PPT"));
        return false;
    }
    QFile ini(folder + QStringLiteral("/Aveno.ini"));
    if (!ini.open(QIODevice::WriteOnly) || ini.write(kDefaultAvenoIni) < 0) {
        *error = QStringLiteral("无法写入设置文件：%1").arg(ini.fileName());
        return false;
    }
    ini.close();
    // The material folder's catalogue; its shipped documents come with the templates below.
    if (!QDir().mkpath(folder + QStringLiteral("/Info"))
        || !createDatabaseFromScript(QStringLiteral(":/ance/sql/folder.sql"), folder + QStringLiteral("/Info/Info.dll"), error))
        return false;
    // Further templates (skins, cover pictures, tool databases) ship under :/ance/home.
    return copyResourceTree(QStringLiteral(":/ance/home"), folder, error);
}

} // namespace

QString resolveDataFolder(const QString& homeOption)
{
    if (!homeOption.isEmpty())
        return QDir(homeOption).absolutePath();
    const QString env = QProcessEnvironment::systemEnvironment().value(QStringLiteral("ANCE_HOME"));
    if (!env.isEmpty())
        return QDir(env).absolutePath();
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(base.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share") : base).filePath(QStringLiteral("ance"));
}

QString physicalPath(const QString& path)
{
    QString absolute = QDir::isAbsolutePath(path) ? path : QDir::currentPath() + u'/' + path;
#ifdef Q_OS_UNIX
    QStringList pending = absolute.split(u'/', Qt::SkipEmptyParts);
    QString current = QStringLiteral("/");
    bool missing = false; // below a part that does not exist, the rest is text
    int links = 0;
    const auto join = [](const QString& folder, const QString& name) {
        return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
    };
    while (!pending.isEmpty()) {
        const QString part = pending.takeFirst();
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            current = QFileInfo(current).path();
            continue;
        }
        const QString next = join(current, part);
        if (missing) {
            current = next;
            continue;
        }
        const QByteArray encoded = QFile::encodeName(next);
        struct stat status;
        if (::lstat(encoded.constData(), &status) != 0) {
            missing = true;
            current = next;
            continue;
        }
        if (!S_ISLNK(status.st_mode) || ++links > 40) {
            current = next;
            continue;
        }
        QByteArray target(4096, '\0');
        const ssize_t length = ::readlink(encoded.constData(), target.data(), size_t(target.size()));
        if (length <= 0) {
            current = next;
            continue;
        }
        target.truncate(int(length));
        const QString linked = QFile::decodeName(target);
        if (linked.startsWith(u'/'))
            current = QStringLiteral("/");
        pending = linked.split(u'/', Qt::SkipEmptyParts) + pending;
    }
    return current;
#else
    QString existing = QDir::cleanPath(absolute);
    QStringList rest;
    while (!QFileInfo::exists(existing)) {
        const QFileInfo info(existing);
        if (info.path() == existing)
            break;
        rest.prepend(info.fileName());
        existing = info.path();
    }
    QString canonical = QFileInfo(existing).canonicalFilePath();
    if (canonical.isEmpty())
        canonical = existing;
    for (const QString& part : rest)
        canonical = QDir(canonical).filePath(part);
    return QDir::cleanPath(canonical);
#endif
}

QString canonicalFolderPath(const QString& folder)
{
    return physicalPath(folder);
}

bool isDataFolderOwnPath(const QString& dataFolder, const QString& path)
{
    if (dataFolder.isEmpty() || path.isEmpty())
        return false;
    const QString home = physicalPath(dataFolder);
    const QString target = physicalPath(path);
    if (target == home)
        return true;
    const QString prefix = home.endsWith(u'/') ? home : home + u'/';
    if (!target.startsWith(prefix))
        return false;
    const QString inside = target.mid(prefix.size());
    const QString first = inside.section(u'/', 0, 0);
    // The folders the program fills and manages: everything in them is its own.
    for (const char* managed : {"system", "registry", "Skin", "BackGround", "PowerPoint", "Info", "Books"})
        if (first == QLatin1String(managed))
            return true;
    // The lock and any hidden entry (installation and temporary files) belong to the program.
    if (first.startsWith(u'.'))
        return true;
    for (const char* own : {"Private.dll", "Aveno.dll", "Aveno.ini", "Analyst.dll", "Photo.DAT"}) {
        const QString name = QLatin1String(own);
        if (first == name)
            return true;
        for (const char* sidecar : {"-journal", "-wal", "-shm"})
            if (first == name + QLatin1String(sidecar))
                return true;
    }
    return false;
}

QString dataFolderOwnPathMessage(const QString& path)
{
    return QStringLiteral("不能写入“%1”：这是程序自己的数据文件或文件夹，请另选一个保存位置。")
        .arg(QDir::toNativeSeparators(physicalPath(path)));
}

namespace {

bool isLockEntry(const QString& name)
{
    return name.startsWith(kLockFileName);
}

QStringList entriesBesideTheLock(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    names.removeIf(isLockEntry);
    return names;
}

} // namespace

bool dataFolderInstalled(const QString& folder)
{
    return QDir(folder).exists() && !entriesBesideTheLock(folder).isEmpty();
}

bool createDatabaseFromScript(const QString& resourcePath, const QString& dbPath, QString* error)
{
    initDataResources();
    QFile script(resourcePath);
    if (!script.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("程序不完整，缺少数据库模板：%1").arg(resourcePath);
        return false;
    }
    try {
        Db db(dbPath, Db::Mode::Create);
        db.execScript(QString::fromUtf8(script.readAll()));
    } catch (const DbError& e) {
        *error = e.message();
        return false;
    }
    return true;
}

bool installDataFolder(const QString& folder, QString* error)
{
    initDataResources();
    const QString target = QDir(folder).absolutePath();
    if (dataFolderInstalled(target))
        return true;
    const QFileInfo info(target);
    if (!QDir().mkpath(info.absolutePath())) {
        *error = QStringLiteral("无法创建数据文件夹：%1").arg(target);
        return false;
    }
    const QString staging = info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".installing-")
        + QUuid::createUuid().toString(QUuid::Id128).left(8);
    if (!QDir().mkpath(staging)) {
        *error = QStringLiteral("无法创建数据文件夹：%1").arg(target);
        return false;
    }
    if (!fill(staging, error)) {
        QDir(staging).removeRecursively();
        return false;
    }
    bool moved = false;
    const bool holdsLock = QFileInfo(target).isDir()
        && !QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).isEmpty();
    if (holdsLock) {
        // The starting program's lock is already inside: the entries move in one by one, the
        // client database last, so an interruption never leaves a folder that looks complete.
        QStringList names = entriesBesideTheLock(staging);
        names.removeAll(QStringLiteral("Private.dll"));
        names.append(QStringLiteral("Private.dll"));
        moved = entriesBesideTheLock(target).isEmpty();
        for (const QString& name : names) {
            if (!moved)
                break;
            moved = QDir().rename(staging + u'/' + name, target + u'/' + name);
        }
    } else {
        QDir().rmdir(target); // an existing empty folder gives way to the filled one
        moved = QDir().rename(staging, target);
    }
    QDir(staging).removeRecursively();
    if (!moved) {
        // Another program may have installed the same folder in the meantime: that is as good.
        if (dataFolderInstalled(target) && QFileInfo::exists(target + QStringLiteral("/Private.dll")))
            return true;
        *error = QStringLiteral("无法创建数据文件夹：%1").arg(target);
        return false;
    }
    return true;
}

} // namespace ance
