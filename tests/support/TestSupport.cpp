/*
 * Starts the application in a throwaway home folder and shuts it down again, and runs the command
 * line program as a child process whose output comes back as UTF-8 text.
 */
#include "TestSupport.h"

#include "app/Startup.h"

#include <QProcess>

namespace ance::test {

TempFolder::TempFolder() { m_dir.setAutoRemove(true); }

StartedHome::StartedHome(const QDate& today, const QString& productDb)
{
    StartupOptions options;
    options.home = folder();
    options.today = today;
    options.productDb = productDb.isEmpty() ? builtProductDb() : productDb;
    m_ok = InitApplication(m_prompter, options, {});
}

// Runs before the members are destroyed, so the folder still exists during the cleanup.
StartedHome::~StartedHome() { ShutdownCleanup(); }

QString builtProductDb() { return QStringLiteral(ANCE_PRODUCT_DB); }

int runCli(const QStringList& args, QString* out, QString* err)
{
    QProcess process;
    process.start(QStringLiteral(ANCE_CLI_PATH), args);
    process.waitForFinished(120000);
    if (out)
        *out = QString::fromUtf8(process.readAllStandardOutput());
    if (err)
        *err = QString::fromUtf8(process.readAllStandardError());
    // The exit code is only valid after a normal exit; a crash gives -1.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace ance::test
