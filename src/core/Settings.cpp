#include "Settings.h"

#include "Ini.h"
#include "Text.h"

#include <QDir>
#include <QFile>

namespace ance {
namespace {

// Values may hold any character: line breaks and backslashes are escaped on one line.
QString escape(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    return out;
}

QString unescape(const QString& text)
{
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\' && i + 1 < text.size()) {
            const QChar next = text[++i];
            out += next == u'n' ? QChar(u'\n') : next == u'r' ? QChar(u'\r') : next;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Application names may contain characters a file system refuses; keep the name readable.
QString fileNameFor(const QString& applicationName)
{
    QString name = applicationName;
    for (QChar& c : name)
        if (c == u'/' || c == u'\\' || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<'
            || c == u'>' || c == u'|')
            c = u'_';
    return name + QStringLiteral(".ini");
}

// Section and key names are stored escaped too, so that "]" or "=" cannot break the file.
QString escapeName(const QString& text)
{
    QString out = escape(text);
    out.replace(u'=', QStringLiteral("\\e"));
    out.replace(u']', QStringLiteral("\\b"));
    return out;
}

QString unescapeName(QString text)
{
    text.replace(QStringLiteral("\\e"), QStringLiteral("="));
    text.replace(QStringLiteral("\\b"), QStringLiteral("]"));
    return unescape(text);
}

} // namespace

SettingsStore::SettingsStore(QString registryFolder, QString applicationName)
    : m_folder(std::move(registryFolder))
    , m_applicationName(std::move(applicationName))
{
}

QString SettingsStore::filePath() const { return QDir(m_folder).filePath(fileNameFor(m_applicationName)); }

SettingsStore::Sections SettingsStore::load(TextEncoding* encoding) const
{
    Sections sections;
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly))
        return sections;
    const QStringList lines = decodeText(file.readAll(), encoding).split(u'\n');
    QString current;
    for (QString line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            current = unescapeName(line.mid(1, line.size() - 2));
            continue;
        }
        const int equals = line.indexOf(u'=');
        if (equals <= 0)
            continue;
        sections[current][unescapeName(line.left(equals))] = unescape(line.mid(equals + 1));
    }
    return sections;
}

QString SettingsStore::read(const QString& section, const QString& key, const QString& defaultValue) const
{
    const Sections sections = load();
    const auto s = sections.constFind(section);
    if (s == sections.constEnd())
        return defaultValue;
    const auto k = s->constFind(key);
    return k == s->constEnd() ? defaultValue : *k;
}

bool SettingsStore::save(const QString& section, const QString& key, const QString& value) const
{
    TextEncoding encoding = TextEncoding::Utf8;
    Sections sections = load(&encoding);
    sections[section][key] = value;
    QString text;
    for (auto s = sections.constBegin(); s != sections.constEnd(); ++s) {
        text += QLatin1Char('[') + escapeName(s.key()) + QStringLiteral("]\n");
        for (auto k = s->constBegin(); k != s->constEnd(); ++k)
            text += escapeName(k.key()) + QLatin1Char('=') + escape(k.value()) + QLatin1Char('\n');
    }
    if (!QDir().mkpath(m_folder))
        return false;
    return writeFileAtomically(filePath(), encodeText(text, encoding));
}

} // namespace ance
