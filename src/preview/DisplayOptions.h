// The display options: the lists of the options window, their defaults, and the values the
// preview reads from section "Option" of the settings each time it opens.
//
// Each value is stored as the position of the choice in its list. A missing or unusable
// stored value leaves the default.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace ance {

inline const QString kOptionSection = QStringLiteral("Option");

// One list of the options window.
struct OptionList {
    QString key;       // key in section "Option"
    QString label;     // label in the window
    QString heading;   // heading the label sits under (empty for none)
    QStringList entries;
    int defaultIndex = 0;
};

// The lists of the " 方案书" panel, in window order. The first entry of "算法模型" names the
// insurer: `companyShortName` + "基准算法".
QVector<OptionList> planOptionLists(const QString& companyShortName);
// The start-up list (" 基本选项" panel).
OptionList startupOptionList();
// The skin list's first entry; the skin folders follow it.
inline const QString kDefaultSkinEntry = QStringLiteral("(默认)*需要重新启动程序*");

// The values the preview reads.
struct DisplayOptions {
    int model = 1;       // 算法模型
    int names = 0;       // 客户姓名
    int years = 3;       // 显示年数
    int premium = 0;     // 保费: 0 cumulative, 1 per year
    int survival = 1;    // 生存给付: 0 cumulative, 1 per year
    int dividend = 1;    // 分红收益率: 0 高, 1 中, 2 低
    int universal = 1;   // 万能收益率
    int unitLinked = 1;  // 投连收益率

    // Policy years shown: 40, 60, 80 or 105 (any other value counts as 105).
    int displayYears() const;
    bool showNames() const { return names != 1; }
    bool premiumPerYear() const { return premium == 1; }
    bool survivalCumulative() const { return survival == 0; }
};

// Reads the display options of the configured insurer's settings.
DisplayOptions readDisplayOptions();

// A stored option value as a list position; `fallback` when it is missing or not a number.
int storedOption(const QString& key, int fallback);

// The scenario suffix of a setting: 0 → "[高]", 2 → "[低]", anything else "[中]".
QString scenarioSuffix(int setting);

} // namespace ance
