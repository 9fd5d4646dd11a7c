#include "PackageReader.h"

#include <QFile>
#include <QStringList>
#include <QXmlStreamReader>

#include <zip.h>

namespace ance::ooxml {
namespace {

// Parts of a presentation file are read up to this size in all (a damaged or hostile file
// could claim any size).
constexpr zip_uint64_t kMaxFileBytes = 256ull * 1024 * 1024;

// Every part of the zip package at `path`; false when it is not a readable zip.
bool readZip(const QString& path, QHash<QString, QByteArray>* parts)
{
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!archive)
        return false;
    zip_uint64_t total = 0;
    bool ok = true;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; ok && i < count; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) || !(stat.valid & ZIP_STAT_NAME)) {
            ok = false;
            break;
        }
        total += stat.size;
        if (total > kMaxFileBytes) {
            ok = false;
            break;
        }
        zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        if (!file) {
            ok = false;
            break;
        }
        QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
        ok = zip_fread(file, bytes.data(), stat.size) == zip_int64_t(stat.size);
        zip_fclose(file);
        parts->insert(QString::fromUtf8(stat.name), bytes);
    }
    zip_discard(archive);
    return ok;
}

} // namespace

bool readPackage(const QString& path, ReadPackage* package)
{
    if (!readZip(path, &package->parts))
        return false;
    QXmlStreamReader reader(package->parts.value(QStringLiteral("[Content_Types].xml")));
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto a = reader.attributes();
        if (reader.name() == QLatin1String("Override"))
            package->overrides.insert(a.value(QLatin1String("PartName")).toString().mid(1),
                                      a.value(QLatin1String("ContentType")).toLatin1());
        else if (reader.name() == QLatin1String("Default"))
            package->defaults.insert(a.value(QLatin1String("Extension")).toString().toLower(),
                                     a.value(QLatin1String("ContentType")).toLatin1());
    }
    return true;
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
