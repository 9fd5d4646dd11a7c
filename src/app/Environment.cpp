#include "Environment.h"

#include "InsurerInUse.h"

#include "core/Ini.h"
#include "core/Settings.h"

#include <QDir>

namespace ance {

AppState& appState()
{
    static AppState state;
    return state;
}

QString withTrailingSeparator(const QString& folder)
{
    QString path = QDir::fromNativeSeparators(folder);
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}

AppPaths pathsForDataFolder(const QString& dataFolder)
{
    AppPaths paths;
    paths.programFolder = withTrailingSeparator(QDir(dataFolder).absolutePath());
    paths.windowsFolder = paths.programFolder;
    paths.systemFolder = paths.programFolder + QStringLiteral("system/");
    return paths;
}

QString avenoIniPath() { return appState().paths.programFolder + QStringLiteral("Aveno.ini"); }

QString configuredCompanyName()
{
    const QString kept = sessionCompany();
    return kept.isEmpty() ? companyForNextStart() : kept;
}

std::optional<CompanyEntry> ConfiguredCompany() { return companyByFullName(configuredCompanyName()); }

QString currentApplicationName() { return applicationNameFor(configuredCompanyName()); }

namespace {
SettingsStore currentStore()
{
    return SettingsStore(appState().paths.programFolder + QStringLiteral("registry"), currentApplicationName());
}
} // namespace

QString ReadSetting(const QString& section, const QString& key, const QString& defaultValue)
{
    return currentStore().read(section, key, defaultValue);
}

void SaveSetting(const QString& section, const QString& key, const QString& value)
{
    currentStore().save(section, key, value); // write failures are not reported
}

} // namespace ance
