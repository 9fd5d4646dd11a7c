// Per-user settings: one INI file per application name, with sections and keys.
//
// This replaces the per-user registry of the original platform. Each application name
// ("安策 方案书系统 国寿" for China Life) has its own file under the registry folder, so the
// three insurers keep separate settings. Files are written atomically.
#pragma once

#include <QMap>
#include <QString>

namespace ance {

enum class TextEncoding;

class SettingsStore {
public:
    // `registryFolder` holds one file per application name.
    SettingsStore(QString registryFolder, QString applicationName);

    QString read(const QString& section, const QString& key, const QString& defaultValue) const;
    // Returns false when the file could not be written (write failures are not reported to
    // the agent, but callers and tests may look).
    bool save(const QString& section, const QString& key, const QString& value) const;

    QString filePath() const;
    const QString& applicationName() const { return m_applicationName; }

private:
    using Sections = QMap<QString, QMap<QString, QString>>;
    // `encoding` receives the file's encoding (UTF-8, or GBK for a file from Chinese Windows).
    Sections load(TextEncoding* encoding = nullptr) const;

    QString m_folder;
    QString m_applicationName;
};

} // namespace ance
