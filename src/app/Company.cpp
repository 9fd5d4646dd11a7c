#include "Company.h"

#include "AppInfo.h"

namespace ance {

const QVector<CompanyEntry>& companyTable()
{
    static const QVector<CompanyEntry> table = {
        {QStringLiteral("中国人寿保险股份有限公司"), QStringLiteral("国寿"), QStringLiteral("CLIC")},
        {QStringLiteral("中国太平洋人寿保险股份有限公司"), QStringLiteral("太平洋"), QStringLiteral("CPIC")},
        {QStringLiteral("中国平安人寿保险股份有限公司"), QStringLiteral("平安"), QStringLiteral("PA")},
    };
    return table;
}

std::optional<CompanyEntry> companyByFullName(const QString& fullName)
{
    for (const CompanyEntry& entry : companyTable())
        if (entry.fullName == fullName)
            return entry;
    return std::nullopt;
}

QString insurerShortName(const QString& code)
{
    for (const CompanyEntry& entry : companyTable())
        if (entry.code == code)
            return entry.shortName;
    return code;
}

QString applicationNameFor(const QString& companyFullName)
{
    const auto entry = companyByFullName(companyFullName);
    return kProductName + QStringLiteral(" 方案书系统 ") + (entry ? entry->shortName : QString());
}

QColor insurerColour(const QString& code)
{
    if (code == QStringLiteral("CLIC"))
        return QColor(0, 112, 74);
    if (code == QStringLiteral("CPIC"))
        return QColor(0, 84, 160);
    return QColor(222, 96, 20);
}

} // namespace ance
