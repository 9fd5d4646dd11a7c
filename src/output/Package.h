// An Open Packaging Conventions (zip) package written in one go: parts by name, then a save
// that goes through a temporary file and a rename.
//
// Warning: save() never leaves a file at `path` unless the whole package was written; a
// failed save removes its temporary file and reports the reason in Chinese.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QVector>

#include <utility>

namespace ance {
struct OutputTarget;
}

namespace ance::ooxml {

class Package {
public:
    // Adds (or replaces) the part `name` ("word/document.xml"); XML parts are compressed,
    // pictures stored.
    void addPart(const QString& name, QByteArray bytes);
    bool hasPart(const QString& name) const;
    const QByteArray* part(const QString& name) const;

    // Writes the package to `path` as an output (OutputWriter.h): refused over the program's
    // own files, written beside the target under a temporary name and renamed into place.
    // False with `error` filled when refused, the folder cannot be written or the disk is full.
    bool save(const QString& path, QString* error = nullptr) const;
    // The same write for a file the program installs or manages itself (delivered slide
    // pages and designs), which save() would refuse.
    bool saveProgramFile(const QString& path, QString* error = nullptr) const;

    // The package as zip bytes (tests and benchmarks).
    QByteArray toBytes() const;

private:
    bool write(const OutputTarget& target, QString* error) const;

    QVector<std::pair<QString, QByteArray>> m_parts;
};

// XML text escaping for attribute values and character data.
QByteArray xmlEscaped(const QString& text);

// A picture as PNG bytes for a package part (fast compression: charts are mostly flat colour
// and stay small at the fastest level); empty for a null picture or a failed encoding.
QByteArray pngBytes(const QImage& picture);

} // namespace ance::ooxml
