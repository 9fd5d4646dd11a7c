// The program's shared notices for links and tools, and the maker's web address.
//
// Warning: the not-yet notice is for a window that is not built; the missing-database notice
// is only for a database that the installation should have and does not. Keep the two apart,
// so an unfinished tool never reads as a broken installation.
#pragma once

#include <QString>

namespace ance {

// A link or menu entry whose window is not built yet.
inline const QString kNotYetText = QStringLiteral("此功能尚未提供，敬请期待新版本。");
// A tool whose database should be installed and is missing.
inline const QString kMissingDatabaseText = QStringLiteral("相关数据库丢失，请联系开发商。");

// The notice of a link whose tool is not built and needs the database at `databasePath` (as
// resolved at start, empty when the installation has none): a database the installation had
// and that has gone since is missing; otherwise the tool is simply not there yet.
QString unbuiltToolNotice(const QString& databasePath);

// The maker's web address used when Aveno.ini names none.
inline const QString kDefaultWebAddress = QStringLiteral("https://www.ance-soft.cn/");

// The maker's web address: Aveno.ini [Main] "官方网站", else kDefaultWebAddress. Only http and
// https addresses are taken from the file; anything else falls back to the default.
QString makerWebAddress();

// The about box's text: the program, its version, the product book's version and the
// maker's lines. These are for the agent; the client's documents name the agent and the
// insurer, never the software.
QString aboutProgramText(const QString& programVersion, const QString& productVersion);

// Shown when no browser could open `address`.
QString browserFailedText(const QString& address);

} // namespace ance
