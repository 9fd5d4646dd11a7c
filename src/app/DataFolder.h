// The data folder: where it is and how the first start fills it (the installation).
#pragma once

#include <QString>

namespace ance {

// --home, else $ANCE_HOME, else the per-user data folder (~/.local/share/ance).
QString resolveDataFolder(const QString& homeOption);

// The one spelling of a folder: absolute, with symbolic links, "." and ".." resolved (as far as
// the folder exists; the rest is cleaned as text).
QString canonicalFolderPath(const QString& folder);

// True when writing a document to `path` would overwrite the program's own data: a file of the
// data folder itself (its databases, Aveno.ini), or anything inside its system/, registry/ or
// Skin/ folders. Spellings through links or ".." are seen through.
bool isDataFolderOwnPath(const QString& dataFolder, const QString& path);

// The refusal for such a path, naming it.
QString dataFolderOwnPathMessage(const QString& path);

// True when the folder exists and holds anything; such a folder is never refilled.
bool dataFolderInstalled(const QString& folder);

// Creates and fills the data folder from the installed templates when it does not exist yet
// (or exists empty). The folder is built beside its final place and renamed into it, so an
// interrupted installation leaves nothing half-filled. Returns false with a Chinese `error`.
bool installDataFolder(const QString& folder, QString* error);

// Runs a SQL script of the program's resources into a new database file.
bool createDatabaseFromScript(const QString& resourcePath, const QString& dbPath, QString* error);

} // namespace ance
