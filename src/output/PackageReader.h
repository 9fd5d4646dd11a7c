// Reading an Open Packaging Conventions (zip) package written by another program (a slide deck,
// an .xlsx workbook, a book package): its parts, their relationships and their content types,
// with limits, because the file comes from outside and could claim any size or hold any name.
//
// Warning: a package is read whole into memory, up to the given size in all; anything larger, or
// a zip that cannot be read or whose parts fail their CRC, is refused as damaged. A part name is
// only a key here: a caller that writes a part to disk must not use it as a path. Targets are
// resolved as written and may name parts the package does not hold: check before use.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>

namespace ance::ooxml {

struct Relation {
    QString id;
    QString type;
    QString target;
    bool external = false;
};

struct ReadPackage {
    QHash<QString, QByteArray> parts;  // by part name as stored ("ppt/slides/slide1.xml")
    QString error;                     // empty when the whole package was read
    bool ok() const { return error.isEmpty(); }

    // The part's relationships (from its "_rels/<name>.rels" part), in written order.
    QVector<Relation> relationsOf(const QString& part) const;
    // The part's content type from [Content_Types].xml (override, else the extension's
    // default); empty when the package names none.
    QByteArray contentTypeOf(const QString& part) const;

    QHash<QString, QByteArray> overrides;  // part name -> type
    QHash<QString, QByteArray> defaults;   // lower-case extension -> type
};

// Reads every part of the zip file at `path` (at most `maxBytes` uncompressed in all, and each
// part's CRC checked). A file that is not a readable zip gives an error in Chinese.
ReadPackage readPackage(const QString& path, qint64 maxBytes = 512ll * 1024 * 1024);
// The same, up to 256 MB; false when the package is not a readable zip.
bool readPackage(const QString& path, ReadPackage* package);

QVector<Relation> readRelations(const QByteArray& xml);

// `target` relative to the folder of the part `from` ("ppt/slides/slide1.xml"), as a part name.
QString resolvePart(const QString& from, const QString& target);
// The relationships part of `part`: "ppt/slides/_rels/slide1.xml.rels".
QString relsPathOf(const QString& part);
// The relative target that leads from the part `from` to the part `to`.
QString relativeTarget(const QString& from, const QString& to);

} // namespace ance::ooxml
