#include "Annuity.h"

#include "ToolFields.h"
#include "app/Company.h"
#include "core/Rounding.h"
#include "product/ProductDb.h"

#include <algorithm>

namespace ance {
namespace {

QString yearAndAge(int year, int entryAge)
{
    return QString::number(year) + QStringLiteral("/") + QString::number(entryAge + year - 1);
}

QString missingRate(const QString& table, int age, const QString& column)
{
    return QStringLiteral("年金费率表 %1 中没有投保年龄 %2 岁的费率（%3），无法计算。").arg(table).arg(age).arg(column);
}

} // namespace

ToolMode toolModeFor(const QString& marker, int insurerIndex)
{
    if (marker != QStringLiteral("年金"))
        return ToolMode::Bank;
    if (insurerIndex == 1)
        return ToolMode::PacificAnnuity;
    if (insurerIndex == 2)
        return ToolMode::PingAnAnnuity;
    return ToolMode::ChinaLifeAnnuity;
}

int insurerIndexOf(const QString& companyFullName)
{
    const auto& table = companyTable();
    for (int i = 0; i < table.size(); ++i)
        if (table[i].fullName == companyFullName)
            return i;
    return 0;
}

bool isAnnuity(ToolMode mode)
{
    return mode != ToolMode::Bank;
}

const QStringList& yearChoices()
{
    static const QStringList list = {QStringLiteral("10年"), QStringLiteral("20年"), QStringLiteral("40年"),
                                     QStringLiteral("60年"), QStringLiteral("80年"), QStringLiteral("105年")};
    return list;
}

const QStringList& rateChoices()
{
    static const QStringList list = {QStringLiteral("1.00%"), QStringLiteral("1.25%"), QStringLiteral("1.50%"),
                                     QStringLiteral("1.75%"), QStringLiteral("2.00%"), QStringLiteral("2.25%"),
                                     QStringLiteral("2.50%"), QStringLiteral("2.75%"), QStringLiteral("3.00%"),
                                     QStringLiteral("3.50%"), QStringLiteral("4.00%"), QStringLiteral("5.00%")};
    return list;
}

const QStringList& sexChoices()
{
    static const QStringList list = {QStringLiteral("男"), QStringLiteral("女")};
    return list;
}

const QStringList& frequencyChoices()
{
    static const QStringList list = {QStringLiteral("每年领取"), QStringLiteral("每月领取")};
    return list;
}

const QStringList& methodChoices()
{
    static const QStringList list = {QStringLiteral("方式一"), QStringLiteral("方式二"), QStringLiteral("方式三")};
    return list;
}

int pacificAgeLimit(int age)
{
    if (age > 17 && age < 50)
        return 17;
    if (age > 70)
        return 70;
    return age;
}

int pingAnAgeLimit(int age)
{
    return age > 80 ? 80 : age;
}

AnnuityRateLookup rateLookupFrom(ProductDb& product)
{
    return [&product](const QString& table, int age, const QString& column) -> std::optional<double> {
        if (!product.hasTable(table))
            return std::nullopt;
        const auto row = product.row(table, QStringLiteral("Age"), age);
        if (!row)
            return std::nullopt;
        const QStringList& names = row->columnNames();
        for (int position = 0; position < names.size(); ++position)
            if (names[position].compare(column, Qt::CaseInsensitive) == 0)
                return row->has(position) ? std::optional<double>(row->at(position)) : std::nullopt;
        return std::nullopt;
    };
}

QStringList toolGridTitles(ToolMode mode)
{
    switch (mode) {
    case ToolMode::PacificAnnuity:
        return {QStringLiteral("年数/年龄"), QStringLiteral("年龄金额"), QStringLiteral("累积领取")};
    case ToolMode::PingAnAnnuity:
        return {QStringLiteral("年数/年龄"), QStringLiteral("月领金额"), QStringLiteral("年龄金额"), QStringLiteral("累积领取"),
                QStringLiteral("身故给付")};
    case ToolMode::Bank:
        return {QStringLiteral("年数"), QStringLiteral("增加本金"), QStringLiteral("累积本金"), QStringLiteral("当年利息(税后)"),
                QStringLiteral("账户总额")};
    case ToolMode::ChinaLifeAnnuity:
        break;
    }
    return {};
}

ToolGrid PacificAnnuity(const AnnuityInput& in, const AnnuityRateLookup& rates)
{
    ToolGrid grid{DisplayTable(toolGridTitles(ToolMode::PacificAnnuity)), {}};
    const QString table = in.age > 17 ? QStringLiteral("Px_NJPO") : QStringLiteral("Px_NJZN");
    const QString column = (in.male ? QStringLiteral("M") : QStringLiteral("F")) + QStringLiteral("Fee");
    const auto rate = rates(table, in.age, column);
    if (!rate) {
        grid.error = missingRate(table, in.age, column);
        return grid;
    }
    const double premium = in.premium;
    const double yearly = *rate * premium * 0.7 / 7000.0;
    // Adults are paid for the chosen years up to age 105; children until they are 25.
    const int rows = in.age > 17 ? std::min(106 - in.age, in.years) : 26 - in.age;
    grid.table.setYearCount(std::max(0, rows));
    double received = 0;
    for (int y = 1; y <= rows; ++y) {
        const double paid = y == 1 ? 0.3 * premium : yearly;
        received += paid;
        grid.table.setCell(y, 0, yearAndAge(y, in.age));
        grid.table.setCell(y, 1, toolAmountText(paid));
        grid.table.setCell(y, 2, toolAmountText(received));
    }
    return grid;
}

ToolGrid PingAnAnnuity(const AnnuityInput& in, const AnnuityRateLookup& rates)
{
    ToolGrid grid{DisplayTable(toolGridTitles(ToolMode::PingAnAnnuity)), {}};
    const QString table = in.male ? QStringLiteral("Px_NianJin_M") : QStringLiteral("Px_NianJin_F");
    const int method = std::clamp(in.method, 0, 2);
    const QString column = QString(in.monthly ? u'M' : u'Y') + QChar(u'A' + method);
    const auto rate = rates(table, in.age, column);
    if (!rate) {
        grid.error = missingRate(table, in.age, column);
        return grid;
    }
    const double premium = in.premium;
    const double payment = *rate * premium / 10000.0;
    const double perYear = in.monthly ? 12.0 : 1.0;
    const int rows = std::min(106 - in.age, in.years);
    grid.table.setYearCount(std::max(0, rows));
    double received = 0;
    for (int y = 1; y <= rows; ++y) {
        // 方式三 pays 10 % more after every full ten years.
        const double q = method == 2 ? payment * (1.0 + 0.1 * (y / 10)) : payment;
        received += q * perYear;
        const double death = method == 0 ? 0.0 : std::max(premium - received, 0.0);
        grid.table.setCell(y, 0, yearAndAge(y, in.age));
        grid.table.setCell(y, 1, toolAmountText(in.monthly ? q : 0.0));
        grid.table.setCell(y, 2, toolAmountText(in.monthly ? 0.0 : q));
        grid.table.setCell(y, 3, toolAmountText(received));
        grid.table.setCell(y, 4, toolAmountText(death));
    }
    return grid;
}

ToolGrid BankDeposit(const BankInput& in)
{
    ToolGrid grid{DisplayTable(toolGridTitles(ToolMode::Bank)), {}};
    const int rows = std::max(in.depositYears, in.years);
    grid.table.setYearCount(std::max(0, rows));
    double balance = 0;
    double principal = 0;
    // The per cent of the interest left after the tax on it (80 at 20 %).
    const double keptPercent = 100 - in.interestTaxPercent;
    for (int y = 1; y <= rows; ++y) {
        const double added = y <= in.depositYears ? in.deposit : 0.0;
        principal += added;
        // Interest at r % on the balance at the start of the year, less the tax on interest,
        // rounded to the cent as the grid shows it.
        const double interest = roundHalfEven(balance * in.rate * keptPercent / 10000, 2);
        balance = balance + interest + added;
        grid.table.setCell(y, 0, QString::number(y));
        grid.table.setCell(y, 1, toolAmountText(added));
        grid.table.setCell(y, 2, toolAmountText(principal));
        grid.table.setCell(y, 3, toolAmountText(interest));
        grid.table.setCell(y, 4, toolAmountText(balance));
    }
    return grid;
}

QStringList documentInputLines(ToolMode mode, const PanelEntries& e)
{
    const QString tab = QStringLiteral("\t");
    auto tabs = [](int count) { return QString(count, u'\t'); };
    const QString ageAndSex = QStringLiteral("投保年龄：") + tab + e.age + tabs(4) + QStringLiteral("性别：") + tab + e.sex;
    const QString premium = QStringLiteral("趸缴保费：") + tab + e.premium;
    switch (mode) {
    case ToolMode::Bank:
        return {QStringLiteral("每年追加本金：") + tab + e.deposit + tabs(4) + QStringLiteral("追加本金年数：") + tab + e.depositYears,
                QStringLiteral("年利率：") + tab + e.rate + tabs(6) + QStringLiteral("计算年数：") + tabs(3) + e.years,
                kInterestTaxLabel + tab + (e.interestTax.isEmpty() ? interestTaxChoices().front() : e.interestTax)};
    case ToolMode::PacificAnnuity:
        return {ageAndSex, premium};
    case ToolMode::PingAnAnnuity:
        return {ageAndSex,
                QStringLiteral("领取频率：") + tab + e.frequency + tabs(2) + QStringLiteral("领取方式：") + tab + e.method, premium};
    case ToolMode::ChinaLifeAnnuity:
        break;
    }
    return {};
}

const QStringList& interestTaxChoices()
{
    static const QStringList list = {QStringLiteral("20%（1999—2007年）"), QStringLiteral("5%（2007—2008年）"),
                                     QStringLiteral("0（2008年10月起免征）")};
    return list;
}

const QVector<int>& interestTaxPercents()
{
    static const QVector<int> percents = {20, 5, 0};
    return percents;
}

QString interestTaxChoiceOf(int percent)
{
    const qsizetype index = interestTaxPercents().indexOf(percent);
    return index < 0 ? QString() : interestTaxChoices()[index];
}

int interestTaxOfChoice(const QString& choice)
{
    const qsizetype index = interestTaxChoices().indexOf(choice);
    return index < 0 ? -1 : interestTaxPercents()[index];
}

int yearsOfChoice(const QString& choice)
{
    if (!yearChoices().contains(choice))
        return 0;
    return QString(choice).chopped(1).toInt();
}

double rateOfChoice(const QString& choice)
{
    return QString(choice).remove(u'%').toDouble();
}

} // namespace ance
