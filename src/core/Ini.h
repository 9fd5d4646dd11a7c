// The settings file reader and writer (Aveno.ini, Skin.ini).
//
// ReadIniValue keeps the reader's historic line rules, which differ from an ordinary INI
// parser in ways stored files rely on:
//  - the key is matched as a prefix ("公司" also finds "公司名称=..."), and the search does not
//    stop at the next section header;
//  - a comma ends an item, so a value holding a comma is cut there;
//  - following lines without "=" in their first 11 characters continue the value.
// A file may be UTF-8 (also with a few stray bytes), GBK, or UTF-16 with its byte order mark
// (then written back as UTF-8 with a mark).
#pragma once

#include <QString>

namespace ance {

QString ReadIniValue(const QString& section, const QString& key, const QString& defaultValue,
                     const QString& filePath);

// True when the file exists but is text in no encoding the reader knows (UTF-16 without its
// mark, binary data): its values cannot be trusted, not even to be absent.
bool iniFileUnreadable(const QString& filePath);

// Sets key=value in [section], adding the section or key when missing; written atomically.
// Returns false when the file could not be written.
bool WriteIniValue(const QString& section, const QString& key, const QString& value, const QString& filePath);

// Writes `bytes` to `path` through a temporary file and a rename, so a crash never leaves a
// half-written file. Returns false on failure.
bool writeFileAtomically(const QString& path, const QByteArray& bytes);

} // namespace ance
