#include "Ini.h"

#include "Text.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QRegularExpression>
#include <QStringList>

namespace ance {
namespace {

struct Item {
    QString text;
    bool startsLine = false; // false for the items after a comma
};

// Splits the file into items the way delimited text input reads them: a comma or a line end
// ends an item, leading blanks are skipped, and an item that starts with a double quote loses
// its quotes (a comma inside them stays). Blank lines yield no item.
QList<Item> readItems(const QString& content)
{
    QList<Item> items;
    bool atLineStart = true;
    const int n = content.size();
    int i = 0;
    while (i < n) {
        while (i < n && (content[i] == u' ' || content[i] == u'\t'))
            ++i;
        if (i < n && (content[i] == u'\r' || content[i] == u'\n')) {
            ++i; // blank line or the end of the previous item's line
            atLineStart = true;
            continue;
        }
        if (i >= n)
            break;
        QString item;
        if (content[i] == u'"') {
            ++i;
            while (i < n && content[i] != u'"' && content[i] != u'\n')
                item += content[i++];
            if (i < n && content[i] == u'"')
                ++i;
            // anything after the closing quote up to the delimiter is dropped
            while (i < n && content[i] != u',' && content[i] != u'\r' && content[i] != u'\n')
                ++i;
        } else {
            while (i < n && content[i] != u',' && content[i] != u'\r' && content[i] != u'\n')
                item += content[i++];
            while (!item.isEmpty() && (item.back() == u' ' || item.back() == u'\t'))
                item.chop(1);
        }
        items << Item{item, atLineStart};
        atLineStart = false;
        if (i < n && content[i] == u',')
            ++i;
    }
    return items;
}

bool startsNewEntry(const QString& item)
{
    if (item.startsWith(u'[')) {
        const int close = item.indexOf(u']');
        if (close < 0 || close < 11)
            return true;
    }
    const int equals = item.indexOf(u'=');
    return equals >= 0 && equals < 11;
}

// True when the bytes are mostly UTF-8: more than twice as many well-formed multi-byte
// sequences as bytes that fit no sequence (one stray byte in a file saved as UTF-8). GBK text
// forms such sequences only by chance.
bool mostlyUtf8(const QByteArray& bytes)
{
    int sequences = 0;
    int strays = 0;
    const int n = int(bytes.size());
    for (int i = 0; i < n;) {
        const auto byte = uchar(bytes[i]);
        const int length = byte < 0x80 ? 1 : (byte & 0xE0) == 0xC0 ? 2 : (byte & 0xF0) == 0xE0 ? 3 : (byte & 0xF8) == 0xF0 ? 4 : 0;
        bool whole = length > 0 && i + length <= n;
        for (int k = 1; whole && k < length; ++k)
            whole = (uchar(bytes[i + k]) & 0xC0) == 0x80;
        if (!whole) {
            ++strays;
            ++i;
            continue;
        }
        sequences += length > 1;
        i += length;
    }
    return sequences > 2 * strays;
}

// The settings files as editors save them: UTF-16 with its byte order mark (Notepad's
// "Unicode", written back as UTF-8 with a mark), UTF-8 (a few stray bytes become U+FFFD), GBK.
QString readText(const QString& path, bool* ok, TextEncoding* encoding = nullptr)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *ok = false;
        return {};
    }
    *ok = true;
    const QByteArray bytes = file.readAll();
    const bool littleEndian = bytes.startsWith("\xFF\xFE");
    if (littleEndian || bytes.startsWith("\xFE\xFF")) {
        if (encoding)
            *encoding = TextEncoding::Utf8Bom;
        return QStringDecoder(littleEndian ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE).decode(bytes.mid(2));
    }
    TextEncoding found = TextEncoding::Utf8;
    const QString text = decodeText(bytes, &found);
    if (found == TextEncoding::Gbk && mostlyUtf8(bytes)) {
        if (encoding)
            *encoding = TextEncoding::Utf8;
        return QString::fromUtf8(bytes);
    }
    if (encoding)
        *encoding = found;
    return text;
}

} // namespace

bool iniFileUnreadable(const QString& filePath)
{
    bool ok = false;
    const QString text = readText(filePath, &ok);
    return ok && text.contains(QChar(0));
}

QString ReadIniValue(const QString& section, const QString& key, const QString& defaultValue,
                     const QString& filePath)
{
    bool ok = false;
    const QString content = readText(filePath, &ok);
    if (!ok)
        return defaultValue;
    const QList<Item> items = readItems(content);
    const QString header = QLatin1Char('[') + section + QLatin1Char(']');
    int i = 0;
    while (i < items.size() && items[i].text != header)
        ++i;
    if (i >= items.size())
        return defaultValue;
    ++i;
    while (i < items.size() && !items[i].text.startsWith(key))
        ++i;
    if (i >= items.size())
        return defaultValue;
    QString value = items[i].text.mid(key.size() + 1);
    // Following lines continue the value until one starts a new entry; what follows a comma
    // on the same line is cut off.
    for (++i; i < items.size() && !startsNewEntry(items[i].text); ++i)
        if (items[i].startsLine)
            value += kLineBreak + items[i].text;
    return value;
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool WriteIniValue(const QString& section, const QString& key, const QString& value, const QString& filePath)
{
    bool ok = false;
    TextEncoding encoding = TextEncoding::Utf8;
    const QString content = readText(filePath, &ok, &encoding);
    QStringList lines = content.isEmpty() ? QStringList() : content.split(QRegularExpression(QStringLiteral("\r?\n")));
    while (!lines.isEmpty() && lines.back().trimmed().isEmpty())
        lines.removeLast();

    const QString header = QLatin1Char('[') + section + QLatin1Char(']');
    int sectionLine = -1;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed().compare(header, Qt::CaseInsensitive) == 0) {
            sectionLine = i;
            break;
        }
    }
    const QString entry = key + QLatin1Char('=') + value;
    if (sectionLine < 0) {
        if (!lines.isEmpty())
            lines << QString();
        lines << header << entry;
    } else {
        int end = sectionLine + 1;
        int keyLine = -1;
        for (; end < lines.size(); ++end) {
            const QString trimmed = lines[end].trimmed();
            if (trimmed.startsWith(u'['))
                break;
            const int equals = trimmed.indexOf(u'=');
            if (equals > 0 && trimmed.left(equals).trimmed().compare(key, Qt::CaseInsensitive) == 0)
                keyLine = end;
        }
        if (keyLine >= 0) {
            lines[keyLine] = entry;
        } else {
            int insertAt = end;
            while (insertAt > sectionLine + 1 && lines[insertAt - 1].trimmed().isEmpty())
                --insertAt;
            lines.insert(insertAt, entry);
        }
    }
    // Written back in the encoding it was read in, so a file other programs read stays readable.
    return writeFileAtomically(filePath, encodeText(lines.join(kLineBreak) + kLineBreak, encoding));
}

} // namespace ance
