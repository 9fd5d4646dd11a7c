// Ping An calculators: the dispatch table and one short function per product.
//
// Every product fills a basic table; the participating ones then fill a dividend table from
// the same premiums and cash values, the unit-linked ones a unit-linked table five years
// longer than their cover. Many cash values come from long-form tables (one row per key,
// entry age and policy year). Notation: E entry age, a = E + y attained age, BF base value,
// SA sum assured.
#include "Insurers.h"
#include "ProductFrame.h"
#include "SharedCalculators.h"
#include "SharedRules.h"
#include "core/Rounding.h"
#include "core/Text.h"

#include <QHash>
#include <QSet>

#include <functional>
#include <optional>

namespace ance {
namespace {

QString joined(std::initializer_list<QString> parts)
{
    return QStringList(parts).join(u'_');
}

// A long-form cash-value table: the rate of each policy year of the rows a query selects.
struct LongForm {
    QString table;
    QString where; // the selection, for the message when nothing is found
    QHash<int, double> rateByYear;
    bool found() const { return !rateByYear.isEmpty(); }
};

// The skeleton every Ping An product follows.
class PaProduct : public ProductFrame {
public:
    PaProduct(Illustration& run, Participating participating) : ProductFrame(run, participating) {}

    QString sexWord() const { return run.insuredIsMale() ? QStringLiteral("Male") : QStringLiteral("Female"); }
    QString sexLetter() const { return run.sexLetter(); }

    // Rows of `table` matching `conditions`; the rate column is `rateColumn`. A selection
    // without any row is a gap in the book, reported naming the table and the keys.
    LongForm longForm(const QString& table, const QVector<std::pair<QString, QVariant>>& conditions,
                      const QString& rateColumn)
    {
        LongForm form;
        form.table = table;
        QStringList keys;
        for (const auto& [column, value] : conditions)
            keys << QStringLiteral("%1=%2").arg(column, value.toString());
        form.where = keys.join(QStringLiteral(" And "));
        for (const RateRow& row : run.db.rowsWhere(table, conditions, QStringLiteral("Year")))
            if (row.hasColumn(rateColumn))
                form.rateByYear.insert(int(row.value(QStringLiteral("Year"))), row.value(rateColumn));
        if (!form.found()) {
            if (!run.db.hasTable(table))
                run.reportMissing(QStringLiteral("费率表 %1").arg(table));
            else
                run.reportMissing(QStringLiteral("费率表 %1 中 %2 的行").arg(table, form.where));
        }
        return form;
    }
    // The sex-worded long form "Select Year, <Male|Female>Rate As Rate From table Where ...".
    LongForm longFormBySex(const QString& table, const QVector<std::pair<QString, QVariant>>& conditions)
    {
        return longForm(table, conditions, sexWord() + QStringLiteral("Rate"));
    }
    // The rate of a year; a missing year is a gap unless `missingIsZero`.
    double longRate(const LongForm& form, int year, bool missingIsZero = false)
    {
        const auto found = form.rateByYear.constFind(year);
        if (found != form.rateByYear.constEnd())
            return *found;
        if (!missingIsZero && form.found())
            run.reportMissing(QStringLiteral("费率表 %1 中 %2 And Year=%3 的行").arg(form.table, form.where).arg(year));
        return 0.0;
    }

    // Paid-up switch: `before(y)` while y < payYears, then field (E + y) of the XJ_AAA row.
    double paidUpSwitch(const std::function<double(int)>& before, const RateSource& paidUp, int year)
    {
        if (year < p.payYears)
            return cashValueOf(before(year), BF);
        return cashValueOf(run.field(paidUp, E + year), BF);
    }
};

// The payment key of the FHZJ family: 20 or 30 years as such, otherwise the age at which
// payment ends, 60 or 70.
int fhzjPayKey(int payYears, int entryAge)
{
    if (payYears == 20 || payYears == 30)
        return payYears;
    return payYears + entryAge == 60 ? 60 : 70;
}

// ---- basic tables only ----------------------------------------------------------------------

void calcCQYL(Illustration& run)
{
    PaProduct c(run, Participating::No);
    const RateSource row = run.byYearRow(joined({"XJ_CQYL", c.p.optionLink, c.sexWord()}));
    const double step = wholeYuan(0.05 * c.SA);
    double pension = step;
    c.fill([&](int y, double cum) {
        double survival = 0.0;
        if (y >= c.p.payYears) {
            if (y % 10 == 0)
                pension += step;
            survival = pension;
        }
        return YearFigures{.cashValue = c.byYearValue(row, y),
                           .survival = survival,
                           .cover = y <= c.p.payYears ? 1.1 * cum : cum};
    });
}

void calcXFDQ(Illustration& run)
{
    PaProduct c(run, Participating::No);
    const RateSource row =
        run.byYearRow(QStringLiteral("XJ_XFDQ") + c.p.optionLink + u'_' + c.p.optionalLink + u'_' + c.sexWord());
    c.fill([&](int y, double) { return YearFigures{.cashValue = c.byYearValue(row, y), .cover = c.SA}; });
}

// A single premium reads only the paid-up factors, so its long form is not opened.

// XJ_FSLQ / XJ_DNGQ: keyed by the cover in years; "_AAA" holds the single-premium rows.
LongForm coverKeyedForm(PaProduct& c, const QString& family)
{
    const QString table = family + (c.p.payYears == 1 ? QStringLiteral("_AAA") : QString());
    return c.longFormBySex(table, {{QStringLiteral("InsurTime"), c.p.insureYears}, {QStringLiteral("Age"), c.E}});
}

void calcFSLQ(Illustration& run)
{
    PaProduct c(run, Participating::No);
    const LongForm form = coverKeyedForm(c, QStringLiteral("XJ_FSLQ"));
    c.fill([&](int y, double) {
        return YearFigures{.cashValue = cashValueOf(c.longRate(form, y, true), c.BF),
                           .survival = y == c.N ? c.SA : 0.0,
                           .cover = c.SA};
    });
}

void calcDNGQ(Illustration& run)
{
    PaProduct c(run, Participating::No);
    const LongForm form = coverKeyedForm(c, QStringLiteral("XJ_DNGQ"));
    c.fill([&](int y, double) { return YearFigures{.cashValue = cashValueOf(c.longRate(form, y, true), c.BF), .cover = c.SA}; });
}

void calcYLLQ(Illustration& run)
{
    PaProduct c(run, Participating::No);
    const RateSource row = run.byYearRow(joined({"XJ_YLLQ", c.sexWord(), c.p.optionLink}));
    const double step = wholeYuan(0.05 * c.SA);
    double cover = wholeYuan(c.SA);
    c.fill([&](int y, double) {
        if (y <= c.p.payYears)
            cover += step;
        return YearFigures{.cashValue = c.byYearValue(row, y), .survival = y % 3 == 0 ? 0.05 * c.SA : 0.0, .cover = cover};
    });
}

// FKXG, FNGA: the maturity benefit per unit that the premium of 1,000 a year buys, by entry
// age (Px_<code>, column BaoE + payment link), paid at the end of the cover. A missing or empty
// cell is a gap in the book.
double maturityPerUnit(PaProduct& c, const QString& table)
{
    const QString column = QStringLiteral("BaoE") + c.p.optionLink;
    const std::optional<RateRow> row = c.run.db.row(table, QStringLiteral("Age"), c.E);
    const double perUnit = row ? row->value(column) : 0.0;
    if (perUnit > 0)
        return perUnit;
    if (!c.run.db.hasTable(table))
        c.run.reportMissing(QStringLiteral("费率表 %1").arg(table));
    else
        c.run.reportMissing(QStringLiteral("费率表 %1 中 Age=%2 行的 %3 列").arg(table).arg(c.E).arg(column));
    return 0.0;
}

// Death returns the premiums paid (the running premium the table shows); the maturity benefit
// ends the cover (its cash-value row holds nothing in the last year).
void calcFKXG(Illustration& run)
{
    PaProduct c(run, Participating::No);
    const RateSource row = run.byYearRow(joined({"XJ_FKXG", c.p.optionLink, c.sexLetter()}));
    const double maturity = wholeYuan(maturityPerUnit(c, QStringLiteral("Px_FKXG")) * c.BF);
    c.fill([&](int y, double cum) {
        return YearFigures{.cashValue = c.byYearValue(row, y), .survival = y == c.N ? maturity : 0.0, .cover = cum};
    });
}

void calcWNSH(Illustration& run)
{
    PaProduct c(run, Participating::No);
    const RateSource row = run.byYearRow(QStringLiteral("XJ_WNSH") + c.p.optionLink + u'_' + c.sexLetter());
    c.fill([&](int y, double cum) {
        return YearFigures{.cashValue = c.byYearValue(row, y), .survival = y == c.N ? c.SA : 0.0, .cover = 1.1 * cum};
    });
}

void calcQFBB(Illustration& run)
{
    PaProduct c(run, Participating::No);
    const RateSource row = run.byYearRow(joined({"XJ_QFBB", c.sexWord(), c.p.optionLink}));
    c.fill([&](int y, double cum) { return YearFigures{.cashValue = c.byYearValue(row, y), .cover = c.SA + cum}; });
}

// The savings at 60 are paid as the maturity benefit; death before returns the premiums paid.
void calcFNGA(Illustration& run)
{
    PaProduct c(run, Participating::No);
    const RateSource row = run.byYearRow(joined({"XJ_FNGA", QString::number(c.p.payYears), c.sexLetter()}));
    const double maturity = wholeYuan(maturityPerUnit(c, QStringLiteral("Px_FNGA")) * c.BF);
    c.fill([&](int y, double cum) {
        return YearFigures{.cashValue = c.byYearValue(row, y), .survival = y == c.N ? maturity : 0.0, .cover = cum};
    });
}

void calcXNGF(Illustration& run)
{
    PaProduct c(run, Participating::No);
    const RateSource paidUp = run.paidUpRow(joined({"XNGF", c.sexLetter()}));
    std::function<double(int)> before;
    if (c.p.payYears + c.E == 105) {
        const RateSource row = run.byYearRow(joined({"XJ_XNGF", c.sexWord(), "105"}));
        before = [&run, row](int y) { return run.field(row, y); };
    } else if (c.p.payYears > 1) {
        const LongForm form = c.longFormBySex(QStringLiteral("XJ_XNGF"),
                                              {{QStringLiteral("PayTime"), c.p.payYears}, {QStringLiteral("Age"), c.E}});
        before = [&c, form](int y) { return c.longRate(form, y); };
    }
    c.fill([&](int y, double) { return YearFigures{.cashValue = c.paidUpSwitch(before, paidUp, y), .cover = c.SA}; });
}

// KNGS, KNGU: the by-year table follows the insured's sex, whatever the code.
void calcKNGS(Illustration& run)
{
    PaProduct c(run, Participating::No);
    const QString family = run.insuredIsMale() ? QStringLiteral("XJ_KNGS_") : QStringLiteral("XJ_KNGU_");
    const RateSource row = run.byYearRow(family + QString::number(fhzjPayKey(c.p.payYears, c.E)));
    const RateSource paidUp = run.paidUpRow(joined({"NVZJ", c.sexLetter()}));
    const auto before = [&](int y) { return run.field(row, y); };
    c.fill([&](int y, double) { return YearFigures{.cashValue = c.paidUpSwitch(before, paidUp, y), .cover = c.SA}; });
}

void calcFMZJ(Illustration& run)
{
    PaProduct c(run, Participating::No);
    c.fill([&](int, double) { return YearFigures{.cover = c.SA, .hasCashValue = false}; });
}

// HMNA, HMNB: the waiver shows its premiums only, over its own terms.
void calcWaiver(Illustration& run)
{
    PaProduct c(run, Participating::No);
    c.fill([&](int, double) { return YearFigures{.hasCashValue = false}; });
}

// ---- participating products -----------------------------------------------------------------

// HNGL, HNGS: long form keyed by the payment term, then the paid-up factors.
void payKeyedParticipating(Illustration& run, const QString& family, const QString& paidUpKey, bool triennialBenefit)
{
    PaProduct c(run, Participating::Yes);
    const LongForm form = c.p.payYears > 1 ? c.longFormBySex(family, {{QStringLiteral("PayTime"), c.p.payYears},
                                                                       {QStringLiteral("Age"), c.E}})
                                           : LongForm{};
    const RateSource paidUp = run.paidUpRow(paidUpKey);
    const auto before = [&](int y) { return c.longRate(form, y); };
    const double benefit = wholeYuan(0.08 * c.SA);
    c.fill([&](int y, double) {
        return YearFigures{.cashValue = c.paidUpSwitch(before, paidUp, y),
                           .survival = triennialBenefit && y % 3 == 0 ? benefit : 0.0,
                           .cover = c.SA};
    });
}

void calcHNGL(Illustration& run)
{
    const int phase = run.entryAge() % 3;
    payKeyedParticipating(run, QStringLiteral("XJ_HNGL"),
                          QStringLiteral("HNGL") + QString::number(phase) + u'_' + run.sexLetter(), true);
}

void calcHNGS(Illustration& run)
{
    payKeyedParticipating(run, QStringLiteral("XJ_HNGS"), joined({"HNGS", run.sexLetter()}), false);
}

void calcHNGX(Illustration& run)
{
    PaProduct c(run, Participating::Yes);
    const bool single = c.p.payYears == 1;
    const int endAge = c.p.insureYears + c.E;
    const bool toAge = endAge == 50 || endAge == 55 || endAge == 60 || endAge == 65 || endAge == 70;
    const QString table = (toAge ? QStringLiteral("XJ_HNGXTO") : QStringLiteral("XJ_HNGX"))
                          + (single ? QStringLiteral("_AAA") : QString());
    int payKey = single ? c.p.insureYears : c.p.payYears;
    int ageKey = c.E;
    int yearShift = 0;
    if (toAge) {
        payKey += c.E;
        if (single) {
            ageKey = 0;
            yearShift = c.E; // the single-premium rows to an age are read by attained age
        }
    }
    const LongForm form =
        c.longFormBySex(table, {{QStringLiteral("PayTime"), payKey}, {QStringLiteral("Age"), ageKey}});
    c.fill([&](int y, double) {
        return YearFigures{.cashValue = cashValueOf(c.longRate(form, y + yearShift), c.BF),
                           .survival = y == c.N ? c.SA : 0.0,
                           .cover = c.SA};
    });
}

void calcSJCH(Illustration& run)
{
    PaProduct c(run, Participating::Yes);
    const LongForm form =
        c.p.payYears > 1 ? c.longFormBySex(QStringLiteral("XJ_SJCH"), {{QStringLiteral("Age"), c.E}}) : LongForm{};
    const RateSource paidUp = run.paidUpRow(joined({"SJCH", c.sexLetter()}));
    const auto before = [&](int y) { return c.longRate(form, y); };
    const int pensionAge = run.insuredIsMale() ? 60 : 55;
    c.fill([&](int y, double) {
        const int a = c.attainedAge(y);
        const double cv = c.paidUpSwitch(before, paidUp, y);
        double survival = 0.0;
        if (a >= 18 && a <= 21)
            survival = 0.4 * c.SA;
        else if (a == 25)
            survival = 0.8 * c.SA;
        else if (a == pensionAge)
            survival = c.SA;
        return YearFigures{.cashValue = cv, .survival = survival, .cover = a < 25 ? cv : c.SA};
    });
}

void calcSJXG(Illustration& run)
{
    PaProduct c(run, Participating::Yes);
    // Both rows are laid out by attained age.
    const RateSource row = c.p.payYears == 1 ? run.paidUpRow(QStringLiteral("SJXG"))
                                             : run.byYearRow(joined({"XJ_SJXG", c.p.optionLink}));
    c.fill([&](int y, double) {
        return YearFigures{.cashValue = cashValueOf(run.field(row, c.attainedAge(y)), c.BF),
                           .survival = y == c.N ? c.SA : 0.0,
                           .cover = c.SA};
    });
}

// A policy on two lives: rows keyed by the joint age J (the younger age plus the shift the
// premium calculation stored), cover on the insured and on the policyholder.
void calcSJTX(Illustration& run)
{
    PaProduct c(run, Participating::Yes);
    const int holderAge =
        run.state.holderIndex >= 1 ? run.plan.persons[run.state.holderIndex].age : c.E;
    const int J = std::min(c.E, holderAge) + roundToInt(val(c.p.extraOption));
    c.N = 105 - J;
    const int payKey = c.E + c.p.payYears == 105 ? 105 : c.p.payYears;
    const LongForm form = c.longForm(QStringLiteral("XJ_SJTX"), {{QStringLiteral("PayTime"), payKey}, {QStringLiteral("Age"), J}},
                                     QStringLiteral("Rate"));
    const RateSource paidUp = run.paidUpRow(QStringLiteral("SJTX"));
    c.coverHolderToo();
    c.fill([&](int y, double) {
        const double factor = y < c.p.payYears ? c.longRate(form, y) : run.field(paidUp, y + J);
        return YearFigures{.cashValue = cashValueOf(factor, c.BF), .cover = c.SA};
    });
}

// CGQS, KGNX: one long form and one paid-up key for both codes.
void calcFHZJ(Illustration& run)
{
    PaProduct c(run, Participating::Yes);
    const LongForm form =
        c.p.payYears > 1 ? c.longFormBySex(QStringLiteral("XJ_FHZJ"), {{QStringLiteral("PayTime"), fhzjPayKey(c.p.payYears, c.E)},
                                                                        {QStringLiteral("Age"), c.E}})
                         : LongForm{};
    const RateSource paidUp = run.paidUpRow(joined({"FHZJ", c.sexLetter()}));
    const auto before = [&](int y) { return c.longRate(form, y); };
    c.fill([&](int y, double) { return YearFigures{.cashValue = c.paidUpSwitch(before, paidUp, y), .cover = c.SA}; });
}

// FGZH, FDAX: education benefits; single premium from the paid-up row, else by year.
void calcEducation(Illustration& run)
{
    PaProduct c(run, Participating::Yes);
    const bool single = c.p.payYears == 1;
    const RateSource row = single ? run.paidUpRow(c.p.productCode)
                                  : run.byYearRow(joined({"XJ_" + c.p.productCode, c.p.optionLink}));
    const bool highSchool = c.p.productCode == QStringLiteral("FGZH");
    c.fill([&](int y, double) {
        const int a = c.attainedAge(y);
        const double cv = cashValueOf(run.field(row, single ? a : y), c.BF);
        double survival = 0.0;
        if (highSchool)
            survival = a == 15 || a == 16 ? 0.2 * c.SA : a == 17 ? 0.3 * c.SA : 0.0;
        else
            survival = a >= 18 && a <= 20 ? 0.3 * c.SA : a == 21 ? 0.4 * c.SA : 0.0;
        return YearFigures{.cashValue = cv, .survival = survival, .cover = cv};
    });
}

// ---- unit-linked products -------------------------------------------------------------------

// Grows the accounts by the year's return, adds the invested amount and writes the year's
// unit-linked columns; the cash value carries a surrender charge until year 9.
void writeUnitLinkedYear(Illustration& run, int year, double cumPremium, double invested)
{
    IllustrationState& s = run.state;
    for (int k = kScenarioLow; k <= kScenarioHigh; ++k) {
        s.unitLinkedAccount[k] = s.unitLinkedAccount[k] * run.rates.unitLinkedReturn[k] + float(invested);
        s.unitLinkedCashValue[k] =
            year <= 9 ? s.unitLinkedAccount[k] * float(year + 91) / 100.0f : s.unitLinkedAccount[k];
    }
    BenefitTable& t = run.productTable;
    t.set(year, unitLinked::cumPremium, cumPremium);
    t.set(year, unitLinked::cashValueHigh, s.unitLinkedCashValue[kScenarioHigh]);
    t.set(year, unitLinked::accountHigh, s.unitLinkedAccount[kScenarioHigh]);
    t.set(year, unitLinked::cashValueMid, s.unitLinkedCashValue[kScenarioMid]);
    t.set(year, unitLinked::accountMid, s.unitLinkedAccount[kScenarioMid]);
    t.set(year, unitLinked::cashValueLow, s.unitLinkedCashValue[kScenarioLow]);
    t.set(year, unitLinked::accountLow, s.unitLinkedAccount[kScenarioLow]);
}

// Allocations are made only in the years a premium is paid: the account is never credited
// with money the policyholder has not paid (the five extra years only grow it).
void calcSJLC(Illustration& run)
{
    const CurrentPolicy& p = run.current;
    const double bf = run.baseValue();
    const double sa = run.sumAssured();
    const int years = p.insureYears;
    if (!run.BeginProductTable(TableKind::Basic, years))
        return;
    for (int y = 1; y <= years; ++y) {
        run.productTable.set(y, basic::cumPremium, double(accumulatePremium(run.state, y, p.payYears, p.premium)));
        run.productTable.set(y, run.insuredCoverColumn(), sa);
    }
    run.productTable.set(years, basic::survivalBenefit, 1880 * bf);
    run.MergeProductTable(TableKind::Basic, years);

    run.BeginProductTable(TableKind::UnitLinked, years + 5);
    for (int y = 1; y <= years + 5; ++y) {
        const double cum = double(accumulatePremium(run.state, y, p.payYears, p.premium));
        double allocated = 0.0;
        if (y <= p.payYears)
            allocated = y == 1 ? 0.0 : y == 2 ? wholeYuan(240 * bf) : wholeYuan(1056 * bf);
        writeUnitLinkedYear(run, y, cum, wholeYuan(0.95 * allocated));
    }
    run.MergeProductTable(TableKind::UnitLinked, years + 5);
}

void calcFSJLC(Illustration& run)
{
    const CurrentPolicy& p = run.current;
    const PolicySlot& main = run.mainPolicy();
    const bool single = p.optionLink == QStringLiteral("01");
    const int years = main.insureYears;
    // Premiums stop with the main policy's: a single premium counts once, regular ones while
    // the main policy is paid.
    const auto accumulate = [&](int year) {
        if (single)
            run.state.runningPremium = premiumInJiao(p.premium);
        else if (year <= main.payYears)
            addPremium(run.state, p.premium);
        return double(run.state.runningPremium);
    };
    if (!run.BeginProductTable(TableKind::Basic, years))
        return;
    for (int y = 1; y <= years; ++y)
        run.productTable.set(y, basic::cumPremium, accumulate(y));
    run.MergeProductTable(TableKind::Basic, years);

    run.BeginProductTable(TableKind::UnitLinked, years + 5);
    for (int y = 1; y <= years + 5; ++y) {
        const bool paying = single ? y == 1 : y <= main.payYears;
        accumulate(y);
        double allocated = 0.0;
        if (paying) {
            if (y <= 5)
                allocated = wholeYuan(p.premium * (y + 94) / 100.0);
            else if (y <= 15)
                allocated = wholeYuan(p.premium);
            else
                allocated = wholeYuan(main.payYears >= 20 ? p.premium * 1.01 : double(p.premium));
        }
        writeUnitLinkedYear(run, y, double(run.state.runningPremium), wholeYuan(0.95 * allocated));
    }
    run.MergeProductTable(TableKind::UnitLinked, years + 5);
}

} // namespace

const CalculatorTable& paCalculators()
{
    static const CalculatorTable table = {
        {QStringLiteral("CQYL"), calcCQYL},
        {QStringLiteral("FSLQ"), calcFSLQ},
        {QStringLiteral("HNGL"), calcHNGL},
        {QStringLiteral("HNGS"), calcHNGS},
        {QStringLiteral("HNGX"), calcHNGX},
        {QStringLiteral("QFBB"), calcQFBB},
        {QStringLiteral("XNGF"), calcXNGF},
        {QStringLiteral("XFDQ"), calcXFDQ},
        {QStringLiteral("YLLQ"), calcYLLQ},
        {QStringLiteral("SJCH"), calcSJCH},
        {QStringLiteral("SJXG"), calcSJXG},
        {QStringLiteral("SJLC"), calcSJLC},
        {QStringLiteral("FSJLC"), calcFSJLC},
        {QStringLiteral("SJTX"), calcSJTX},
        {QStringLiteral("DNGQ"), calcDNGQ},
        {QStringLiteral("FNGA"), calcFNGA},
        {QStringLiteral("WNSH"), calcWNSH},
        {QStringLiteral("FMZJ"), calcFMZJ},
        {QStringLiteral("FKXG"), calcFKXG},
        {QStringLiteral("CGQS"), calcFHZJ},
        {QStringLiteral("KGNX"), calcFHZJ},
        {QStringLiteral("KNGS"), calcKNGS},
        {QStringLiteral("KNGU"), calcKNGS},
        {QStringLiteral("FGZH"), calcEducation},
        {QStringLiteral("FDAX"), calcEducation},
        {QStringLiteral("HMNA"), calcWaiver},
        {QStringLiteral("HMNB"), calcWaiver},
        {QStringLiteral("ZNJA"), EducationBenefitCalc},
        {QStringLiteral("ZNJB"), EducationBenefitCalc},
        {QStringLiteral("ZYAN"), AgeRatedRiderCalc},
        {QStringLiteral("ZYFY"), AgeRatedRiderCalc},
        {QStringLiteral("ZYAX"), AgeRatedRiderCalc},
        {QStringLiteral("FZJSR"), AgeRatedRiderCalc},
        {QStringLiteral("FZYSS"), AgeRatedRiderCalc},
        {QStringLiteral("FZYFY"), AgeRatedRiderCalc},
        {QStringLiteral("FZYSR"), AgeRatedRiderCalc},
        {QStringLiteral("ZYZH"), LevelPremiumRiderCalc},
        {QStringLiteral("ZYQG"), LevelPremiumRiderCalc},
        {QStringLiteral("FYWY"), LevelPremiumRiderCalc},
        {QStringLiteral("FPYL"), LevelPremiumRiderCalc},
        {QStringLiteral("FZYL"), LevelPremiumRiderCalc},
        {QStringLiteral("YWZY"), LevelPremiumRiderCalc},
        {QStringLiteral("YWPZ"), LevelPremiumRiderCalc},
        {QStringLiteral("YWZZ"), LevelPremiumRiderCalc},
        {QStringLiteral("YWSH"), AccidentRiderCalc},
        {QStringLiteral("YWSP"), AccidentRiderCalc},
        {QStringLiteral("YWSZ"), AccidentRiderCalc},
        {QStringLiteral("FYWS"), AccidentRiderCalc},
        {QStringLiteral("FPYW"), AccidentRiderCalc},
        {QStringLiteral("FZYW"), AccidentRiderCalc},
    };
    return table;
}

bool paProducesNoTable(const QString& code)
{
    return code == QStringLiteral("FFDA") || code == QStringLiteral("FFDB") || code == QStringLiteral("FFDC");
}

} // namespace ance
