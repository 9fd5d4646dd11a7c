#include "PackageReader.h"

#include <QFile>
#include <QFileInfo>

#include <zip.h>

namespace ance::ooxml {

ReadPackage readPackage(const QString& path, qint64 maxBytes)
{
    ReadPackage result;
    if (!QFileInfo(path).isFile()) {
        result.error = QStringLiteral("找不到文件 %1").arg(path);
        return result;
    }
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive) {
        result.error = QStringLiteral("%1 不是完整的 zip 文件（已损坏或不完整）").arg(path);
        return result;
    }
    qint64 total = 0;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; result.ok() && i < count; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)
            || !(stat.valid & ZIP_STAT_NAME)) {
            result.error = QStringLiteral("%1 的目录已损坏").arg(path);
            break;
        }
        const QString name = QString::fromUtf8(stat.name);
        if (name.endsWith(u'/'))
            continue; // a folder entry
        total += qint64(stat.size);
        if (total > maxBytes) {
            result.error = QStringLiteral("%1 解压后过大").arg(path);
            break;
        }
        zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
        // zip_fread checks the CRC when it reaches the end of the part: one read past it.
        char past = 0;
        const bool whole = file && zip_fread(file, bytes.data(), stat.size) == zip_int64_t(stat.size)
                           && zip_fread(file, &past, 1) == 0;
        if (file)
            zip_fclose(file);
        if (!whole) {
            result.error = QStringLiteral("%1 中的“%2”已损坏").arg(path, name);
            break;
        }
        result.parts.insert(name, bytes);
    }
    zip_discard(archive);
    if (!result.ok())
        result.parts.clear();
    return result;
}

} // namespace ance::ooxml
