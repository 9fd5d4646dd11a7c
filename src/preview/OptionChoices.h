// What the options window edits: the list positions of section "Option", the skin chosen
// from the folders under "Skin", and the splash flag of Aveno.ini.
//
// Nothing is stored until storeOptionChoices (the window's 确定).
#pragma once

#include "DisplayOptions.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace ance {

struct OptionChoices {
    QVector<int> plan;        // positions of planOptionLists(), in that order
    int startup = 0;          // position in startupOptionList()
    QStringList skinEntries;  // the default entry, then the skin folders
    int skin = 0;             // position in skinEntries
    bool showSplash = true;   // Aveno.ini Main/启动窗体: "启动" or "隐藏"
};

// The skin list: the default entry, then every folder of "Skin" in the program folder. The
// folder is created when missing (errors ignored).
QStringList skinEntries(const QString& programFolder);

// The window as it opens: defaults, then the stored values where usable, the skin in use
// when listed, and the splash flag read from Aveno.ini.
OptionChoices loadOptionChoices(const QString& companyShortName);

// "恢复默认值": every list to its default and the splash flag read again from the file.
void restoreDefaults(OptionChoices& choices, const QString& companyShortName);

// "确定": the positions into section "Option", the skin text and the splash flag into Aveno.ini.
void storeOptionChoices(const OptionChoices& choices, const QString& companyShortName);

} // namespace ance
