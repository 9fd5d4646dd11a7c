// Reading a zip package (an .xlsx workbook, a book package): every part by name, with limits,
// because the file comes from outside and could claim any size or hold any name.
//
// Warning: a part name is only a key here; a caller that writes a part to disk must not use
// it as a path.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

namespace ance::ooxml {

struct ReadPackage {
    QHash<QString, QByteArray> parts;  // by name as stored ("xl/workbook.xml")
    QString error;                     // empty when the whole package was read
    bool ok() const { return error.isEmpty(); }
};

// Reads every part of the zip file at `path` (at most `maxBytes` uncompressed in all, and each
// part's CRC checked). A file that is not a readable zip gives an error in Chinese.
ReadPackage readPackage(const QString& path, qint64 maxBytes = 512ll * 1024 * 1024);

} // namespace ance::ooxml
