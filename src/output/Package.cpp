#include "Package.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <memory>

namespace ance::ooxml {
namespace {

bool isCompressible(const QString& name)
{
    return name.endsWith(QLatin1String(".xml")) || name.endsWith(QLatin1String(".rels"));
}

// Writes every part into the open archive; false with libzip's reason on failure.
bool writeParts(zip_t* archive, const QVector<std::pair<QString, QByteArray>>& parts, QString* reason)
{
    for (const auto& [name, bytes] : parts) {
        zip_source_t* source = zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        if (!source) {
            *reason = QString::fromUtf8(zip_strerror(archive));
            return false;
        }
        const zip_int64_t index = zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            *reason = QString::fromUtf8(zip_strerror(archive));
            return false;
        }
        zip_set_file_compression(archive, zip_uint64_t(index), isCompressible(name) ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 6);
    }
    return true;
}

} // namespace

void Package::addPart(const QString& name, QByteArray bytes)
{
    for (auto& entry : m_parts) {
        if (entry.first == name) {
            entry.second = std::move(bytes);
            return;
        }
    }
    m_parts.append({name, std::move(bytes)});
}

bool Package::hasPart(const QString& name) const
{
    return part(name) != nullptr;
}

const QByteArray* Package::part(const QString& name) const
{
    for (const auto& entry : m_parts)
        if (entry.first == name)
            return &entry.second;
    return nullptr;
}

bool Package::save(const QString& path, QString* error) const
{
    auto failed = [&](const QString& reason) {
        if (error)
            *error = QStringLiteral("无法写入文件“%1”：%2").arg(QDir::toNativeSeparators(path), reason);
        return false;
    };
    const QFileInfo target(path);
    if (!QDir().mkpath(target.absolutePath()))
        return failed(QStringLiteral("无法建立文件夹"));
    // The temporary name keeps the finished name free until the package is complete.
    QTemporaryFile temporary(target.absoluteFilePath() + QStringLiteral(".tmp-XXXXXX"));
    temporary.setAutoRemove(true);
    if (!temporary.open())
        return failed(temporary.errorString());
    const QByteArray bytes = toBytes();
    if (bytes.isEmpty())
        return failed(QStringLiteral("文档打包失败"));
    if (temporary.write(bytes) != bytes.size() || !temporary.flush())
        return failed(temporary.errorString());
    const QString temporaryName = temporary.fileName();
    temporary.close();
    // rename() replaces an older file of the same name in one step: the target is either the
    // old file or the whole new one, never a part.
    if (std::rename(QFile::encodeName(temporaryName).constData(), QFile::encodeName(path).constData()) != 0)
        return failed(QString::fromLocal8Bit(std::strerror(errno)));
    temporary.setAutoRemove(false);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return true;
}

QByteArray Package::toBytes() const
{
    zip_error_t zipError;
    zip_error_init(&zipError);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &zipError);
    if (!buffer)
        return {};
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &zipError);
    if (!archive) {
        zip_source_free(buffer);
        return {};
    }
    zip_source_keep(buffer);
    QString reason;
    if (!writeParts(archive, m_parts, &reason)) {
        zip_discard(archive);
        zip_source_free(buffer);
        return {};
    }
    if (zip_close(archive) < 0) {
        zip_discard(archive);
        zip_source_free(buffer);
        return {};
    }
    QByteArray bytes;
    if (zip_source_open(buffer) == 0) {
        zip_source_seek(buffer, 0, SEEK_END);
        const zip_int64_t size = zip_source_tell(buffer);
        zip_source_seek(buffer, 0, SEEK_SET);
        if (size > 0) {
            bytes.resize(qsizetype(size));
            if (zip_source_read(buffer, bytes.data(), zip_uint64_t(size)) != size)
                bytes.clear();
        }
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    return bytes;
}

QByteArray xmlEscaped(const QString& text)
{
    QByteArray out;
    const QByteArray utf8 = text.toUtf8();
    out.reserve(utf8.size() + 8);
    for (const char c : utf8) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default:
            // Control characters other than tab are not allowed in XML 1.0.
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r')
                continue;
            out += c;
        }
    }
    return out;
}

} // namespace ance::ooxml
