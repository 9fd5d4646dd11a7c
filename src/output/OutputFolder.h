// The folder finished documents go to: the setting "Word Option"/"Folder", which the agent
// changes in the Word page options, else "安策方案书" in the agent's Documents folder.
//
// Warning: only the default folder is created when missing. A folder the agent chose that is
// gone (a removed drive, a deleted folder) or read-only is reported by outputFolderProblem()
// before anything is written or counted; no document is made somewhere else instead.
#pragma once

#include <QString>

namespace ance {

// ~/Documents/安策方案书 (the platform's Documents folder).
QString defaultOutputFolder();
// The folder in force: the setting when set, else the default.
QString outputFolder();
// The folder the agent chose, or empty for the default.
QString chosenOutputFolder();
// Stores the agent's choice; an empty folder (or the default itself) means the default.
void saveOutputFolder(const QString& folder);

// Where a folder dialog for `folder` opens: the folder itself, else its nearest existing
// parent (the default folder before the first document), else the home folder.
QString folderDialogStart(const QString& folder);

// Why no document can be written into `folder`, naming it, or empty when one can. The default
// folder is created here when missing; a test file is written and removed to prove the folder
// takes files.
QString outputFolderProblem(const QString& folder);

} // namespace ance
