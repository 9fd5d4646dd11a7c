// The data folder: where it is and how the first start fills it (the installation).
#pragma once

#include <QString>

namespace ance {

// --home, else $ANCE_HOME, else the per-user data folder (~/.local/share/ance).
QString resolveDataFolder(const QString& homeOption);

// The path the system reaches when it opens `path`: absolute, each symbolic link replaced by
// its target before the next component, so "link/.." is the parent of the link's target (not
// the folder holding the link). Parts that do not exist yet are kept as written, "." and ".."
// among them cleaned as text.
QString physicalPath(const QString& path);

// The one spelling of a folder: its physicalPath().
QString canonicalFolderPath(const QString& folder);

// The single-instance lock file inside the data folder, and what the lock leaves beside it.
inline const QString kLockFileName = QStringLiteral(".ance.lock");

// True when writing a document to `path` would overwrite what the program installed or manages
// in the data folder: the folder itself, its databases, Aveno.ini and the agent's photo (with
// SQLite's files beside them), the lock, and anything inside system/, registry/, Skin/,
// BackGround/, PowerPoint/, Info/ or Books/. Other files the agent saved in the data folder stay
// writable. Spellings through links or ".." are seen through.
bool isDataFolderOwnPath(const QString& dataFolder, const QString& path);

// The refusal for such a path, naming it.
QString dataFolderOwnPathMessage(const QString& path);

// True when the folder exists and holds anything besides the instance lock; such a folder is
// never refilled.
bool dataFolderInstalled(const QString& folder);

// Creates and fills the data folder from the installed templates when it does not exist yet
// (or exists empty, or holds only the lock of the starting program). The folder is built beside
// its final place and renamed into it (into a locked folder entry by entry, the client
// database last), so an interrupted installation leaves no client database behind. When
// another program installs the same folder at the same moment, its installation is taken.
// Returns false with a Chinese `error`.
bool installDataFolder(const QString& folder, QString* error);

// Runs a SQL script of the program's resources into a new database file.
bool createDatabaseFromScript(const QString& resourcePath, const QString& dbPath, QString* error);

} // namespace ance
