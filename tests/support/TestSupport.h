// Shared fixtures: temporary data folders, scripted start-up, small databases.
#pragma once

#include "app/Environment.h"
#include "core/Prompter.h"

#include <QDate>
#include <QTemporaryDir>
#include <QString>

#include <memory>

namespace ance::test {

// A fresh, empty temporary folder removed at the end of the test.
class TempFolder {
public:
    TempFolder();
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

// A data folder installed and started as the programs do, with a fixed "today"
// and the product database built into the tests. Cleans up the product file at the end.
class StartedHome {
public:
    explicit StartedHome(const QDate& today = QDate(2026, 12, 15), const QString& productDb = {});
    ~StartedHome();
    QString folder() const { return m_folder.path() + QStringLiteral("/home"); }
    bool ok() const { return m_ok; }
    ScriptedPrompter& prompter() { return m_prompter; }

private:
    TempFolder m_folder;
    ScriptedPrompter m_prompter;
    bool m_ok = false;
};

// Path of the generated product book of this build.
QString builtProductDb();

// Runs ance-cli with `args`; returns exit code, fills stdout/stderr.
int runCli(const QStringList& args, QString* out = nullptr, QString* err = nullptr);

} // namespace ance::test
