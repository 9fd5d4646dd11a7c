/*
 * Keeps product books as files in one folder and records in two ini settings which book is in use
 * and which came before it. Installing, choosing and rolling back each check a file name first and
 * then meet in switchTo(), which moves both settings together. The object holds just the folder
 * path: queries read the ini file and the folder again, so several stores on one folder see the
 * same state. Operations that change something return false and fill the caller's error text,
 * which must not be null.
 */
#include "BookStore.h"

#include "Company.h"

#include "core/Ini.h"
#include "core/Sqlite.h"
#include "core/Text.h"
#include "engine/BookCheck.h"
#include "product/BookPackage.h"
#include "product/ProductDb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace ance {

namespace {

const QString kInUseKey = QStringLiteral("产品库");
const QString kPreviousKey = QStringLiteral("上一产品库");
// The leading dot makes a download a hidden file on Unix, and the name can never parse as a book.
const QString kDownloadPrefix = QStringLiteral(".download-");

// Makes the folder's entries durable, so a rename survives a power cut.
void syncFolder(const QString& folder)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(folder);
#endif
}

// The error text is built before close() and remove(), because either may change errno. flush()
// hands Qt's buffer to the system and fsync() then forces it to disk, so a later rename cannot put
// a durable name on unwritten data. A short write counts as failure and removes the file.
bool writeDurably(const QString& path, const QByteArray& bytes, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush()) {
        *error = QStringLiteral("无法写入 %1：%2").arg(QDir::toNativeSeparators(path), systemErrorText(errno));
        file.close();
        QFile::remove(path);
        return false;
    }
#ifdef Q_OS_UNIX
    ::fsync(file.handle());
#endif
    file.close();
    return true;
}

} // namespace

// "CLIC-2027.1.db" gives insurer "CLIC" and version "2027.1". The insurer part allows no hyphen,
// so the split is unambiguous, and neither part allows a slash, so an accepted name stays inside
// the books folder. Each number has at most nine digits, which fits a 32-bit int.
std::optional<InstalledBook> parseBookFileName(const QString& fileName)
{
    static const QRegularExpression pattern(QStringLiteral("^([A-Za-z0-9_]+)-(\\d{1,9}(?:\\.\\d{1,9})*)\\.db$"));
    const QRegularExpressionMatch m = pattern.match(fileName);
    if (!m.hasMatch())
        return std::nullopt;
    return InstalledBook{fileName, m.captured(1), m.captured(2), {}};
}

// Cheap checks come first: a known insurer, then the tables and the version row, and last the
// pricing check over the whole book. A DbError from any of these becomes the returned reason.
QString checkBookFile(const QString& path, const QString& insurerCode)
{
    QString fullName;
    for (const CompanyEntry& company : companyTable())
        if (company.code == insurerCode)
            fullName = company.fullName;
    if (fullName.isEmpty())
        return QStringLiteral("“%1”不是本程序支持的保险公司，不能安装它的产品库。").arg(insurerCode);
    try {
        {
            // The inner block closes this connection before ProductDb opens the same file.
            Db db(path, Db::Mode::ReadOnly);
            for (const char* table : {"Main", "MainOption", "Attachment", "AttOption", "MainAtt", "Version"})
                if (!db.tableExists(QString::fromLatin1(table)))
                    return QStringLiteral("不是有效的产品数据库：缺少表 %1。").arg(QString::fromLatin1(table));
            if (db.scalar(QStringLiteral("SELECT Version FROM Version")).toString().trimmed().isEmpty())
                return QStringLiteral("不是有效的产品数据库：Version 表没有费率书的名称。");
        }
        // The insurer is attached to this path just for the check and cleared again on both the
        // normal and the DbError way out. The block below ends the ProductDb before the clearing.
        setBookInsurer(path, insurerCode);
        BookCheckReport report;
        {
            ProductDb product(path);
            report = CheckBook(product, fullName);
        }
        setBookInsurer(path, {});
        // The count covers all gaps while the text lists at most five: with 12 gaps the message
        // says 12 and quotes the first 5.
        if (!report.gaps.isEmpty())
            return QStringLiteral("产品库检查发现 %1 处缺口（不能为所有可选组合定价）：%2")
                .arg(report.gaps.size())
                .arg(report.gaps.mid(0, 5).join(QStringLiteral("；")));
    } catch (const DbError& e) {
        setBookInsurer(path, {});
        return e.message();
    }
    return {};
}

BookStore::BookStore(QString dataFolder) : m_folder(withSlash(std::move(dataFolder))) {}

QString BookStore::withSlash(QString folder)
{
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

QString BookStore::booksFolder() const { return m_folder + QStringLiteral("Books"); }
QString BookStore::iniPath() const { return m_folder + QStringLiteral("Aveno.ini"); }
QString BookStore::pathOf(const QString& file) const { return booksFolder() + u'/' + file; }

QString BookStore::inUseSetting() const { return ReadIniValue(QStringLiteral("Main"), kInUseKey, {}, iniPath()).trimmed(); }
QString BookStore::previousSetting() const
{
    return ReadIniValue(QStringLiteral("Main"), kPreviousKey, {}, iniPath()).trimmed();
}

// Files whose names do not parse are passed over. A book that cannot be read stays in the list
// with an empty name, so it can still be seen and removed.
QVector<InstalledBook> BookStore::list() const
{
    QVector<InstalledBook> books;
    const QStringList files = QDir(booksFolder()).entryList({QStringLiteral("*.db")}, QDir::Files);
    for (const QString& file : files) {
        std::optional<InstalledBook> book = parseBookFileName(file);
        if (!book)
            continue;
        try {
            Db db(pathOf(file), Db::Mode::ReadOnly);
            book->name = db.scalar(QStringLiteral("SELECT Version FROM Version")).toString();
        } catch (const DbError&) {
            book->name.clear();
        }
        books << *book;
    }
    // Versions are ordered by compareVersions(), not as plain text, within each insurer.
    std::sort(books.begin(), books.end(), [](const InstalledBook& a, const InstalledBook& b) {
        return a.insurer != b.insurer ? a.insurer < b.insurer : compareVersions(a.version, b.version) < 0;
    });
    return books;
}

std::optional<InstalledBook> BookStore::inUse(const QString& code) const
{
    std::optional<InstalledBook> book = parseBookFileName(inUseSetting());
    // The setting alone proves nothing: the ini file can be edited and books deleted by hand, so
    // name, insurer and file are all tested. An empty setting fails to parse and so means the
    // built-in book.
    if (!book || book->insurer != code || !QFileInfo(pathOf(book->file)).isFile())
        return std::nullopt;
    try {
        Db db(pathOf(book->file), Db::Mode::ReadOnly);
        book->name = db.scalar(QStringLiteral("SELECT Version FROM Version")).toString();
    } catch (const DbError&) {
    }
    return book;
}

QString BookStore::inUseProblem(const QString& code) const
{
    const QString setting = inUseSetting();
    if (setting.isEmpty() || inUse(code))
        return {};
    const std::optional<InstalledBook> book = parseBookFileName(setting);
    // A file that exists but serves another insurer gets its own message; a bad name or an absent
    // file falls through to the one below.
    if (book && book->insurer != code && QFileInfo(pathOf(book->file)).isFile())
        return QStringLiteral("Aveno.ini 中设置的产品库“%1”属于另一家保险公司（%2），本次使用内置产品库。").arg(setting, book->insurer);
    return QStringLiteral("Aveno.ini 中设置的产品库“%1”没有安装（可能已被删除或改名），本次使用内置产品库。").arg(setting);
}

void BookStore::removeLeftovers() const
{
    QDir books(booksFolder());
    // Without QDir::Hidden the dot-named downloads would not be listed on Unix.
    for (const QString& name : books.entryList({QStringLiteral("*.part"), kDownloadPrefix + u'*'}, QDir::Files | QDir::Hidden))
        books.remove(name);
}

// Creates the file at once to reserve a unique name, and returns an empty string if that fails.
// Auto-removal is off because the file must outlive this object; the caller deletes it.
QString BookStore::downloadPath() const
{
    QDir().mkpath(booksFolder());
    QTemporaryFile file(booksFolder() + u'/' + kDownloadPrefix + QStringLiteral("XXXXXX"));
    file.setAutoRemove(false);
    if (!file.open())
        return {};
    return file.fileName();
}

bool BookStore::switchTo(const QString& file, QString* error)
{
    const QString current = inUseSetting();
    // Choosing the current book again must not touch the settings, or the previous book would
    // become the current one and rollback would lead nowhere.
    if (current == file)
        return true;
    // The previous book first: a kill between the two writes leaves the old book in use.
    if (!WriteIniValue(QStringLiteral("Main"), kPreviousKey, current.isEmpty() ? kBuiltInBook : current, iniPath())
        || !WriteIniValue(QStringLiteral("Main"), kInUseKey, file, iniPath())) {
        *error = QStringLiteral("无法写入设置文件 %1").arg(QDir::toNativeSeparators(iniPath()));
        return false;
    }
    return true;
}

bool BookStore::install(const QByteArray& database, const QString& insurer, const QString& version, QString* error,
                        InstalledBook* installed)
{
    removeLeftovers();
    if (!isDottedVersion(version)) {
        *error = QStringLiteral("版本号“%1”应是以点分隔的数字，例如 2027.1。").arg(version);
        return false;
    }
    const QString file = insurer + u'-' + version + QStringLiteral(".db");
    // The version has already passed its own test, so a name that fails to parse here is blamed on
    // the insurer code.
    if (!parseBookFileName(file)) {
        *error = QStringLiteral("保险公司代码“%1”无效。").arg(insurer);
        return false;
    }
    if (!QDir().mkpath(booksFolder())) {
        *error = QStringLiteral("无法创建文件夹 %1").arg(QDir::toNativeSeparators(booksFolder()));
        return false;
    }
    // The part file lies in the same folder as its target, since rename() works only within one
    // file system. Its suffix also keeps it out of list().
    const QString part = pathOf(file) + QStringLiteral(".part");
    if (!writeDurably(part, database, error))
        return false;
    const QString problem = checkBookFile(part, insurer);
    if (!problem.isEmpty()) {
        QFile::remove(part);
        *error = problem;
        return false;
    }
    // rename() replaces an older file of the same name in one step.
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(pathOf(file)).constData()) != 0) {
        *error = QStringLiteral("无法写入 %1：%2").arg(QDir::toNativeSeparators(pathOf(file)), systemErrorText(errno));
        QFile::remove(part);
        return false;
    }
    // The new name must be on disk before the ini file refers to it.
    syncFolder(booksFolder());
    if (!switchTo(file, error))
        return false;
    if (installed) {
        *installed = *parseBookFileName(file);
        Db db(pathOf(file), Db::Mode::ReadOnly);
        installed->name = db.scalar(QStringLiteral("SELECT Version FROM Version")).toString();
    }
    return true;
}

bool BookStore::use(const QString& file, const QString& code, QString* error)
{
    removeLeftovers();
    // The built-in book is stored as an empty in-use setting, the reverse of the previous setting,
    // where it has a name.
    if (file == kBuiltInBook)
        return switchTo(QString(), error);
    const std::optional<InstalledBook> book = parseBookFileName(file);
    if (!book || !QFileInfo(pathOf(file)).isFile()) {
        *error = QStringLiteral("没有安装产品库“%1”（book list 列出已安装的产品库）。").arg(file);
        return false;
    }
    if (book->insurer != code) {
        *error = QStringLiteral("产品库“%1”属于另一家保险公司（%2），与 Aveno.ini 中设置的保险公司不符。").arg(file, book->insurer);
        return false;
    }
    return switchTo(file, error);
}

bool BookStore::remove(const QString& file, QString* error)
{
    removeLeftovers();
    if (!parseBookFileName(file) || !QFileInfo(pathOf(file)).isFile()) {
        *error = QStringLiteral("没有安装产品库“%1”。").arg(file);
        return false;
    }
    if (file == inUseSetting()) {
        *error = QStringLiteral("产品库“%1”正在使用，不能删除；请先用 book use 换用其他产品库。").arg(file);
        return false;
    }
    // The reference is cleared before the file is deleted, so the settings do not point to a book
    // that is gone.
    if (previousSetting() == file)
        WriteIniValue(QStringLiteral("Main"), kPreviousKey, QString(), iniPath());
    if (!QFile::remove(pathOf(file))) {
        *error = QStringLiteral("无法删除 %1").arg(QDir::toNativeSeparators(pathOf(file)));
        return false;
    }
    return true;
}

bool BookStore::rollback(const QString& code, QString* error, QString* nowInUse)
{
    removeLeftovers();
    // This copy is needed after switchTo(), which overwrites the previous setting with the book
    // being left.
    const QString previous = previousSetting();
    if (previous.isEmpty()) {
        *error = QStringLiteral("没有可以回退的上一个产品库。");
        return false;
    }
    if (previous != kBuiltInBook) {
        const std::optional<InstalledBook> book = parseBookFileName(previous);
        if (!book || book->insurer != code || !QFileInfo(pathOf(previous)).isFile()) {
            *error = QStringLiteral("上一个产品库“%1”已不存在，无法回退。").arg(previous);
            return false;
        }
    }
    if (!switchTo(previous == kBuiltInBook ? QString() : previous, error))
        return false;
    if (nowInUse)
        *nowInUse = previous;
    return true;
}

} // namespace ance
