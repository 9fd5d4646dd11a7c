#include "DisplayOptions.h"

#include "app/Environment.h"

namespace ance {

QVector<OptionList> planOptionLists(const QString& companyShortName)
{
    const QStringList levels = {QStringLiteral("高"), QStringLiteral("中"), QStringLiteral("低")};
    const QString basic = QStringLiteral("基本利益表中数据格式：");
    const QString simple = QStringLiteral("简约利益演示表中引用：");
    return {
        {QStringLiteral("算法模型"), QStringLiteral("新型险种算法模型："), {},
         {companyShortName + QStringLiteral("基准算法"), QStringLiteral("保监会算法")}, 1},
        {QStringLiteral("显示年数"), QStringLiteral("数据表显示周年数："), {},
         {QStringLiteral("40年"), QStringLiteral("60年"), QStringLiteral("80年"), QStringLiteral("105年")}, 3},
        {QStringLiteral("客户姓名"), QStringLiteral("保险责任中显示客户姓名："), {},
         {QStringLiteral("直接显示客户姓名"), QStringLiteral("不显示姓名")}, 0},
        {QStringLiteral("保费"), QStringLiteral("保费："), basic, {QStringLiteral("累积保费"), QStringLiteral("年缴保费")}, 0},
        {QStringLiteral("生存给付"), QStringLiteral("生存给付："), basic,
         {QStringLiteral("累积生存给付"), QStringLiteral("当年生存给付")}, 1},
        {QStringLiteral("分红收益率"), QStringLiteral("分红险种："), simple, levels, 1},
        {QStringLiteral("万能收益率"), QStringLiteral("万能险种："), simple, levels, 1},
        {QStringLiteral("投连收益率"), QStringLiteral("投连险种："), simple, levels, 1},
    };
}

OptionList startupOptionList()
{
    return {QStringLiteral("启动"), QStringLiteral("启动后程序直接位于："), {},
            {QStringLiteral("人寿险方案书"), QStringLiteral("最近一次的人寿险方案书"), QStringLiteral("公司资料界面"),
             QStringLiteral("用户资料界面")},
            0};
}

int DisplayOptions::displayYears() const
{
    switch (years) {
    case 0:
        return 40;
    case 1:
        return 60;
    case 2:
        return 80;
    default:
        return 105;
    }
}

int storedOption(const QString& key, int fallback)
{
    bool ok = false;
    const int value = ReadSetting(kOptionSection, key, QString()).trimmed().toInt(&ok);
    return ok ? value : fallback;
}

DisplayOptions readDisplayOptions()
{
    DisplayOptions options;
    options.model = storedOption(QStringLiteral("算法模型"), options.model) == 0 ? 0 : 1;
    options.names = storedOption(QStringLiteral("客户姓名"), options.names);
    options.years = storedOption(QStringLiteral("显示年数"), options.years);
    options.premium = storedOption(QStringLiteral("保费"), options.premium);
    options.survival = storedOption(QStringLiteral("生存给付"), options.survival);
    options.dividend = storedOption(QStringLiteral("分红收益率"), options.dividend);
    options.universal = storedOption(QStringLiteral("万能收益率"), options.universal);
    options.unitLinked = storedOption(QStringLiteral("投连收益率"), options.unitLinked);
    return options;
}

QString scenarioSuffix(int setting)
{
    if (setting == 0)
        return QStringLiteral("[高]");
    if (setting == 2)
        return QStringLiteral("[低]");
    return QStringLiteral("[中]");
}

} // namespace ance
