/*
 * Collects named parts in memory, packs them into a zip archive with libzip and passes the
 * finished bytes to the output writer. The archive is complete before the target file is touched,
 * so a packing failure leaves an older file as it was. The two public ways of saving differ only
 * in how the target is prepared and then share one write path. The helpers at the end produce
 * escaped text and PNG bytes for use as part content.
 */
#include "Package.h"

#include "OutputWriter.h"
#include "app/DataFolder.h"
#include "core/Text.h"

#include <QBuffer>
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
    // PNG and JPEG data is already compressed, so deflating it again would cost time for little
    // gain.
    return name.endsWith(QLatin1String(".xml")) || name.endsWith(QLatin1String(".rels"));
}

// Writes every part into the open archive; false with libzip's reason on failure.
bool writeParts(zip_t* archive, const QVector<std::pair<QString, QByteArray>>& parts, QString* reason)
{
    for (const auto& [name, bytes] : parts) {
        // The final 0 leaves ownership with the caller: libzip keeps a pointer and reads the bytes
        // only in zip_close(), so the parts must stay alive and unchanged until then.
        zip_source_t* source = zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        if (!source) {
            *reason = QString::fromUtf8(zip_strerror(archive));
            return false;
        }
        const zip_int64_t index = zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // The archive takes over the source only when the add succeeds; after a failure it
            // must be freed here.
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
    // A replaced part keeps its place, so the zip order is that of first addition.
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

// The pointer leads into m_parts and holds only until the next addPart(). An empty part still
// gives a non-null pointer.
const QByteArray* Package::part(const QString& name) const
{
    for (const auto& entry : m_parts)
        if (entry.first == name)
            return &entry.second;
    return nullptr;
}

bool Package::save(const QString& path, QString* error) const
{
    return write(resolveOutputTarget(path), error);
}

bool Package::saveProgramFile(const QString& path, QString* error) const
{
    // `refusal` stays empty, so ok() is true and write() goes ahead without the check that
    // resolveOutputTarget() makes.
    OutputTarget target;
    target.requested = path;
    target.path = physicalPath(path);
    return write(target, error);
}

bool Package::write(const OutputTarget& target, QString* error) const
{
    if (!target.ok()) {
        if (error)
            *error = target.refusal;
        return false;
    }
    const QByteArray bytes = toBytes();
    // An empty array is the only failure signal toBytes() gives, hence the general message.
    if (bytes.isEmpty()) {
        if (error)
            *error = QStringLiteral("无法写入文件“%1”：文档打包失败").arg(QDir::toNativeSeparators(target.path));
        return false;
    }
    return writeOutputBytes(target, bytes, error);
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
    // zip_close() drops the archive's reference to the buffer. This extra one keeps the bytes
    // readable afterwards, and each later exit has to release it with zip_source_free().
    zip_source_keep(buffer);
    QString reason;
    if (!writeParts(archive, m_parts, &reason)) {
        zip_discard(archive);
        zip_source_free(buffer);
        return {};
    }
    // The parts are compressed and written at this point. A failed close leaves the archive open,
    // so it still has to be discarded.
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
            // A short read is turned into an empty result, so that a truncated package is not
            // taken for a whole one.
            if (zip_source_read(buffer, bytes.data(), zip_uint64_t(size)) != size)
                bytes.clear();
        }
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    return bytes;
}

// Characters XML 1.0 allows: tab, line feed, carriage return, U+0020-U+D7FF, U+E000-U+FFFD and
// the supplementary planes. Anything else (other control characters, U+FFFE, U+FFFF, a lone
// surrogate) would make Word refuse the whole document, so it is dropped.
static bool allowedInXml(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

QByteArray xmlEscaped(const QString& text)
{
    QByteArray out;
    // A UTF-16 unit needs at most three bytes in UTF-8; references can exceed this, and the array
    // then grows.
    out.reserve(text.size() * 3 + 8);
    const QList<uint> codePoints = text.toUcs4();
    for (const uint c : codePoints) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        // The apostrophe is not escaped, so attribute values built from this text must stand in
        // double quotes.
        case '"': out += "&quot;"; break;
        default:
            // Inside the switch, `continue` moves the for loop on to the next code point, so
            // nothing is written for this one.
            if (!allowedInXml(c))
                continue;
            if (c < 0x80) {
                out += char(c);
            } else if (c < 0x800) {
                out += char(0xC0 | (c >> 6));
                out += char(0x80 | (c & 0x3F));
            } else if (c < 0x10000) {
                // Three-byte UTF-8, six bits in each trailing byte: U+4E2D gives E4 B8 AD.
                out += char(0xE0 | (c >> 12));
                out += char(0x80 | ((c >> 6) & 0x3F));
                out += char(0x80 | (c & 0x3F));
            } else {
                out += char(0xF0 | (c >> 18));
                out += char(0x80 | ((c >> 12) & 0x3F));
                out += char(0x80 | ((c >> 6) & 0x3F));
                out += char(0x80 | (c & 0x3F));
            }
        }
    }
    return out;
}

QByteArray pngBytes(const QImage& picture)
{
    if (picture.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // For PNG the quality value affects only compression, never the pixels; a high value means
    // faster and larger.
    if (!picture.save(&buffer, "PNG", 80))
        return {};
    return bytes;
}

} // namespace ance::ooxml
