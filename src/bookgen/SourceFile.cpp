/*
 * Reads the line-based text sources into sections and entries and converts their values to numbers
 * and ranges. SourceFile::read does the splitting in one pass, and the lookups then search the
 * entries linearly in file order. The number parsers throw without a file or line, so their
 * callers add the position.
 */
#include "SourceFile.h"

#include <QFile>

namespace ance::bookgen {

QString readTextFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw BookError(QStringLiteral("无法读取文件"), path);
    return QString::fromUtf8(file.readAll());
}

SourceFile SourceFile::read(const QString& path)
{
    SourceFile source;
    source.path = path;
    const QStringList lines = readTextFile(path).split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        // Trimming also removes the \r of Windows line ends. A # counts as a comment only at the
        // start of the line; after a value it stays part of the value.
        const QString line = lines[i].trimmed();
        const int number = i + 1;
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            if (!line.endsWith(u']') || line.size() < 3)
                source.fail(number, QStringLiteral("节标题应写作 [名称]"));
            source.sections.append(SourceSection{line.mid(1, line.size() - 2).trimmed(), number, {}});
            continue;
        }
        // The first = splits the line, so a value may contain more of them: "a = b = c" gives key
        // a and value "b = c".
        const int eq = line.indexOf(u'=');
        if (eq <= 0)
            source.fail(number, QStringLiteral("应为“键 = 值”：%1").arg(line));
        if (source.sections.isEmpty())
            source.fail(number, QStringLiteral("第一个节标题之前不能有内容"));
        source.sections.last().entries.append(SourceEntry{line.left(eq).trimmed(), line.mid(eq + 1).trimmed(), number});
    }
    return source;
}

const SourceSection* SourceFile::section(const QString& name) const
{
    for (const SourceSection& s : sections)
        if (s.name == name)
            return &s;
    return nullptr;
}

const SourceEntry* SourceSection::find(const QString& key) const
{
    for (const SourceEntry& e : entries)
        if (e.key == key)
            return &e;
    return nullptr;
}

QVector<SourceEntry> SourceSection::all(const QString& key) const
{
    QVector<SourceEntry> found;
    for (const SourceEntry& e : entries)
        if (e.key == key)
            found << e;
    return found;
}

QString SourceSection::value(const QString& key, const QString& file, const QString& fallback) const
{
    // The fallback covers an absent key only; a key written with an empty value returns the empty
    // text.
    const QVector<SourceEntry> found = all(key);
    if (found.size() > 1)
        throw BookError(QStringLiteral("“%1”重复出现").arg(key), file, found[1].line);
    return found.isEmpty() ? fallback : found.first().value;
}

int parseInt(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw BookError(QStringLiteral("“%1”不是整数").arg(text));
    return value;
}

double parseNumber(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok)
        throw BookError(QStringLiteral("“%1”不是数字").arg(text));
    return value;
}

std::pair<int, int> parseRange(const QString& text)
{
    // A negative bound cannot be written, as its sign adds a third part. 105 is the last index of
    // the 106-entry mortality arrays, so an accepted age can index them. "30-30" is a valid range
    // of one.
    const QStringList parts = text.split(u'-');
    if (parts.size() != 2)
        throw BookError(QStringLiteral("年龄范围“%1”应写作“起-止”").arg(text));
    const int from = parseInt(parts[0]);
    const int to = parseInt(parts[1]);
    if (from < 0 || to > 105 || from > to)
        throw BookError(QStringLiteral("年龄范围“%1”无效").arg(text));
    return {from, to};
}

} // namespace ance::bookgen
