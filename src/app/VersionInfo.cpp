#include "VersionInfo.h"

#include "product/ProductDb.h"

#include <QDir>
#include <QTemporaryFile>

#ifndef ANCE_VERSION
#define ANCE_VERSION "0.0.0"
#endif

namespace ance {
namespace {

// The version stored in a book; SQLite reads files only, so the bytes go to a temporary one.
QString bookVersion(QByteArrayView bytes)
{
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/ance-version-XXXXXX.db"));
    if (!file.open() || file.write(bytes.data(), bytes.size()) != bytes.size())
        return QStringLiteral("（无法读取）");
    file.close();
    try {
        ProductDb book(file.fileName());
        const QString version = book.version();
        return version.isEmpty() ? QStringLiteral("（未标明版本）") : version;
    } catch (const std::exception&) {
        return QStringLiteral("（无法读取）");
    }
}

} // namespace

QString programVersion() { return QStringLiteral(ANCE_VERSION); }

QString versionReport(const QString& program, const QString& commit, const QVector<EmbeddedBook>& books)
{
    QString text = program + u' ' + programVersion() + u'\n';
    if (!commit.isEmpty())
        text += QStringLiteral("提交：") + commit + u'\n';
    for (const EmbeddedBook& book : books)
        text += QStringLiteral("产品库 ") + book.insurer + QStringLiteral("：") + bookVersion(book.bytes) + u'\n';
    return text;
}

} // namespace ance
