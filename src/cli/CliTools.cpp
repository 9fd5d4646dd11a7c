// Commands of the sales tools: income tax, annuity conversion and bank deposit.
#include "Cli.h"

#include "app/Environment.h"
#include "core/Rounding.h"
#include "output/OutputWriter.h"
#include "product/ProductDb.h"
#include "tools/Annuity.h"
#include "tools/AnnuityExport.h"
#include "tools/IncomeTax.h"
#include "tools/ToolFields.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

namespace ance::cli {
namespace {

// The largest whole part an amount may have: what the window's nine-character fields hold.
constexpr int kAmountDigits = 9;

double twoDecimals(double value)
{
    const double rounded = roundHalfEven(value, 2);
    return rounded == 0 ? 0.0 : rounded;
}

// Reads option `name` as an amount (default when absent); false (message printed) when the
// text is not a usable amount.
bool amountOption(const Context& context, const QString& name, double defaultValue, double& value)
{
    const auto text = context.option(name);
    if (!text) {
        value = defaultValue;
        return true;
    }
    const FieldValue field = readAmountField(*text, name, kAmountDigits);
    if (!field.ok()) {
        fail(field.error);
        return false;
    }
    value = field.value;
    return true;
}

// A whole number in [low, high]; false (message printed) otherwise.
bool wholeOption(const Context& context, const QString& name, int low, int high, int defaultValue, int& value,
                 bool required = false)
{
    const auto text = required ? context.required(name) : context.option(name);
    if (!text) {
        value = defaultValue;
        return !required;
    }
    bool ok = false;
    value = text->trimmed().toInt(&ok);
    if (!ok || value < low || value > high) {
        fail(QStringLiteral("%1 应为 %2 到 %3 之间的整数：%4").arg(name).arg(low).arg(high).arg(*text));
        return false;
    }
    return true;
}

// The grid as the preview's tables are printed: titles and rows of cell texts.
QJsonObject gridJson(const DisplayTable& table)
{
    QJsonArray rows;
    for (int r = 1; r < table.rowCount(); ++r)
        rows.append(QJsonArray::fromStringList(table.row(r)));
    return QJsonObject{{"titles", QJsonArray::fromStringList(table.titles())}, {"rows", rows}};
}

// --out, resolved before anything is computed: a refused target is named whatever the figures
// come to. An empty target (path empty) when there is none; nullopt (message printed) when refused.
std::optional<OutputTarget> outTarget(const Context& context)
{
    const auto out = context.option(QStringLiteral("--out"));
    const OutputTarget target = out ? resolveOutputTarget(*out) : OutputTarget();
    if (!target.ok()) {
        fail(target.refusal);
        return std::nullopt;
    }
    return target;
}

// Prints the grid, or writes the document first when a target is given.
int reportGrid(const OutputTarget& target, ToolMode mode, const PanelEntries& entries, const ToolGrid& grid, QJsonObject report)
{
    if (!grid.ok())
        return fail(grid.error);
    report.insert("grid", gridJson(grid.table));
    if (!target.path.isEmpty()) {
        const BuildResult result = ExportAnnuityDocument(mode, entries, grid.table, target.path);
        if (!result.ok)
            return fail(result.outcome + (result.error.isEmpty() ? QString() : QStringLiteral("\n") + result.error));
        report.insert("file", QDir::toNativeSeparators(result.path));
        report.insert("outcome", result.outcome);
    }
    printJson(report);
    return 0;
}

// --years: the number of years to show, as the window's list offers them.
bool yearsOption(const Context& context, int& years)
{
    const auto text = context.required(QStringLiteral("--years"));
    if (!text)
        return false;
    years = yearsOfChoice(text->trimmed() + QStringLiteral("年"));
    if (years == 0) {
        QStringList choices = yearChoices();
        for (QString& choice : choices)
            choice.chop(1);
        fail(QStringLiteral("--years 应为 %1 之一：%2").arg(choices.join(QStringLiteral("、")), *text));
        return false;
    }
    return true;
}

// A list option: its position in `choices` (the default when absent); -1 (message printed)
// when it is none of them.
int choiceOption(const Context& context, const QString& name, const QStringList& choices, int defaultIndex)
{
    const auto text = context.option(name);
    if (!text)
        return defaultIndex;
    const int index = int(choices.indexOf(text->trimmed()));
    if (index < 0)
        fail(QStringLiteral("%1 应为 %2：%3").arg(name, choices.join(QStringLiteral("|")), *text));
    return index;
}

} // namespace

int cmdAnnuity(Context& context)
{
    const std::optional<OutputTarget> target = outTarget(context);
    if (!target)
        return 1;
    const auto company = ConfiguredCompany();
    const int insurer = company ? insurerIndexOf(company->fullName) : 0;
    const ToolMode mode = toolModeFor(QStringLiteral("年金"), insurer);
    if (mode == ToolMode::ChinaLifeAnnuity)
        return fail(QStringLiteral("%1的年金换算%2").arg(company ? company->shortName : QString(), kAnnuityInProgress));

    AnnuityInput input;
    int age = 0;
    if (!wholeOption(context, QStringLiteral("--age"), 0, 99, 0, age, true))
        return 1;
    input.age = mode == ToolMode::PacificAnnuity ? pacificAgeLimit(age) : pingAnAgeLimit(age);
    const auto sex = context.required(QStringLiteral("--sex"));
    if (!sex)
        return 1;
    const int sexIndex = int(sexChoices().indexOf(sex->trimmed()));
    if (sexIndex < 0)
        return fail(QStringLiteral("--sex 应为 男 或 女：%1").arg(*sex));
    input.male = sexIndex == 0;
    if (!context.required(QStringLiteral("--premium")) || !amountOption(context, QStringLiteral("--premium"), 0, input.premium))
        return 1;
    input.premium = std::trunc(input.premium);  // the field keeps whole yuan
    if (!yearsOption(context, input.years))
        return 1;
    const int frequency = choiceOption(context, QStringLiteral("--frequency"), frequencyChoices(), 0);
    const int method = choiceOption(context, QStringLiteral("--mode"), methodChoices(), 2);
    if (frequency < 0 || method < 0)
        return 1;
    if (mode == ToolMode::PacificAnnuity && (context.option(QStringLiteral("--frequency")) || context.option(QStringLiteral("--mode"))))
        return fail(QStringLiteral("太平洋的年金换算没有领取频率和领取方式（--frequency、--mode）。"));
    input.monthly = frequency == 1;
    input.method = method;

    ProductDb product(appState().databases.product);
    const AnnuityRateLookup rates = rateLookupFrom(product);
    const ToolGrid grid = mode == ToolMode::PacificAnnuity ? PacificAnnuity(input, rates) : PingAnAnnuity(input, rates);
    PanelEntries entries;
    entries.age = QString::number(input.age);
    entries.sex = sexChoices()[sexIndex];
    entries.premium = QString::number(qint64(input.premium));
    entries.frequency = frequencyChoices()[frequency];
    entries.method = methodChoices()[method];
    entries.years = QString::number(input.years) + QStringLiteral("年");
    QJsonObject report{{"insurer", company->shortName}, {"age", input.age}, {"years", input.years}};
    return reportGrid(*target, mode, entries, grid, report);
}

int cmdBank(Context& context)
{
    const std::optional<OutputTarget> target = outTarget(context);
    if (!target)
        return 1;
    BankInput input;
    if (!context.required(QStringLiteral("--deposit")) || !amountOption(context, QStringLiteral("--deposit"), 0, input.deposit))
        return 1;
    input.deposit = std::trunc(input.deposit);  // the field keeps whole yuan
    if (!wholeOption(context, QStringLiteral("--deposit-years"), 0, 99, 0, input.depositYears, true))
        return 1;
    const auto rateText = context.required(QStringLiteral("--rate"));
    if (!rateText)
        return 1;
    const FieldValue rate = readAmountField(*rateText, QStringLiteral("--rate"), 3);
    if (!rate.ok())
        return fail(rate.error);
    if (rate.value > 100)
        return fail(QStringLiteral("年利率不能超过100%：%1").arg(*rateText));
    input.rate = rate.value;
    if (!yearsOption(context, input.years))
        return 1;
    if (const auto tax = context.option(QStringLiteral("--interest-tax"))) {
        bool ok = false;
        const int percent = tax->trimmed().remove(u'%').toInt(&ok);
        if (!ok || interestTaxChoiceOf(percent).isEmpty())
            return fail(QStringLiteral("--interest-tax 应为 20（1999—2007年）、5（2007—2008年）或 0（2008年10月起免征）：%1").arg(*tax));
        input.interestTaxPercent = percent;
    }
    const ToolGrid grid = BankDeposit(input);
    PanelEntries entries;
    entries.deposit = QString::number(qint64(input.deposit));
    entries.depositYears = QString::number(input.depositYears);
    entries.rate = QString::number(input.rate, 'f', 2) + QStringLiteral("%");
    entries.years = QString::number(input.years) + QStringLiteral("年");
    entries.interestTax = interestTaxChoiceOf(input.interestTaxPercent);
    return reportGrid(*target, ToolMode::Bank, entries, grid,
                      QJsonObject{{"years", grid.table.yearCount()},
                                  {"interestTax", input.interestTaxPercent},
                                  {"interestTaxText", entries.interestTax}});
}

int cmdTax(Context& context)
{
    TaxInput input;
    int category = 0;
    if (!wholeOption(context, QStringLiteral("--category"), 0, kTaxCategoryCount - 1, 0, category, true))
        return 1;
    input.category = TaxCategory(category);
    // Wages are taxed by today's table unless --old (原税制) asks for the earlier one;
    // --current names the default.
    const bool old = context.flag(QStringLiteral("--old"));
    const bool current = context.flag(QStringLiteral("--current"));
    if (old && current)
        return fail(QStringLiteral("--old（原税制）与 --current（现行税制）只能选一个。"));
    if ((old || current) && input.category != TaxCategory::Wages)
        return fail(QStringLiteral("%1只适用于工资、薪金所得（--category 0）。")
                        .arg(old ? QStringLiteral("--old（原税制）") : QStringLiteral("--current（现行税制）")));
    input.rules = old ? WageRules::Described : WageRules::Current;
    if (!context.required(QStringLiteral("--amount")))
        return 1;
    const double defaultDeduction = input.category == TaxCategory::Wages ? wageDeduction(input.rules) : 800;
    if (!amountOption(context, QStringLiteral("--amount"), 0, input.amount)
        || !amountOption(context, QStringLiteral("--deduction"), defaultDeduction, input.deduction)
        || !amountOption(context, QStringLiteral("--cost"), 0, input.cost)
        || !amountOption(context, QStringLiteral("--expenses"), 0, input.expenses)
        || !amountOption(context, QStringLiteral("--loss"), 0, input.loss)
        || !amountOption(context, QStringLiteral("--original"), 0, input.original))
        return 1;
    if (!wholeOption(context, QStringLiteral("--months"), 0, 99, 12, input.months))
        return 1;
    if (const auto kind = context.option(QStringLiteral("--kind"))) {
        const int index = int(remunerationKindNames().indexOf(*kind));
        if (index < 0)
            return fail(QStringLiteral("--kind 应为 %1：%2").arg(remunerationKindNames().join(QStringLiteral("、")), *kind));
        input.kind = RemunerationKind(index);
    }
    const TaxResult result = CalcIncomeTax(input);
    QJsonObject report{
        {"category", category},
        {"categoryName", taxCategoryNames()[category]},
        {"tax", twoDecimals(result.tax)},
        {"text", toolAmountText(result.tax)},
        {"taxable", twoDecimals(result.taxable)},
        {"rate", result.rate},
        {"quickDeduction", result.quickDeduction},
    };
    if (input.category == TaxCategory::Wages) {
        report.insert("rules", wageRuleNames()[int(input.rules)]);
        report.insert("deduction", input.deduction);
    }
    if (input.category == TaxCategory::Remuneration)
        report.insert("kind", remunerationKindNames()[int(input.kind)]);
    if (result.reduction > 0)
        report.insert("reduction", result.reduction);
    printJson(report);
    return 0;
}

} // namespace ance::cli
