#include "BenefitTable.h"

#include "clients/Records.h"

namespace ance {

int cumPremiumColumn(TableKind kind)
{
    return kind == TableKind::Basic ? basic::cumPremium : dividend::cumPremium;
}

double BenefitTable::at(int year, int column) const
{
    if (year < 1 || year > yearCount() || column < 0 || column >= columnCount())
        return 0.0;
    return m_rows[year - 1][column];
}

void BenefitTable::set(int year, int column, double value)
{
    if (year < 1 || column < 0 || column >= columnCount())
        return;
    extendTo(year);
    m_rows[year - 1][column] = value;
}

void BenefitTable::clearYears()
{
    m_rows.clear();
    m_carries.clear();
}

void BenefitTable::extendTo(int years)
{
    while (yearCount() < years)
        m_rows.append(QVector<double>(columnCount(), 0.0));
}

BenefitTable& PlanTables::of(TableKind kind)
{
    switch (kind) {
    case TableKind::Basic: return basic;
    case TableKind::Dividend: return dividend;
    case TableKind::Universal: return universal;
    case TableKind::UnitLinked: return unitLinked;
    }
    return basic;
}

const BenefitTable& PlanTables::of(TableKind kind) const
{
    return const_cast<PlanTables*>(this)->of(kind);
}

QStringList basicTitles(const LoadedPlan& plan)
{
    QStringList titles{QStringLiteral("保单周年"), QStringLiteral("生存给付"), QStringLiteral("保费累积"),
                       QStringLiteral("现金价值")};
    for (int i = 1; i <= plan.personCount; ++i)
        titles << plan.persons[i].name + QStringLiteral("保障");
    return titles;
}

QStringList dividendTitles()
{
    return {QStringLiteral("保单周年"), QStringLiteral("保费累积"), QStringLiteral("现金价值"),
            QStringLiteral("当年红利[高]"), QStringLiteral("累积红利[高]"), QStringLiteral("当年红利[中]"),
            QStringLiteral("累积红利[中]"), QStringLiteral("当年红利[低]"), QStringLiteral("累积红利[低]")};
}

QStringList universalTitles()
{
    return {QStringLiteral("保单周年"), QStringLiteral("保费累计"), QStringLiteral("当年保障费用"),
            QStringLiteral("万能账户[高]"), QStringLiteral("万能账户[中]"), QStringLiteral("万能账户[低]")};
}

QStringList unitLinkedTitles()
{
    return {QStringLiteral("保单周年"), QStringLiteral("保费累积"), QStringLiteral("现金价值[高]"),
            QStringLiteral("投连账户[高]"), QStringLiteral("现金价值[中]"), QStringLiteral("投连账户[中]"),
            QStringLiteral("现金价值[低]"), QStringLiteral("投连账户[低]")};
}

PlanTables emptyPlanTables(const LoadedPlan& plan)
{
    return PlanTables{BenefitTable(TableKind::Basic, basicTitles(plan)),
                      BenefitTable(TableKind::Dividend, dividendTitles()),
                      BenefitTable(TableKind::Universal, universalTitles()),
                      BenefitTable(TableKind::UnitLinked, unitLinkedTitles())};
}

} // namespace ance
