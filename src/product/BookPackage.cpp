#include "BookPackage.h"

#include "core/Sqlite.h"
#include "output/Package.h"
#include "output/PackageReader.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <sodium.h>

namespace ance {

namespace {

const QString kDatabasePart = QStringLiteral("product.db");
const QString kManifestPart = QStringLiteral("manifest.json");
const QString kSignaturePart = QStringLiteral("manifest.sig");

bool sodiumReady() { return sodium_init() >= 0; }

QString sha256Hex(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QByteArray manifestJson(const BookManifest& m)
{
    const QJsonObject json{{"format", 1},       {"insurer", m.insurer}, {"version", m.version},
                           {"date", m.date},    {"name", m.name},       {"size", double(m.size)},
                           {"sha256", m.sha256}, {"notes", m.notes}};
    return QJsonDocument(json).toJson(QJsonDocument::Indented);
}

} // namespace

SigningKeys generateSigningKeys()
{
    SigningKeys keys;
    if (!sodiumReady())
        return keys;
    keys.publicKey.resize(crypto_sign_PUBLICKEYBYTES);
    keys.secretKey.resize(crypto_sign_SECRETKEYBYTES);
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(keys.publicKey.data()),
                        reinterpret_cast<unsigned char*>(keys.secretKey.data()));
    return keys;
}

QByteArray keyFromText(const QString& text, int size)
{
    QString compact = text;
    compact.remove(QRegularExpression(QStringLiteral("\\s")));
    const auto decoded = QByteArray::fromBase64Encoding(compact.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != size)
        return {};
    return decoded.decoded;
}

bool isDottedVersion(const QString& version)
{
    static const QRegularExpression dotted(QStringLiteral("^\\d{1,9}(\\.\\d{1,9})*$"));
    return dotted.match(version).hasMatch();
}

int compareVersions(const QString& a, const QString& b)
{
    const QStringList x = a.split(u'.');
    const QStringList y = b.split(u'.');
    for (int i = 0; i < std::max(x.size(), y.size()); ++i) {
        const long long p = x.value(i).toLongLong();
        const long long q = y.value(i).toLongLong();
        if (p != q)
            return p < q ? -1 : 1;
    }
    return 0;
}

bool writeBookPackage(const QString& bookPath, const QByteArray& secretKey, const BookManifest& given,
                      const QString& outPath, QString* error)
{
    if (!sodiumReady() || secretKey.size() != crypto_sign_SECRETKEYBYTES) {
        *error = QStringLiteral("密钥无效：应是 ance-bookgen keygen 生成的 agency.key");
        return false;
    }
    QFile file(bookPath);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("无法读取产品库 %1").arg(bookPath);
        return false;
    }
    const QByteArray database = file.readAll();
    BookManifest manifest = given;
    try {
        Db db(bookPath, Db::Mode::ReadOnly);
        if (!db.tableExists(QStringLiteral("Main")) || !db.tableExists(QStringLiteral("Version")))
            throw DbError(QStringLiteral("%1 不是产品数据库").arg(bookPath));
        manifest.name = db.scalar(QStringLiteral("SELECT Version FROM Version")).toString();
    } catch (const DbError& e) {
        *error = e.message();
        return false;
    }
    manifest.size = database.size();
    manifest.sha256 = sha256Hex(database);
    const QByteArray json = manifestJson(manifest);
    QByteArray signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(json.constData()), quint64(json.size()),
                         reinterpret_cast<const unsigned char*>(secretKey.constData()));
    ooxml::Package package;
    package.addPart(kManifestPart, json);
    package.addPart(kSignaturePart, signature.toBase64() + '\n');
    package.addPart(kDatabasePart, database);
    return package.save(outPath, error);
}

OpenedPackage openBookPackage(const QString& path, const QString& publicKeyText)
{
    OpenedPackage opened;
    const QByteArray publicKey = keyFromText(publicKeyText, kPublicKeyBytes);
    if (publicKey.isEmpty() || !sodiumReady()) {
        opened.error = QStringLiteral("升级公钥无效：Aveno.ini 中的“升级公钥”应是代理机构提供的 agency.pub 的内容（一行 base64）。");
        return opened;
    }
    const ooxml::ReadPackage package = ooxml::readPackage(path);
    if (!package.ok()) {
        opened.error = QStringLiteral("升级包已损坏：%1。").arg(package.error);
        return opened;
    }
    const QByteArray json = package.parts.value(kManifestPart);
    if (!package.parts.contains(kManifestPart) || !package.parts.contains(kDatabasePart)) {
        opened.error = QStringLiteral("升级包不完整：缺少 %1。")
                           .arg(package.parts.contains(kManifestPart) ? kDatabasePart : kManifestPart);
        return opened;
    }
    if (!package.parts.contains(kSignaturePart)) {
        opened.error = QStringLiteral("升级包没有签名（缺少 manifest.sig），不能安装。");
        return opened;
    }
    const QByteArray signature = QByteArray::fromBase64(package.parts.value(kSignaturePart).trimmed());
    if (signature.size() != crypto_sign_BYTES
        || crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.constData()),
                                       reinterpret_cast<const unsigned char*>(json.constData()), quint64(json.size()),
                                       reinterpret_cast<const unsigned char*>(publicKey.constData()))
               != 0) {
        opened.error = QStringLiteral("升级包的签名不对：它不是用本机构的密钥签名的，或内容被改动过，不能安装。");
        return opened;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        opened.error = QStringLiteral("升级包的说明（manifest.json）不是有效的 JSON。");
        return opened;
    }
    const QJsonObject m = doc.object();
    BookManifest& manifest = opened.manifest;
    manifest.insurer = m.value(QStringLiteral("insurer")).toString();
    manifest.version = m.value(QStringLiteral("version")).toString();
    manifest.date = m.value(QStringLiteral("date")).toString();
    manifest.name = m.value(QStringLiteral("name")).toString();
    manifest.notes = m.value(QStringLiteral("notes")).toString();
    manifest.size = qint64(m.value(QStringLiteral("size")).toDouble(-1));
    manifest.sha256 = m.value(QStringLiteral("sha256")).toString().toLower();
    if (manifest.insurer.isEmpty() || !isPlainIdentifier(manifest.insurer) || !isDottedVersion(manifest.version)) {
        opened.error = QStringLiteral("升级包的说明（manifest.json）缺少保险公司代码或版本号（版本号应是以点分隔的数字）。");
        return opened;
    }
    const QByteArray database = package.parts.value(kDatabasePart);
    if (database.size() != manifest.size || sha256Hex(database) != manifest.sha256) {
        opened.error = QStringLiteral("升级包中的产品库与说明不符（大小或 SHA-256 校验值不对），不能安装。");
        return opened;
    }
    opened.database = database;
    return opened;
}

} // namespace ance
