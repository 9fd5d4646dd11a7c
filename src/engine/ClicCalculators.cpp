// China Life calculators: the dispatch table and one short function per product.
//
// Every product fills a basic table (premiums, cash value, survival benefit, the insured's
// cover); the participating ones then fill a dividend table from the same premiums and cash
// values. Notation: E entry age, a = E + y attained age, BF base value, SA sum assured.
#include "Insurers.h"
#include "ProductFrame.h"
#include "SharedCalculators.h"
#include "SharedRules.h"
#include "core/Text.h"

#include <QHash>

#include <functional>
#include <optional>

namespace ance {
namespace {

// The skeleton every China Life product follows.
using ClicProduct = ProductFrame;

// Builds table names: "XJ_HGSG" and "10" give "XJ_HGSG_10". An empty part still brings its
// underscore, so callers pass just the parts that belong to the name.
QString joined(std::initializer_list<QString> parts)
{
    return QStringList(parts).join(u'_');
}

// The by-year cash-value table `shared` + "_M" / "_F" when the book holds the insured's own
// sex, else `shared`, which holds the lower of the sexes' values. Used where the death benefit
// follows the premiums paid or the reserve, which differ by sex, so that the shared row would
// give one sex a death benefit below the one its premium pays for.
QString ownSexTable(Illustration& run, const QString& shared)
{
    const QString own = shared + run.sexSuffix();
    return run.db.hasTable(own) ? own : shared;
}

// Tests the title itself, not the number of paying years. HGTA and HGRU use it to choose between a
// level and a rising cover.
bool isSinglePremiumTitle(const QString& title)
{
    return title == QStringLiteral("趸缴");
}

// ---- participating products --------------------------------------------------------------

void calcQXLQ(Illustration& run)
{
    ClicProduct c(run, Participating::Yes);
    const RateSource row = c.byYear(joined({"XJ_QXLQ", c.p.optionLink}));
    const int pay = c.p.payYears;
    // The callback gives the figures of policy year y; its second argument, named `cum` where it
    // is used, is the total of premiums paid so far.
    c.fill([&](int y, double) {
        // Single-premium policies keep a level cover. Otherwise it grows by 5% of SA a year and
        // stops one step after the last payment: with SA 10000 and 10 paying years, 10000 in year
        // 1, 14500 in year 10 and 15000 from year 11 on.
        double cover = c.SA;
        if (pay != 1)
            cover = y <= pay ? c.SA * (1 + 0.05 * (y - 1)) : c.SA * (1 + 0.05 * pay);
        return YearFigures{.cashValue = c.byYearValue(row, y),
                           .survival = y % 3 == 0 ? wholeYuan(0.05 * c.SA) : 0.0,
                           .cover = cover};
    });
}

void calcHFXB(Illustration& run)
{
    ClicProduct c(run, Participating::Yes);
    // Sets the payment pattern before fill runs, so that the yearly figures are built on it.
    c.payEveryThirdYear();
    const RateSource row = c.byYear(QStringLiteral("XJ_HFXB"));
    // The amount comes from the extra choice times the base value rather than from SA. The same
    // sum is the cover and the payment at the end of the term.
    const double benefit = c.BF * val(c.p.extraOption);
    c.fill([&](int y, double) {
        return YearFigures{.cashValue = c.byYearValue(row, y), .survival = y == c.N ? benefit : 0.0, .cover = benefit};
    });
}

void calcHGSG(Illustration& run)
{
    ClicProduct c(run, Participating::Yes);
    const RateSource row = c.byYear(joined({"XJ_HGSG", c.p.optionLink}));
    // The by-year table depends on the payment option, while the paid-up table is shared by the
    // options and so has no link in its key. Both are looked up once, before the yearly loop, and
    // paidUpSwitch picks the value for a year.
    const RateSource paidUp = c.paidUp(QStringLiteral("HGSG"));
    c.fill([&](int y, double) { return YearFigures{.cashValue = c.paidUpSwitch(row, paidUp, y), .cover = c.SA}; });
}

void calcHGSH(Illustration& run)
{
    ClicProduct c(run, Participating::Yes);
    const RateSource row = c.byYear(joined({"XJ_HGSH", c.p.optionalLink, c.p.optionLink, run.sexLetter()}));
    const RateSource paidUp = c.paidUp(joined({"HGSH", c.p.optionalLink, run.sexLetter()}));
    // The start age is read from the optional title here, whereas calcJSXYA reads it from the
    // link.
    const double startAge = val(c.p.optionalTitle);
    c.fill([&](int y, double) {
        const int a = c.attainedAge(y);
        double survival = 0.0;
        // Tested before the yearly pension, so the payment at 80 replaces that year's 5% instead
        // of adding to it. With SA 10000 and a start at 60, ages 60 to 79 pay 500 each and age 80
        // pays 20000.
        if (a == 80)
            survival = 2 * c.SA;
        else if (a >= startAge)
            survival = 0.05 * c.SA;
        return YearFigures{.cashValue = c.paidUpSwitch(row, paidUp, y), .survival = survival, .cover = 2 * c.SA};
    });
}

void calcHGTA(Illustration& run)
{
    ClicProduct c(run, Participating::Yes);
    // The premium follows directly from the base value: 1200 a year per unit when paid monthly,
    // otherwise 1000. A base value of 2 paid monthly costs 2400 a year. It has to be set before
    // fill.
    c.setYearlyPremium((c.p.optionalTitle == QStringLiteral("月缴") ? 1200.0 : 1000.0) * c.BF);
    const RateSource row = c.byYear(joined({"XJ_HGTA", c.p.optionalLink, c.p.optionLink}));
    const bool single = isSinglePremiumTitle(c.p.optionalTitle);
    // The maturity payment is SA for each paying year. The cover of a policy that is not
    // single-premium rises by one SA a year with no cap, so year 3 gives three times SA; compare
    // calcHGRU.
    c.fill([&](int y, double) {
        return YearFigures{.cashValue = c.byYearValue(row, y),
                           .survival = y == c.N ? c.SA * c.p.payYears : 0.0,
                           .cover = single ? c.SA : c.SA * y};
    });
}

void calcHGXG(Illustration& run)
{
    ClicProduct c(run, Participating::Yes);
    const RateSource row = c.byYear(joined({"XJ_HGXG", c.p.optionLink}));
    const RateSource paidUp = c.paidUp(QStringLiteral("HGXG"));
    // SA is paid either on death or at the end of the term, in the last policy year.
    c.fill([&](int y, double) {
        return YearFigures{.cashValue = c.paidUpSwitch(row, paidUp, y), .survival = y == c.N ? c.SA : 0.0, .cover = c.SA};
    });
}

void calcHGYN(Illustration& run)
{
    ClicProduct c(run, Participating::Yes);
    const RateSource row = c.byYear(QStringLiteral("XJ_HGYN"));
    const RateSource paidUp = c.paidUp(QStringLiteral("HGYN"));
    c.fill([&](int y, double) {
        const int a = c.attainedAge(y);
        // Computed first because it is used twice: below 18 the cover is just the cash value, from
        // 18 on it is SA. The payments at 18, 22 and 25 add up to 1.5 times SA and leave the cover
        // unchanged.
        const double cv = c.paidUpSwitch(row, paidUp, y);
        return YearFigures{.cashValue = cv,
                           .survival = a == 18 || a == 22 || a == 25 ? 0.5 * c.SA : 0.0,
                           .cover = a < 18 ? cv : c.SA};
    });
}

void calcHGRU(Illustration& run)
{
    ClicProduct c(run, Participating::Yes);
    const RateSource row = c.byYear(joined({"XJ_HGRU", c.p.optionalLink, c.p.optionLink}));
    const bool single = isSinglePremiumTitle(c.p.optionalTitle);
    // Same shape as calcHGTA, but the rising cover stops at five times SA: year 3 gives three
    // times SA and year 7 still five.
    c.fill([&](int y, double) {
        return YearFigures{.cashValue = c.byYearValue(row, y),
                           .survival = y == c.N ? c.SA * c.p.payYears : 0.0,
                           .cover = single ? c.SA : c.SA * std::min(y, 5)};
    });
}

void calcHXNG(Illustration& run)
{
    ClicProduct c(run, Participating::Yes);
    const RateSource row = c.byYear(joined({"XJ_HXNG", c.p.optionLink}));
    c.fill([&](int y, double cum) {
        const int a = c.attainedAge(y);
        // The payments add up to SA: 25% at 18, three times 15% from 19 to 21 and 30% at 22. A
        // child insured after one of these ages misses that payment. The cover follows the
        // premiums paid, not SA.
        double survival = 0.0;
        if (a == 18)
            survival = 0.25 * c.SA;
        else if (a >= 19 && a <= 21)
            survival = 0.15 * c.SA;
        else if (a == 22)
            survival = 0.3 * c.SA;
        return YearFigures{.cashValue = c.byYearValue(row, y), .survival = survival, .cover = 1.5 * cum};
    });
}

// ---- protection and savings products -------------------------------------------------------

void calcKNDQ(Illustration& run)
{
    ClicProduct c(run, Participating::No);
    const RateSource row = c.byYear(joined({"XJ_KNDQ", c.p.optionLink, run.sexLetter()}));
    // The premiums paid are returned in the last policy year; the cover in the meantime is SA.
    c.fill([&](int y, double cum) {
        return YearFigures{.cashValue = c.byYearValue(row, y), .survival = y == c.N ? cum : 0.0, .cover = c.SA};
    });
}

void calcKNZS(Illustration& run)
{
    ClicProduct c(run, Participating::No);
    const RateSource row = c.byYear(joined({"XJ_KNZS", c.p.optionLink, run.sexLetter()}));
    // Sex is part of both keys here, so the by-year row and the paid-up row belong to the same
    // sex.
    const RateSource paidUp = c.paidUp(joined({"KNZS", run.sexLetter()}));
    c.fill([&](int y, double) { return YearFigures{.cashValue = c.paidUpSwitch(row, paidUp, y), .cover = 3 * c.SA}; });
}

void calcSMLY(Illustration& run)
{
    ClicProduct c(run, Participating::No);
    // Marks the cash value as absent, which is different from a cash value of zero, and so needs
    // no rate table.
    c.fill([&](int, double) { return YearFigures{.cover = c.SA, .hasCashValue = false}; });
}

void calcYNGC(Illustration& run)
{
    ClicProduct c(run, Participating::No);
    const RateSource row = c.byYear(joined({"XJ_YNGC", c.p.optionLink}));
    c.fill([&](int y, double cum) {
        const int a = c.attainedAge(y);
        // Goes by attained age: 30% at 18, 30% at 22 and 40% at 25, together SA.
        double survival = 0.0;
        if (a == 18 || a == 22)
            survival = 0.3 * c.SA;
        else if (a == 25)
            survival = 0.4 * c.SA;
        // The cover falls to what is still to be paid: 70% of SA once the payment at 18 is made,
        // 40% once the one at 22 is. After 25 it stays unset rather than zero.
        std::optional<double> cover;
        if (a <= 17)
            cover = 1.5 * cum;
        else if (a < 22)
            cover = 0.7 * c.SA;
        else if (a <= 25)
            cover = 0.4 * c.SA;
        return YearFigures{.cashValue = c.byYearValue(row, y), .survival = survival, .cover = cover};
    });
}

void calcSELQ(Illustration& run)
{
    ClicProduct c(run, Participating::No);
    const RateSource row = c.byYear(QStringLiteral("XJ_SELQ"));
    const RateSource paidUp = c.paidUp(QStringLiteral("SELQ"));
    // The cover doubles from the premiums paid to twice that sum when the insured reaches 18.
    c.fill([&](int y, double cum) {
        return YearFigures{.cashValue = c.paidUpSwitch(row, paidUp, y),
                           .survival = y == c.N ? c.SA : 0.0,
                           .cover = c.attainedAge(y) < 18 ? cum : 2 * cum};
    });
}

// Benefit window of JYHJ by secondary option link: attained ages [first, last].
std::optional<std::pair<int, int>> educationWindow(const QString& link)
{
    static const QHash<QString, std::pair<int, int>> windows = {
        {QStringLiteral("A"), {6, 11}},  {QStringLiteral("B"), {12, 14}}, {QStringLiteral("C"), {15, 17}},
        {QStringLiteral("D"), {19, 21}}, {QStringLiteral("E"), {22, 22}},
    };
    // An unknown link gives no window. calcJYHJ then leaves the benefit and the cover unset and
    // fills in just the cash value.
    const auto found = windows.constFind(link);
    return found == windows.constEnd() ? std::nullopt : std::optional(*found);
}

void calcJYHJ(Illustration& run)
{
    ClicProduct c(run, Participating::No);
    const RateSource row = c.byYear(joined({"XJ_JYHJ", c.p.optionLink}));
    const RateSource paidUp = c.paidUp(QStringLiteral("JYHJ"));
    const auto window = educationWindow(c.p.optionalLink);
    // Decides the source of the cash value for the whole term: a single-premium policy reads the
    // paid-up row by attained age from the first year, others stay on the by-year row. There is no
    // switch midway, unlike paidUpSwitch.
    const bool singlePremium = c.p.payYears < 2;
    c.fill([&](int y, double cum) {
        const int a = c.attainedAge(y);
        YearFigures f;
        f.cashValue = singlePremium ? cashValueOf(run.field(paidUp, a), c.BF) : c.byYearValue(row, y);
        if (window) {
            const auto [first, last] = *window;
            // SA is paid at both ends of the window. For ages 6 to 11 with SA 1000 that is six
            // payments; the cover is twice the premiums up to age 5, then 5000 at 6, falling to 0
            // at 11.
            f.survival = a >= first && a <= last ? c.SA : 0.0;
            // Benefits not yet paid; never negative past the window.
            f.cover = a < first ? 2 * cum : std::max(0, last - a) * c.SA;
        }
        return f;
    });
}

// The death benefit adds the premiums paid: the sex's own row where the book has one.
void calcXRHB(Illustration& run)
{
    ClicProduct c(run, Participating::No);
    const RateSource row = c.byYear(ownSexTable(run, joined({"XJ_XRHB", c.p.optionLink})));
    c.fill([&](int y, double cum) { return YearFigures{.cashValue = c.byYearValue(row, y), .cover = c.SA + cum}; });
}

// XHDQ, XYDQ: term covers with by-year cash values from XJ_<code>_<optional>_<option>.
void calcTermByYear(Illustration& run)
{
    ClicProduct c(run, Participating::No);
    // The code in the table name lets one function serve both products. Another code could use it
    // if its tables keep this order, optional link before option link.
    const RateSource row = c.byYear(joined({"XJ_" + c.p.productCode, c.p.optionalLink, c.p.optionLink}));
    c.fill([&](int y, double) { return YearFigures{.cashValue = c.byYearValue(row, y), .cover = c.SA}; });
}

void calcRYLQ(Illustration& run)
{
    ClicProduct c(run, Participating::No);
    const RateSource row = c.byYear(joined({"XJ_RYLQ", c.p.optionLink}));
    c.fill([&](int y, double) {
        // Counted in policy years, not attained ages: three payments of 10% and one of 70% in year
        // 20, which together make SA.
        double survival = 0.0;
        if (y == 5 || y == 10 || y == 15)
            survival = 0.1 * c.SA;
        else if (y == 20)
            survival = 0.7 * c.SA;
        return YearFigures{.cashValue = c.byYearValue(row, y), .survival = survival, .cover = c.SA};
    });
}

void calcFRLQ(Illustration& run)
{
    ClicProduct c(run, Participating::No);
    const RateSource row = c.byYear(joined({"XJ_FRLQ", c.p.optionalLink, c.p.optionLink}));
    c.fill([&](int y, double) {
        return YearFigures{.cashValue = c.byYearValue(row, y), .survival = y == c.N ? c.SA : 0.0, .cover = c.SA};
    });
}

void calcFXLQ(Illustration& run)
{
    ClicProduct c(run, Participating::No);
    const RateSource row = c.byYear(joined({"XJ_FXLQ", c.p.optionalLink, c.p.optionLink}));
    // The paid-up key includes the option link here, so each option has its own paid-up row as
    // well as its own by-year row.
    const RateSource paidUp = c.paidUp(joined({"FXLQ", c.p.optionLink}));
    c.fill([&](int y, double) {
        return YearFigures{.cashValue = c.paidUpSwitch(row, paidUp, y), .survival = y == c.N ? c.SA : 0.0, .cover = c.SA};
    });
}

void calcHFLQ(Illustration& run)
{
    ClicProduct c(run, Participating::No);
    const RateSource row = c.byYear(joined({"XJ_HFLQ", c.p.optionLink}));
    // Pays 6% of SA in policy years 3, 6, 9 and so on for as long as the term runs.
    c.fill([&](int y, double) {
        return YearFigures{.cashValue = c.byYearValue(row, y), .survival = y % 3 == 0 ? 0.06 * c.SA : 0.0, .cover = c.SA};
    });
}

// Values of a long-form AJDQ table by policy year.
QHash<int, double> byPolicyYear(const QVector<RateRow>& rows, const QString& column, int insureYears)
{
    // Long-form tables hold one row per policy year instead of one column. Rows for another term
    // are passed over, and if a year occurs twice the later row wins, since insert replaces the
    // value.
    QHash<int, double> values;
    for (const RateRow& r : rows)
        if (int(r.value(QStringLiteral("InsurTime"))) == insureYears)
            values.insert(int(r.value(QStringLiteral("Year"))), r.value(column));
    return values;
}

void calcAJDQ(Illustration& run)
{
    ClicProduct c(run, Participating::No);
    const QString cashTable = joined({"XJ_AJDQ", c.p.optionLink});
    const QString coverTable = QStringLiteral("Px_AJDQ");
    // The two tables are searched by different keys: cash values by entry age, then narrowed to
    // the term by byPolicyYear; covers by term alone, so they do not depend on age or sex.
    const auto cash = byPolicyYear(run.db.rows(cashTable, QStringLiteral("Age"), c.E), QStringLiteral("XJValue"), c.N);
    const auto cover = byPolicyYear(run.db.rows(coverTable, QStringLiteral("InsurTime"), c.N), QStringLiteral("BaoE"), c.N);
    // A single missing year reads 0; no row at all for this age and term is a gap in the book.
    if (cash.isEmpty())
        run.reportMissing(QStringLiteral("费率表 %1 中 Age=%2 And InsurTime=%3 的行").arg(cashTable).arg(c.E).arg(c.N));
    if (cover.isEmpty())
        run.reportMissing(QStringLiteral("费率表 %1 中 InsurTime=%2 的行").arg(coverTable).arg(c.N));
    // Both figures are table values scaled by the base value, and SA plays no part. The cover is
    // rounded to whole yuan after the multiplication.
    c.fill([&](int y, double) {
        return YearFigures{.cashValue = cashValueOf(cash.value(y, 0.0), c.BF), .cover = wholeYuan(cover.value(y, 0.0) * c.BF)};
    });
}

void calcJSXYA(Illustration& run)
{
    ClicProduct c(run, Participating::No);
    const RateSource row = c.byYear(joined({"XJ_JSXYA", c.p.optionalLink, c.p.optionLink, run.sexLetter()}));
    const RateSource paidUp = c.paidUp(joined({"JSXYA", c.p.optionalLink, run.sexLetter()}));
    const double startAge = val(c.p.optionalLink);
    c.fill([&](int y, double) {
        // Before the start age the cover is six times SA. From then on 10% of SA is paid yearly
        // and the cover is the instalments left up to age 105: 4.5 times SA at 60, and nothing at
        // 105.
        const int a = c.attainedAge(y);
        const bool started = a >= startAge;
        return YearFigures{.cashValue = c.paidUpSwitch(row, paidUp, y),
                           .survival = started ? 0.1 * c.SA : 0.0,
                           .cover = started ? (105 - a) * 0.1 * c.SA : 6 * c.SA};
    });
}

// SBYL, SHYL: pensions from the start age val(optionLink); cash values end at the start. Death
// before the start pays the larger of the premiums and the cash value: the sex's own row where
// the book has one.
void pension(Illustration& run, bool withBonuses)
{
    ClicProduct c(run, Participating::No);
    const RateSource row = c.byYear(ownSexTable(run, joined({"XJ_" + c.p.productCode, c.p.optionLink, c.p.optionalLink})));
    const double startAge = val(c.p.optionLink);
    c.fill([&](int y, double cum) {
        const int a = c.attainedAge(y);
        // The start age itself still has a cash value, though the first pension payment falls in
        // that same year; from the next age on the value is 0 and the row is not read.
        const double cv = a <= startAge ? c.byYearValue(row, y) : 0.0;
        double survival = a < startAge ? 0.0 : 0.1 * c.SA;
        // Years since the start drive the bonus: half of SA after 10 years, one SA after 20, one
        // and a half after 30, on top of that year's 10%. The test for more than zero keeps the
        // start year out, since the remainder of 0 by 10 is also 0.
        const double sinceStart = a - startAge;
        if (withBonuses && sinceStart > 0 && std::fmod(sinceStart, 10.0) == 0.0)
            survival += sinceStart / 10 * 0.5 * c.SA;
        // After the start the premiums paid remain the cover for the variant with bonuses, while
        // the plain one has none. Before the start both take the larger of premiums and cash
        // value.
        double cover = withBonuses ? cum : 0.0;
        if (a < startAge)
            cover = std::max(cum, cv);
        return YearFigures{.cashValue = cv, .survival = survival, .cover = cover};
    });
}

// The table needs functions taking just the run, so these two fix the bonus flag.
void calcSBYL(Illustration& run) { pension(run, false); }
void calcSHYL(Illustration& run) { pension(run, true); }

// XRZS, GASMA, GASMB: whole-life covers with the paid-up switch; key = the code.
void calcPaidUpCover(Illustration& run, const QString& byYearTable, const QString& paidUpKey)
{
    ClicProduct c(run, Participating::No);
    const RateSource row = c.byYear(byYearTable);
    const RateSource paidUp = c.paidUp(paidUpKey);
    // Level cover of SA with no survival benefit; callers differ only in the tables they name.
    c.fill([&](int y, double) { return YearFigures{.cashValue = c.paidUpSwitch(row, paidUp, y), .cover = c.SA}; });
}

void calcXRZS(Illustration& run)
{
    calcPaidUpCover(run, joined({"XJ_XRZS", run.current.optionLink}), QStringLiteral("XRZS"));
}

void calcGASM(Illustration& run)
{
    // Both names contain the product code, so GASMA and GASMB share this function but read
    // separate tables.
    calcPaidUpCover(run, joined({"XJ_" + run.current.productCode, run.current.optionLink}), run.current.productCode);
}

} // namespace

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. A code without an entry counts as having no calculator, which the book check reports
// for main products. Several codes may share a function when it takes its table names from the
// running product, as calcTermByYear and calcGASM do; the entries at the end use shared
// calculators declared outside this namespace.
const CalculatorTable& clicCalculators()
{
    static const CalculatorTable table = {
        {QStringLiteral("QXLQ"), calcQXLQ},
        {QStringLiteral("HFXB"), calcHFXB},
        {QStringLiteral("HGSG"), calcHGSG},
        {QStringLiteral("HGSH"), calcHGSH},
        {QStringLiteral("HGTA"), calcHGTA},
        {QStringLiteral("HGXG"), calcHGXG},
        {QStringLiteral("HGYN"), calcHGYN},
        {QStringLiteral("HGRU"), calcHGRU},
        {QStringLiteral("HXNG"), calcHXNG},
        {QStringLiteral("KNDQ"), calcKNDQ},
        {QStringLiteral("KNZS"), calcKNZS},
        {QStringLiteral("SMLY"), calcSMLY},
        {QStringLiteral("YNGC"), calcYNGC},
        {QStringLiteral("SELQ"), calcSELQ},
        {QStringLiteral("JYHJ"), calcJYHJ},
        {QStringLiteral("XRHB"), calcXRHB},
        {QStringLiteral("XHDQ"), calcTermByYear},
        {QStringLiteral("XYDQ"), calcTermByYear},
        {QStringLiteral("RYLQ"), calcRYLQ},
        {QStringLiteral("FRLQ"), calcFRLQ},
        {QStringLiteral("FXLQ"), calcFXLQ},
        {QStringLiteral("HFLQ"), calcHFLQ},
        {QStringLiteral("AJDQ"), calcAJDQ},
        {QStringLiteral("JSXYA"), calcJSXYA},
        {QStringLiteral("SBYL"), calcSBYL},
        {QStringLiteral("SHYL"), calcSHYL},
        {QStringLiteral("XRZS"), calcXRZS},
        {QStringLiteral("GASMA"), calcGASM},
        {QStringLiteral("GASMB"), calcGASM},
        {QStringLiteral("ZNJA"), EducationBenefitCalc},
        {QStringLiteral("ZNJB"), EducationBenefitCalc},
        {QStringLiteral("FZYJT"), AgeRatedRiderCalc},
        {QStringLiteral("FZYYL"), AgeRatedRiderCalc},
        {QStringLiteral("FCNJ"), LevelPremiumRiderCalc},
        {QStringLiteral("FYWYLCLIC"), LevelPremiumRiderCalc},
        {QStringLiteral("FYWJT"), LevelPremiumRiderCalc},
        {QStringLiteral("FYWZHYL"), LevelPremiumRiderCalc},
        {QStringLiteral("FYWSH"), AccidentRiderCalc},
        {QStringLiteral("YWZHSH"), AccidentRiderCalc},
    };
    return table;
}

} // namespace ance
