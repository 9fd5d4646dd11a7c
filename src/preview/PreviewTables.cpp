#include "PreviewTables.h"

#include "core/Rounding.h"

#include <cmath>

namespace ance {
namespace {

// A plan table's numbers, shortened to `years` rows; values[r][c] with row 0 unused.
QVector<QVector<double>> numbersOf(const BenefitTable& table, int years)
{
    const int rows = std::min(table.yearCount(), years);
    QVector<QVector<double>> values(rows + 1, QVector<double>(table.columnCount(), 0.0));
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c < table.columnCount(); ++c)
            values[r][c] = table.at(r, c);
    return values;
}

DisplayTable withYears(const QStringList& titles, int years)
{
    DisplayTable table(titles);
    table.setYearCount(years);
    for (int r = 1; r <= years; ++r)
        table.setCell(r, 0, QString::number(r));
    return table;
}

// A sum of premiums, to the jiao like the plan's premiums; "-" for none.
QString premiumCell(double value)
{
    const double shown = premiumInJiao(value);
    return shown == 0 ? QStringLiteral("-") : premiumText(shown);
}

DisplayTable displayBasic(const BenefitTable& engine, const QVector<int>& ages, const DisplayOptions& options)
{
    QVector<QVector<double>> v = numbersOf(engine, options.displayYears());
    const int rows = int(v.size()) - 1;
    QStringList titles = engine.titles();
    if (options.premiumPerYear()) {
        for (int r = rows; r >= 1; --r)
            v[r][basic::cumPremium] = premiumInJiao(v[r][basic::cumPremium] - (r > 1 ? v[r - 1][basic::cumPremium] : 0.0));
        titles[basic::cumPremium] = kPremiumPerYearTitle;
    }
    if (options.survivalCumulative()) {
        double total = 0;
        for (int r = 1; r <= rows; ++r) {
            total = roundHalfEven(total + v[r][basic::survivalBenefit]);
            v[r][basic::survivalBenefit] = total;
        }
        titles[basic::survivalBenefit] = kCumulativeSurvivalTitle;
    }
    DisplayTable table = withYears(titles, rows);
    for (int r = 1; r <= rows; ++r) {
        // A benefit that returns exactly the premiums paid is shown as the premiums are, so the
        // refund and the 保费累积 beside it read as the same money.
        const double premiums = premiumInJiao(engine.at(r, basic::cumPremium));
        const auto isPremiums = [&](double value) { return premiums != 0 && std::fabs(value - premiums) < 0.005; };
        for (int c = basic::survivalBenefit; c <= basic::cashValue; ++c) {
            if (c == basic::cumPremium || (c == basic::survivalBenefit && isPremiums(v[r][c]))) {
                table.setCell(r, c, premiumCell(v[r][c]));
                continue;
            }
            const double shown = roundHalfUp(v[r][c]);
            table.setCell(r, c, shown == 0 ? QStringLiteral("-") : wholeText(shown));
        }
        for (int c = basic::cover(1); c < engine.columnCount(); ++c) {
            const int member = c - basic::cover(1);
            const int age = member < ages.size() ? ages[member] : 0;
            const QString amount = isPremiums(v[r][c]) ? premiumText(premiums) : wholeText(roundHalfUp(v[r][c]));
            table.setCell(r, c, amount + QStringLiteral("/") + QString::number(age + r));
        }
    }
    return table;
}

// Dividend, universal and unit-linked tables: "-" for 0, else whole yuan (halves away from 0);
// the 保费累积 column (column 1 of each) to the jiao.
DisplayTable displayScenarioTable(const BenefitTable& engine, int years)
{
    const QVector<QVector<double>> v = numbersOf(engine, years);
    const int rows = int(v.size()) - 1;
    DisplayTable table = withYears(engine.titles(), rows);
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c < engine.columnCount(); ++c)
            table.setCell(r, c, c == dividend::cumPremium ? premiumCell(v[r][c])
                                : v[r][c] == 0            ? QStringLiteral("-")
                                                          : wholeText(roundHalfAway(v[r][c])));
    return table;
}

int columnTitled(const DisplayTable& table, const QString& title)
{
    for (int c = 0; c < table.columnCount(); ++c)
        if (table.title(c) == title)
            return c;
    return -1;
}

// Copies column `from` of `source` rows 1..rows into column `to` of `target`.
void copyColumn(DisplayTable& target, int to, const DisplayTable& source, int from, int firstRow, int lastRow)
{
    if (from < 0)
        return;
    for (int r = std::max(1, firstRow); r <= lastRow && r <= target.yearCount(); ++r)
        target.setCell(r, to, source.cell(r, from));
}

} // namespace

QString premiumText(double yuan) { return QString::number(premiumInJiao(yuan), 'f', 1); }

QString wholeText(double value)
{
    return QString::number(static_cast<long long>(std::llround(value)));
}

DisplayTable resetSimpleTable(const QStringList& coverTitles)
{
    QStringList titles = {QStringLiteral("保单周年"), kSurvivalTitle, QStringLiteral("保费累积"), kCashValueTitle,
                          QStringLiteral("累积红利"), QStringLiteral("万能账户"), QStringLiteral("投连账户")};
    titles << coverTitles;
    return DisplayTable(titles);
}

DisplayTable buildSimpleTable(const BenefitDisplay& t, const QStringList& coverTitles, const DisplayOptions& options)
{
    DisplayTable simple = resetSimpleTable(coverTitles);
    const QString dividendTitle = QStringLiteral("累积红利") + scenarioSuffix(options.dividend);
    const QString universalTitle = QStringLiteral("万能账户") + scenarioSuffix(options.universal);
    const QString unitLinkedTitle = QStringLiteral("投连账户") + scenarioSuffix(options.unitLinked);
    simple.setTitle(4, dividendTitle);
    simple.setTitle(5, universalTitle);
    simple.setTitle(6, unitLinkedTitle);
    simple.setTitle(1, t.basic.title(basic::survivalBenefit));
    simple.setTitle(2, t.basic.title(basic::cumPremium));

    const int basicRows = t.basic.yearCount();
    const int unitLinkedRows = std::max(0, t.unitLinked.yearCount() - 5);
    const int rows = std::max({basicRows, t.dividend.yearCount(), t.universal.yearCount(), unitLinkedRows});
    simple.setYearCount(rows);
    for (int r = 1; r <= rows; ++r)
        simple.setCell(r, 0, QString::number(r));

    copyColumn(simple, 1, t.basic, basic::survivalBenefit, 1, basicRows);
    copyColumn(simple, 3, t.basic, basic::cashValue, 1, basicRows);
    const QString cashTitle = QStringLiteral("现金价值") + scenarioSuffix(options.unitLinked);
    copyColumn(simple, 3, t.unitLinked, columnTitled(t.unitLinked, cashTitle), basicRows + 1, unitLinkedRows);
    copyColumn(simple, 4, t.dividend, columnTitled(t.dividend, dividendTitle), 1, t.dividend.yearCount());
    copyColumn(simple, 5, t.universal, columnTitled(t.universal, universalTitle), 1, t.universal.yearCount());
    copyColumn(simple, 6, t.unitLinked, columnTitled(t.unitLinked, unitLinkedTitle), 1, unitLinkedRows);
    copyColumn(simple, 2, t.basic, basic::cumPremium, 1, basicRows);
    if (basicRows > 0) {
        // Later years repeat the last premium figure of the basic table.
        const QString last = t.basic.cell(basicRows, basic::cumPremium);
        for (int r = basicRows + 1; r <= rows; ++r)
            simple.setCell(r, 2, last);
    }
    for (int i = 0; i < coverTitles.size(); ++i)
        copyColumn(simple, 7 + i, t.basic, basic::cover(i + 1), 1, basicRows);
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c < simple.columnCount(); ++c)
            if (simple.cell(r, c).isEmpty())
                simple.setCell(r, c, QStringLiteral("-"));
    return simple;
}

void DropEmptyColumns(DisplayTable& table)
{
    QVector<int> kept;
    for (int c = 0; c < table.columnCount(); ++c) {
        const QString title = table.title(c);
        bool keep = c == 0 || title == kSurvivalTitle || title == kCumulativeSurvivalTitle || title == kCashValueTitle;
        for (int r = 0; r < table.rowCount() && !keep; ++r)
            keep = table.number(r, c) != 0;
        if (keep)
            kept.append(c);
    }
    table.keepColumns(kept);
}

BenefitDisplay postProcessTables(const PlanTables& engine, const QVector<int>& memberAges, const DisplayOptions& options)
{
    const int years = options.displayYears();
    BenefitDisplay t;
    t.basic = displayBasic(engine.basic, memberAges, options);
    t.dividend = displayScenarioTable(engine.dividend, years);
    t.universal = displayScenarioTable(engine.universal, years);
    t.unitLinked = displayScenarioTable(engine.unitLinked, years);
    const QStringList titles = engine.basic.titles();
    const QStringList coverTitles = titles.mid(basic::cover(1));
    t.simple = buildSimpleTable(t, coverTitles, options);
    for (DisplayTable* table : {&t.basic, &t.dividend, &t.universal, &t.unitLinked, &t.simple})
        DropEmptyColumns(*table);
    return t;
}

} // namespace ance
