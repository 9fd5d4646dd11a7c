#include "OptionChoices.h"

#include "app/Environment.h"
#include "core/Ini.h"

#include <QDir>

namespace ance {
namespace {

const QString kSkinKey = QStringLiteral("皮肤");
const QString kStartupKey = QStringLiteral("启动");
const QString kSplashKey = QStringLiteral("启动窗体");
const QString kSplashShown = QStringLiteral("启动");
const QString kSplashHidden = QStringLiteral("隐藏");

bool readSplash()
{
    return ReadIniValue(QStringLiteral("Main"), kSplashKey, kSplashShown, avenoIniPath()) != kSplashHidden;
}

// A stored position that fits its list, else the fallback.
int storedPosition(const QString& key, int count, int fallback)
{
    const int value = storedOption(key, fallback);
    return value >= 0 && value < count ? value : fallback;
}

} // namespace

QStringList skinEntries(const QString& programFolder)
{
    QDir program(programFolder);
    program.mkpath(QStringLiteral("Skin"));
    QStringList entries = {kDefaultSkinEntry};
    entries << QDir(program.filePath(QStringLiteral("Skin"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    return entries;
}

void restoreDefaults(OptionChoices& choices, const QString& companyShortName)
{
    const QVector<OptionList> lists = planOptionLists(companyShortName);
    choices.plan.clear();
    for (const OptionList& list : lists)
        choices.plan << list.defaultIndex;
    choices.startup = startupOptionList().defaultIndex;
    choices.skin = 0;
    choices.showSplash = readSplash();
}

OptionChoices loadOptionChoices(const QString& companyShortName)
{
    OptionChoices choices;
    choices.skinEntries = skinEntries(appState().paths.programFolder);
    restoreDefaults(choices, companyShortName);
    const QVector<OptionList> lists = planOptionLists(companyShortName);
    for (int i = 0; i < lists.size(); ++i)
        choices.plan[i] = storedPosition(lists[i].key, int(lists[i].entries.size()), choices.plan[i]);
    const OptionList startup = startupOptionList();
    choices.startup = storedPosition(startup.key, int(startup.entries.size()), choices.startup);
    const QString skinInUse = ReadIniValue(QStringLiteral("Main"), kSkinKey, QString(), avenoIniPath());
    const int listed = int(choices.skinEntries.indexOf(skinInUse));
    choices.skin = listed > 0 ? listed : 0;
    return choices;
}

void storeOptionChoices(const OptionChoices& choices, const QString& companyShortName)
{
    const QVector<OptionList> lists = planOptionLists(companyShortName);
    for (int i = 0; i < lists.size() && i < choices.plan.size(); ++i)
        SaveSetting(kOptionSection, lists[i].key, QString::number(choices.plan[i]));
    SaveSetting(kOptionSection, kStartupKey, QString::number(choices.startup));
    const QString skin = choices.skinEntries.value(choices.skin, kDefaultSkinEntry);
    WriteIniValue(QStringLiteral("Main"), kSkinKey, skin, avenoIniPath());
    WriteIniValue(QStringLiteral("Main"), kSplashKey, choices.showSplash ? kSplashShown : kSplashHidden, avenoIniPath());
}

} // namespace ance
