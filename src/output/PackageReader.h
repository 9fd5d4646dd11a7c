// Reading an Open Packaging Conventions (zip) package written by another program: its parts,
// their relationships and their content types.
//
// Warning: a package is read whole into memory, up to 256 MB in all; anything larger, or a zip
// that cannot be read, is refused as damaged. Targets are resolved as written and may name
// parts the package does not hold: check before use.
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
    QHash<QString, QByteArray> parts;  // by part name ("ppt/slides/slide1.xml")

    // The part's relationships (from its "_rels/<name>.rels" part), in written order.
    QVector<Relation> relationsOf(const QString& part) const;
    // The part's content type from [Content_Types].xml (override, else the extension's
    // default); empty when the package names none.
    QByteArray contentTypeOf(const QString& part) const;

    QHash<QString, QByteArray> overrides;  // part name -> type
    QHash<QString, QByteArray> defaults;   // lower-case extension -> type
};

// Every part of the zip package at `path`; false when it is not a readable zip.
bool readPackage(const QString& path, ReadPackage* package);

QVector<Relation> readRelations(const QByteArray& xml);

// `target` relative to the folder of the part `from` ("ppt/slides/slide1.xml"), as a part name.
QString resolvePart(const QString& from, const QString& target);
// The relationships part of `part`: "ppt/slides/_rels/slide1.xml.rels".
QString relsPathOf(const QString& part);
// The relative target that leads from the part `from` to the part `to`.
QString relativeTarget(const QString& from, const QString& to);

} // namespace ance::ooxml
