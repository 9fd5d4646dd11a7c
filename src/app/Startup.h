// Start-up without windows: instance lock, program-wide values, the product database file,
// the database checks, and the clean-up at exit. The desktop program and the command line
// both start through here.
#pragma once

#include "product/EmbeddedBooks.h"

#include <QByteArrayView>
#include <QDate>
#include <QString>

#include <memory>

class QLockFile;

namespace ance {

class Prompter;

// The refusal of "--home" with an empty folder name (which would otherwise mean the default folder).
inline const QString kEmptyHomeMessage = QStringLiteral("参数 --home 需要一个数据文件夹，不能为空。");

struct StartupOptions {
    QString home;          // --home
    QDate today;           // --today; invalid = the system date
    QString productDb;     // --product-db; empty = the configured insurer's embedded book
    bool install = true;   // fill a missing data folder first
};

// Makes sure the per-user runtime folder is set (a private folder in the temporary folder when
// there is no login session), so both programs keep their instance lock in the same place.
// Call before the application object is created.
void PrepareRuntimeFolder();

// Holds the single-instance lock of a data folder for the life of the program.
class InstanceLock {
public:
    InstanceLock();
    ~InstanceLock();
    // False when another running program holds the lock on `dataFolder`.
    bool acquire(const QString& dataFolder);

private:
    std::unique_ptr<QLockFile> m_lock;
};

// Steps 3-8 of the start-up: random seed, today, paths, insurer, data folder, databases.
// The product book is the configured insurer's among `books` unless options.productDb names
// one; an insurer without a built-in book stops the start with a message. The book written out
// is registered as serving the configured insurer (bookInsurer). Messages go through
// `prompter`; false means the program must end. The instance check is the caller's (it must
// end silently).
bool InitApplication(Prompter& prompter, const StartupOptions& options, const QVector<EmbeddedBook>& books);

// Writes the product database to a fresh temporary file, checks the client database and the
// agent template (stopping with "没有找到 #n 数据库文件，程序中断！"), copies the agent database
// from its template when missing, and sets the optional database entries.
bool SetUpDatabases(Prompter& prompter, QByteArrayView productBytes, const QString& productOverride = {});

// Removes the temporary product database (errors ignored).
void ShutdownCleanup();

// Removes product files left in the temporary folder by programs that did not exit normally.
void RemoveStaleProductFiles();

} // namespace ance
