/*
 * Brings a new product book into the BookStore, either from the configured update server or from a
 * local file. The online path reads the small latest.json first, stops there if nothing newer is
 * offered, then downloads the package, checks its length and hash, opens it with the public key
 * and installs it. The local path takes a package or a plain database. Both end in
 * BookStore::install(), which checks the book itself. Transfer carries the limits, counters and
 * failure flags between fetch() and the libcurl callbacks, and each failure is returned as a
 * message for the user.
 */
#include "BookUpdate.h"

#include "core/Dates.h"
#include "core/Ini.h"
#include "product/BookPackage.h"

#include <QCryptographicHash>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>

#include <curl/curl.h>

namespace ance {

namespace {

// latest.json is held in memory, so it is cut off at 65,536 bytes; the package gets its limit from
// the size stated there.
constexpr qint64 kMaxLatestBytes = 64 * 1024;

QString iniValue(const QString& dataFolder, const QString& key)
{
    QString folder = dataFolder;
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return ReadIniValue(QStringLiteral("Main"), key, {}, folder + QStringLiteral("Aveno.ini")).trimmed();
}

// One transfer: into memory (`file` null) or into an open file, at most `maxBytes`.
struct Transfer {
    QByteArray memory;
    QFile* file = nullptr;
    qint64 received = 0;
    qint64 maxBytes = 0;
    bool tooLarge = false;
    bool writeFailed = false;
    // Both pointers are borrowed and must stay valid until the transfer ends; onProgress() accepts
    // null for either.
    const UpdateProgress* progress = nullptr;
    const std::atomic_bool* cancel = nullptr;
    QString stage;
};

// Returning fewer bytes than were offered makes libcurl stop with a write error, and the flags
// tell fetch() which cause it was. The limit is tested before anything is stored: with 60,000 of
// 65,536 bytes received, a block of 16,384 would reach 76,384 and is refused whole. So received
// counts stored bytes and cannot pass maxBytes.
size_t onData(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const qint64 n = qint64(size * count);
    if (t->received + n > t->maxBytes) {
        t->tooLarge = true;
        return 0;
    }
    if (t->file) {
        if (t->file->write(data, n) != n) {
            t->writeFailed = true;
            return 0;
        }
    } else {
        t->memory.append(data, n);
    }
    t->received += n;
    return size_t(n);
}

// Runs on the thread that called fetch(). libcurl passes the total before the current amount,
// while the progress function takes them the other way round. A non-zero return aborts the
// transfer, which is how the cancel flag takes effect, even while no data arrives.
int onProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t)
{
    auto* t = static_cast<Transfer*>(user);
    if (t->progress && *t->progress)
        (*t->progress)(qint64(now), qint64(total), t->stage);
    return t->cancel && t->cancel->load() ? 1 : 0;
}

// Fetches `url`; empty on success, else the reason in Chinese.
QString fetch(const QString& url, Transfer& t, const UpdateLimits& limits)
{
    // The static makes the global initialisation run once, on the first transfer; if it failed,
    // each later call reports that the download cannot start.
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    CURL* curl = ready ? curl_easy_init() : nullptr;
    if (!curl)
        return QStringLiteral("无法启动下载");
    const QByteArray address = url.toUtf8();
    char curlError[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, address.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are held to the same two protocols, so a server cannot send the transfer on to a
    // local file or another scheme.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
    // Timeouts must work without signals, which are unsuitable in a program with several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    // The casts matter: curl_easy_setopt() is variadic and reads these options as long.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(limits.connectSeconds));
    // Less than one byte per second for stallSeconds counts as a stall, so a slow but living
    // transfer is ended by the total limit alone.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(limits.stallSeconds));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, long(limits.totalSeconds));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, curlError);
    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);

    const QString what = QStringLiteral("下载 %1 ").arg(url);
    if (code == CURLE_ABORTED_BY_CALLBACK)
        return QStringLiteral("已取消在线升级。");
    // These two flags come before the switch because both cases arrive as the same libcurl write
    // error, whose general text would hide the cause.
    if (t.tooLarge)
        return what + QStringLiteral("失败：文件比预期的大（超过 %1 字节）。").arg(t.maxBytes);
    if (t.writeFailed)
        return what + QStringLiteral("失败：无法写入临时文件（磁盘已满？）。");
    switch (code) {
    case CURLE_OK:
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("无法连接升级服务器（%1）：请检查网络和 Aveno.ini 中的“升级地址”。").arg(url);
    case CURLE_OPERATION_TIMEDOUT:
        return what + QStringLiteral("超时：%1 秒内没有收到数据，或超过 %2 秒仍未完成。")
                          .arg(limits.stallSeconds)
                          .arg(limits.totalSeconds);
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        return what + QStringLiteral("不完整：连接中断，只收到 %1 字节。").arg(t.received);
    case CURLE_UNSUPPORTED_PROTOCOL:
        return QStringLiteral("升级地址只能是 http:// 或 https:// 地址：%1").arg(url);
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
        return what + QStringLiteral("失败：服务器的 HTTPS 证书无效（%1）。").arg(QString::fromUtf8(curlError));
    default:
        return what + QStringLiteral("失败：%1。").arg(QString::fromUtf8(*curlError ? curlError : curl_easy_strerror(code)));
    }
    // libcurl treats an HTTP error answer as a completed transfer, so the status needs its own
    // test. By then the error page has been stored as if it were the content; callers drop it when
    // they see the message.
    if (status >= 400)
        return what + QStringLiteral("失败：服务器回答 HTTP %1%2。")
                          .arg(status)
                          .arg(status == 404 ? QStringLiteral("（文件不存在）") : QString());
    return {};
}

UpdateResult failure(const QString& message)
{
    UpdateResult result;
    result.message = message;
    return result;
}

// Verifies an opened package against the insurer and the book in use, and installs it.
UpdateResult installPackage(BookStore& store, const QString& insurerCode, const OpenedPackage& package)
{
    const BookManifest& m = package.manifest;
    if (m.insurer != insurerCode)
        return failure(QStringLiteral("升级包是另一家保险公司（%1）的产品库，与 Aveno.ini 中设置的保险公司（%2）不符，没有安装。")
                           .arg(m.insurer, insurerCode));
    // The offered version must be strictly greater than the installed one in use. With the
    // built-in book in use, inUse() returns nothing and any version is accepted.
    if (const auto current = store.inUse(insurerCode); current && compareVersions(m.version, current->version) <= 0)
        return failure(QStringLiteral("升级包的版本 %1 不比正在使用的版本 %2 新，没有安装。").arg(m.version, current->version));
    UpdateResult result;
    QString error;
    if (!store.install(package.database, m.insurer, m.version, &error, &result.book))
        return failure(error);
    result.ok = true;
    result.notes = m.notes;
    result.message = QStringLiteral("已安装产品库 %1（%2 版本 %3）。").arg(result.book.name, m.insurer, m.version);
    if (!m.notes.isEmpty())
        result.message += QStringLiteral("\n说明：") + m.notes;
    return result;
}

// Reads the file through the hash in pieces instead of loading it whole. An unreadable file gives
// an empty string, which cannot equal the 64 digits required of latest.json and so shows up as a
// mismatch.
QString sha256OfFile(const QString& path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace

QString updateSetupText()
{
    return QStringLiteral("还没有设置升级地址。请向代理机构索取升级地址和公钥，在数据文件夹的 Aveno.ini 的 [Main] 节中加入两行：\n"
                          "升级地址=https://…（代理机构发布产品库的地址）\n"
                          "升级公钥=…（代理机构的公钥，一行 base64）\n"
                          "保存后再点“在线升级”。");
}

UpdateResult updateBook(const QString& dataFolder, const QString& insurerCode, const UpdateLimits& limits,
                        const UpdateProgress& progress, const std::atomic_bool* cancel)
{
    // The settings are all checked before any network access, so a missing or malformed one is
    // reported without waiting for a timeout.
    const QString address = iniValue(dataFolder, QStringLiteral("升级地址"));
    if (address.isEmpty())
        return failure(updateSetupText());
    const QString publicKey = iniValue(dataFolder, QStringLiteral("升级公钥"));
    if (keyFromText(publicKey, kPublicKeyBytes).isEmpty())
        return failure(QStringLiteral("Aveno.ini 中的“升级公钥”缺少或无效：应是代理机构提供的 agency.pub 的内容（一行 base64）。"));
    const QUrl base(address);
    if (!base.isValid() || (base.scheme() != u"http" && base.scheme() != u"https") || base.host().isEmpty())
        return failure(QStringLiteral("升级地址只能是 http:// 或 https:// 地址：%1").arg(address));
    // The names are simply appended to the address, so it has to end in a slash.
    const QString root = address.endsWith(u'/') ? address : address + u'/';

    BookStore store(dataFolder);
    // This must come before downloadPath(), because it deletes files with the download prefix.
    store.removeLeftovers();
    Transfer latest;
    latest.maxBytes = kMaxLatestBytes;
    latest.progress = &progress;
    latest.cancel = cancel;
    latest.stage = QStringLiteral("latest.json");
    if (const QString error = fetch(root + QStringLiteral("latest.json"), latest, limits); !error.isEmpty())
        return failure(error);
    const QJsonDocument doc = QJsonDocument::fromJson(latest.memory);
    const QJsonObject offer = doc.object();
    // The package must be a bare file name: no slash, no leading dot or hyphen and, by the
    // separate test below, no "..". Appended to the root it therefore stays in the same server
    // folder.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_.-]*$"));
    static const QRegularExpression hex64(QStringLiteral("^[0-9a-fA-F]{64}$"));
    const QString packageName = offer.value(QStringLiteral("package")).toString();
    // A missing or non-numeric size becomes -1 and is refused by the size test below.
    const qint64 size = qint64(offer.value(QStringLiteral("size")).toDouble(-1));
    // Lower case is needed because the computed hash uses lower-case digits and the two are
    // compared as text.
    const QString sha256 = offer.value(QStringLiteral("sha256")).toString().toLower();
    if (!doc.isObject() || !plainName.match(packageName).hasMatch() || packageName.contains(QStringLiteral(".."))
        || size <= 0 || !hex64.match(sha256).hasMatch())
        return failure(QStringLiteral("升级服务器的 latest.json 无效：应是含 package（升级包的文件名）、size 和 sha256 的 JSON 对象。"));
    const QString offeredInsurer = offer.value(QStringLiteral("insurer")).toString();
    if (!offeredInsurer.isEmpty() && offeredInsurer != insurerCode)
        return failure(QStringLiteral("升级服务器提供的是另一家保险公司（%1）的产品库，与 Aveno.ini 中设置的保险公司（%2）不符。")
                           .arg(offeredInsurer, insurerCode));
    const QString offeredVersion = offer.value(QStringLiteral("version")).toString();
    // This comparison saves a needless download. The insurer and version are optional in
    // latest.json, and installPackage() repeats both tests on the values in the package's own
    // manifest.
    if (const auto current = store.inUse(insurerCode);
        current && !offeredVersion.isEmpty() && compareVersions(offeredVersion, current->version) <= 0) {
        UpdateResult result = failure(QStringLiteral("已是最新：正在使用的产品库版本 %1，服务器上的版本 %2 不比它新。")
                                          .arg(current->version, offeredVersion));
        return result;
    }

    const QString download = store.downloadPath();
    if (download.isEmpty())
        return failure(QStringLiteral("无法在 %1 中写入下载的文件。").arg(store.booksFolder()));
    UpdateResult result;
    {
        QFile file(download);
        Transfer t;
        t.file = &file;
        // The stated size is also the upper limit. For a size of 1,000, a block that would pass
        // 1,000 stops the transfer, and an ending at 900 is caught by the comparison after it.
        t.maxBytes = size;
        t.progress = &progress;
        t.cancel = cancel;
        t.stage = packageName;
        QString error;
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            error = QStringLiteral("无法写入下载的文件 %1。").arg(download);
        else
            error = fetch(root + packageName, t, limits);
        // Closing writes out Qt's buffer; hashing earlier could read a file that lacks its last
        // bytes.
        file.close();
        if (error.isEmpty() && t.received != size)
            error = QStringLiteral("下载 %1 不完整：应有 %2 字节，只收到 %3 字节。").arg(packageName).arg(size).arg(t.received);
        if (error.isEmpty() && sha256OfFile(download) != sha256)
            error = QStringLiteral("下载的 %1 校验值（SHA-256）与 latest.json 不符，文件已损坏或被改动，没有安装。").arg(packageName);
        if (!error.isEmpty()) {
            // Every failure in this block, including a cancelled transfer, passes through here, so
            // no partial download stays behind.
            QFile::remove(download);
            return failure(error);
        }
    }
    const OpenedPackage package = openBookPackage(download, publicKey);
    // The file has served its purpose once the package is opened: install() takes the database
    // from memory. Deleting it before the result is tested covers both outcomes.
    QFile::remove(download);
    if (!package.ok())
        return failure(package.error);
    return installPackage(store, insurerCode, package);
}

UpdateResult installBookFile(const QString& dataFolder, const QString& insurerCode, const QString& path,
                             const QString& version)
{
    BookStore store(dataFolder);
    if (!QFileInfo(path).isFile())
        return failure(QStringLiteral("找不到文件 %1").arg(path));
    // The ending alone, in either case, decides how the file is read. A package brings its own
    // version, so the version argument counts for plain databases only.
    if (path.endsWith(QStringLiteral(".ancebook"), Qt::CaseInsensitive)) {
        const OpenedPackage package = openBookPackage(path, iniValue(dataFolder, QStringLiteral("升级公钥")));
        if (!package.ok())
            return failure(package.error);
        if (package.manifest.insurer != insurerCode)
            return failure(QStringLiteral("升级包是另一家保险公司（%1）的产品库，与 Aveno.ini 中设置的保险公司（%2）不符，没有安装。")
                               .arg(package.manifest.insurer, insurerCode));
        UpdateResult result;
        QString error;
        // No comparison with the book in use is made here, so a local package may also bring back
        // an older version.
        if (!store.install(package.database, insurerCode, package.manifest.version, &error, &result.book))
            return failure(error);
        result.ok = true;
        result.notes = package.manifest.notes;
        result.message = QStringLiteral("已安装产品库 %1（%2 版本 %3）。").arg(result.book.name, insurerCode, result.book.version);
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(QStringLiteral("无法读取 %1").arg(path));
    const QByteArray bytes = file.readAll();
    QString chosen = version;
    if (chosen.isEmpty()) {
        // A plain book carries no version: the day it is installed, with a counter when that
        // day's version is taken by another book.
        const QDate today = programToday().isValid() ? programToday() : QDate::currentDate();
        const QString day = QStringLiteral("%1.%2.%3").arg(today.year()).arg(today.month()).arg(today.day());
        chosen = day;
        // Day 5 of month 3 gives a version ending in ".3.5", without leading zeros. If this
        // insurer already has that file the next try ends in ".3.5.2", then ".3.5.3", so a default
        // version does not replace an installed book. A version given by the caller skips this and
        // may replace a file of the same name.
        for (int n = 2; QFileInfo::exists(store.pathOf(insurerCode + u'-' + chosen + QStringLiteral(".db"))); ++n)
            chosen = day + u'.' + QString::number(n);
    }
    UpdateResult result;
    QString error;
    // A version given by the caller is checked inside install(), which refuses anything but dotted
    // numbers.
    if (!store.install(bytes, insurerCode, chosen, &error, &result.book))
        return failure(error);
    result.ok = true;
    result.message = QStringLiteral("已安装产品库 %1（%2 版本 %3）。").arg(result.book.name, insurerCode, chosen);
    return result;
}

} // namespace ance
