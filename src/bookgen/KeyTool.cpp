#include "KeyTool.h"

#include "product/BookPackage.h"
#include "product/ProductDb.h"

#include <QDate>
#include <QDir>
#include <QFile>

#include <cstdio>

namespace ance::bookgen {

namespace {

int fail(const QString& message)
{
    std::fprintf(stderr, "%s\n", message.toUtf8().constData());
    return 1;
}

// Creates `path` (never replacing a file) with `permissions` before any byte is written.
bool writeNewFile(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, permissions))
        return false;
    if (!file.setPermissions(permissions) || file.write(bytes) != bytes.size() || !file.flush()) {
        file.close();
        file.remove();
        return false;
    }
    return true;
}

} // namespace

int runKeygen(const QString& dir)
{
    const QString secretPath = QDir(dir).filePath(QStringLiteral("agency.key"));
    const QString publicPath = QDir(dir).filePath(QStringLiteral("agency.pub"));
    if (QFile::exists(secretPath) || QFile::exists(publicPath))
        return fail(QStringLiteral("%1 中已有密钥，不会覆盖（已发出的升级包要靠它验证）").arg(dir));
    if (!QDir().mkpath(dir))
        return fail(QStringLiteral("无法创建文件夹 %1").arg(dir));
    const SigningKeys keys = generateSigningKeys();
    if (keys.secretKey.isEmpty())
        return fail(QStringLiteral("无法生成密钥"));
    if (!writeNewFile(secretPath, keys.secretKey.toBase64() + '\n', QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return fail(QStringLiteral("无法写入 %1").arg(secretPath));
    if (!writeNewFile(publicPath, keys.publicKey.toBase64() + '\n',
                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther)) {
        QFile::remove(secretPath);
        return fail(QStringLiteral("无法写入 %1").arg(publicPath));
    }
    std::printf("%s\n", QStringLiteral("私钥：%1（请妥善保管，不要发给代理人）\n公钥：%2（写入 Aveno.ini 的“升级公钥=”）\n%3")
                            .arg(secretPath, publicPath, QString::fromLatin1(keys.publicKey.toBase64()))
                            .toUtf8()
                            .constData());
    return 0;
}

int runPackage(const QString& bookPath, const QString& keyPath, const QString& version, const QString& insurer,
               const QString& notes, const QString& out)
{
    if (bookPath.isEmpty() || keyPath.isEmpty() || version.isEmpty())
        return fail(QStringLiteral("用法：ance-bookgen package --book FILE.db --key DIR/agency.key --version 2027.1 --out OUT.ancebook "
                                   "[--insurer CLIC|CPIC|PA] [--notes TEXT]"));
    if (!isDottedVersion(version))
        return fail(QStringLiteral("版本号“%1”应是以点分隔的数字，例如 2027.1").arg(version));
    QFile keyFile(keyPath);
    if (!keyFile.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("无法读取密钥文件 %1").arg(keyPath));
    const QByteArray secretKey = keyFromText(QString::fromLatin1(keyFile.readAll()), kSecretKeyBytes);
    if (secretKey.isEmpty())
        return fail(QStringLiteral("%1 不是 ance-bookgen keygen 生成的私钥").arg(keyPath));
    BookManifest manifest;
    manifest.insurer = insurer.isEmpty() ? kFirstBookInsurer : insurer;
    manifest.version = version;
    manifest.date = QDate::currentDate().toString(Qt::ISODate);
    manifest.notes = notes;
    QString error;
    if (!writeBookPackage(bookPath, secretKey, manifest, out, &error))
        return fail(error);
    return 0;
}

} // namespace ance::bookgen
