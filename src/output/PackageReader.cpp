/*
 * Unpacks a zip package into a hash of part names and bytes, then answers lookups from that hash
 * without going back to the disk. readPackage fills `parts` first and only then lets
 * readContentTypes index the content types, because that list is itself a part. To follow a link,
 * relationsOf finds the relationships part through relsPathOf and parses it with readRelations; a
 * caller turns an internal target into a part name with resolvePart. A failure leaves `error` set
 * and `parts` empty.
 */
#include "PackageReader.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QXmlStreamReader>

#include <zip.h>

namespace ance::ooxml {
namespace {

// Content types by part name and by extension, from [Content_Types].xml.
void readContentTypes(ReadPackage* package)
{
    QXmlStreamReader reader(package->parts.value(QStringLiteral("[Content_Types].xml")));
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto a = reader.attributes();
        // PartName is written with a leading slash, zip names are not: "/ppt/presentation.xml" is
        // stored as "ppt/presentation.xml", the key contentTypeOf looks up.
        if (reader.name() == QLatin1String("Override"))
            package->overrides.insert(a.value(QLatin1String("PartName")).toString().mid(1),
                                      a.value(QLatin1String("ContentType")).toLatin1());
        else if (reader.name() == QLatin1String("Default"))
            package->defaults.insert(a.value(QLatin1String("Extension")).toString().toLower(),
                                     a.value(QLatin1String("ContentType")).toLatin1());
    }
}

} // namespace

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
        // The sum is tested before the buffer is allocated. With a limit of 100, entries of 60 and
        // 40 pass, and one more byte ends the loop.
        total += qint64(stat.size);
        if (total > maxBytes) {
            result.error = QStringLiteral("%1 解压后过大").arg(path);
            break;
        }
        zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
        // zip_fread checks the CRC when it reaches the end of the part: one read past it.
        char past = 0;
        // The order matters: a null file is never read, and the extra read happens only after a
        // full one. That read gives 0 at the proper end, -1 on a CRC mismatch and 1 if the part is
        // longer than the directory says.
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
    // The loop leaves by break, not return, so the archive is closed on success and failure alike.
    zip_discard(archive);
    if (!result.ok()) {
        result.parts.clear();
        return result;
    }
    readContentTypes(&result);
    return result;
}

bool readPackage(const QString& path, ReadPackage* package)
{
    *package = readPackage(path, 256ll * 1024 * 1024);
    return package->ok();
}

QVector<Relation> ReadPackage::relationsOf(const QString& part) const
{
    return readRelations(parts.value(relsPathOf(part)));
}

QByteArray ReadPackage::contentTypeOf(const QString& part) const
{
    if (const auto found = overrides.constFind(part); found != overrides.constEnd())
        return *found;
    const qsizetype dot = part.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QByteArray() : defaults.value(part.mid(dot + 1).toLower());
}

// Malformed XML ends the loop early and keeps the relations read so far, without reporting an
// error. A missing attribute becomes an empty string.
QVector<Relation> readRelations(const QByteArray& xml)
{
    QVector<Relation> relations;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QLatin1String("Relationship")) {
            const auto a = reader.attributes();
            relations.append({a.value(QLatin1String("Id")).toString(), a.value(QLatin1String("Type")).toString(),
                              a.value(QLatin1String("Target")).toString(),
                              a.value(QLatin1String("TargetMode")) == QLatin1String("External")});
        }
    }
    return relations;
}

// `target` relative to the folder of the part `from` ("ppt/slides/slide1.xml"), as a part name.
QString resolvePart(const QString& from, const QString& target)
{
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    // From "ppt/slides/slide1.xml", "../media/image1.png" starts with [ppt, slides], drops slides
    // and gives "ppt/media/image1.png". A ".." above the root is ignored.
    QStringList path = from.split(QLatin1Char('/'));
    path.removeLast();
    for (const QString& step : target.split(QLatin1Char('/'))) {
        if (step == QLatin1String("..")) {
            if (!path.isEmpty())
                path.removeLast();
        } else if (step != QLatin1String("."))
            path << step;
    }
    return path.join(QLatin1Char('/'));
}

QString relsPathOf(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

// From "ppt/slides/slide1.xml" to "ppt/media/image1.png" one folder is shared, so one ".." is
// written: "../media/image1.png". The file name of `to` is never counted as a shared folder.
QString relativeTarget(const QString& from, const QString& to)
{
    QStringList fromFolders = from.split(QLatin1Char('/'));
    fromFolders.removeLast();
    const QStringList toPath = to.split(QLatin1Char('/'));
    int common = 0;
    while (common < fromFolders.size() && common + 1 < toPath.size() && fromFolders[common] == toPath[common])
        ++common;
    QStringList steps;
    for (int i = common; i < fromFolders.size(); ++i)
        steps << QStringLiteral("..");
    steps += toPath.mid(common);
    return steps.join(QLatin1Char('/'));
}

} // namespace ance::ooxml
