// Reader of the generator's text sources: "[section]" headers and "key = value" lines.
//
// Blank lines and lines starting with "#" are ignored; a key may repeat within a section
// (one option per line). Every entry keeps its line number for error messages.
#pragma once

#include "BookError.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace ance::bookgen {

struct SourceEntry {
    QString key;
    QString value;
    int line = 0;
};

struct SourceSection {
    QString name;
    int line = 0;
    QVector<SourceEntry> entries;

    // The value of a key given once; `fallback` when absent. A repeated key is an error.
    QString value(const QString& key, const QString& file, const QString& fallback = {}) const;
    const SourceEntry* find(const QString& key) const;
    QVector<SourceEntry> all(const QString& key) const;
};

struct SourceFile {
    QString path;      // as shown in messages
    QVector<SourceSection> sections;

    // Reads `path`; throws BookError naming the file and line of a malformed line.
    static SourceFile read(const QString& path);
    const SourceSection* section(const QString& name) const;
    // Throws BookError at `line` of this file.
    [[noreturn]] void fail(int line, const QString& reason) const { throw BookError(reason, path, line); }
};

// Reads a whole UTF-8 text file; throws BookError when it cannot be read.
QString readTextFile(const QString& path);

// Parses "a-b" (an age range); throws BookError.
std::pair<int, int> parseRange(const QString& text);
int parseInt(const QString& text);
double parseNumber(const QString& text);

} // namespace ance::bookgen
