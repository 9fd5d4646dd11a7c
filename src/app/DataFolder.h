// The data folder: where it is and how the first start fills it (the installation).
#pragma once

#include <QString>

namespace ance {

// --home, else $ANCE_HOME, else the per-user data folder (~/.local/share/ance).
QString resolveDataFolder(const QString& homeOption);

// True when the folder exists and holds anything; such a folder is never refilled.
bool dataFolderInstalled(const QString& folder);

// Creates and fills the data folder from the installed templates when it does not exist yet
// (or exists empty). The folder is built beside its final place and renamed into it, so an
// interrupted installation leaves nothing half-filled. Returns false with a Chinese `error`.
bool installDataFolder(const QString& folder, QString* error);

// Runs a SQL script of the program's resources into a new database file.
bool createDatabaseFromScript(const QString& resourcePath, const QString& dbPath, QString* error);

} // namespace ance
