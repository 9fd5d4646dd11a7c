// Program-wide values set at start and read everywhere: folders, database paths, the
// configured insurer, the agent's identity, and the settings functions built on them.
#pragma once

#include "Company.h"

#include <QString>

#include <optional>

namespace ance {

// Folders, each ending with a separator. The program folder is the data folder.
struct AppPaths {
    QString programFolder;
    QString windowsFolder;
    QString systemFolder;
};

// Full paths of the six databases; slide, analysis and folder are empty when missing.
struct DatabasePaths {
    QString product;
    QString client;
    QString agent;
    QString slide;
    QString analysis;
    QString folder;
};

struct AppState {
    AppPaths paths;
    DatabasePaths databases;
    bool productIsTemporary = false; // the product file is ours to remove at exit
    QString agentName;
    QString agentNumber;
    QString certificateNumber;
    QString modeText; // tells a multi-purpose window what to do
};

// The single program-wide instance.
AppState& appState();

// AppPaths for a data folder (separators appended where missing).
AppPaths pathsForDataFolder(const QString& dataFolder);
QString withTrailingSeparator(const QString& folder);

// "Aveno.ini" in the program folder.
QString avenoIniPath();

// Full name of the insurer in use: the one the running program started with (kept for the
// session, so a change on the agent page takes effect at the next start), else the one
// Aveno.ini names now.
QString configuredCompanyName();
// The insurer-table row of the configured insurer, if it is one of the three.
std::optional<CompanyEntry> ConfiguredCompany();
// Application name of the per-user settings for the configured insurer.
QString currentApplicationName();

// Per-insurer settings (section, key) under the current application name.
QString ReadSetting(const QString& section, const QString& key, const QString& defaultValue = {});
void SaveSetting(const QString& section, const QString& key, const QString& value);

} // namespace ance
