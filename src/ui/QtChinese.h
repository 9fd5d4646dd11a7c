// Qt's own Chinese texts: the file and folder dialogs, the standard buttons and the context
// menus of text fields speak Simplified Chinese like the rest of the program.
#pragma once

class QCoreApplication;

namespace ance {

// Loads Qt's Simplified Chinese translation (qtbase_zh_CN from the Qt translations folder)
// into `app` once. False when the translation is not installed (the Debian package
// qt6-translations-l10n); the program then runs with Qt's English texts.
bool InstallQtChinese(QCoreApplication& app);

} // namespace ance
