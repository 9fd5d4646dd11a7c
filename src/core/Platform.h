// The few things the programs need from the operating system that Qt does not offer portably:
// whether a process still runs, the per-user runtime folder's name, and running a child in a
// group of its own so that everything it starts can be stopped together. Everything else goes
// through Qt (QDir, QStandardPaths, QLockFile, QProcess, QSaveFile). See docs/PORTABILITY.md.
#pragma once

#include <QString>
#include <QStringList>

class QProcess;

namespace ance {

// True when a process with this id runs (or may run: when the system cannot tell, the answer
// is yes, so that nothing of a running program is removed).
bool processAlive(qint64 pid);
// The name of the program's runtime folder under the temporary folder, unique per user.
QString runtimeFolderName();
// Starts `process`'s child in a new process group (session), before process.start().
void startInOwnGroup(QProcess& process);
// Stops a process started with startInOwnGroup() and everything it started.
void stopProcessGroup(QProcess& process);

} // namespace ance
