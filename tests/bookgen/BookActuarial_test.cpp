// Actuarial sanity of the whole product book, and a reconciliation of sample premiums
// against an independent evaluation of the benefits (expected present value / annuity).
#include "BookFixture.h"
#include "StatedBasis.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>

#include <cmath>
#include <functional>

using namespace ance;
using namespace ance::test;

namespace {

QString sourceFile(const QString& name)
{
    return QStringLiteral(ANCE_SOURCE_DIR "/data/product/") + name;
}

// --- Premium tables ---------------------------------------------------------------------

TEST(BookActuarial, EveryRateIsPositive)
{
    for (const QString& table : bookTables(QStringLiteral("^(FL|Px)_"))) {
        int cells = 0;
        for (const QVariantList& row : tableRows(table))
            for (int i = 1; i < row.size(); ++i) {
                if (!row[i].isValid())
                    continue;
                ++cells;
                EXPECT_GT(row[i].toDouble(), 0.0) << table.toStdString() << " Age " << row[0].toInt();
            }
        EXPECT_GT(cells, 0) << table.toStdString();
    }
}

// Premiums of death cover rise with the entry age in every column, from the end of
// childhood (infant mortality makes a newborn dearer than a child of five): never down from
// one age to the next (a short endowment can stay level within a cent at young ages), and up
// over the whole range. Products whose survival benefits run to a fixed age are left out: a
// younger insured collects more of them, so their premiums fall with age by design; so do
// term covers ending at a fixed age, whose cover shortens as the entry age nears it.
TEST(BookActuarial, DeathCoverPremiumsRiseWithEntryAge)
{
    const QStringList tables = bookTables(QStringLiteral(
        "^FL_(HGSG|XRZS|KNZS|XRHB|GASMB|XHDQ_0[12]|FRLQ_0[12]|HGRU_0[15]|RYLQ|HGXG|FXLQ_[0-9]+|KNDQ|"
        "JSXYA_[0-9]+|HGSH_[0-9]+|SBYL_[0-9A]+|SHYL_[0-9A]+)$"));
    ASSERT_GT(tables.size(), 20);
    for (const QString& table : tables) {
        const QStringList columns = book().columnNames(table);
        const auto rows = tableRows(table, QStringLiteral("ORDER BY Age"));
        for (int c = 1; c < columns.size(); ++c) {
            double previous = -1.0, first = -1.0;
            int previousAge = -1;
            for (const QVariantList& row : rows) {
                if (!row[c].isValid() || row[0].toInt() < 10)
                    continue;
                const double rate = row[c].toDouble();
                if (previousAge == row[0].toInt() - 1) {
                    EXPECT_GE(rate, previous) << table.toStdString() << " " << columns[c].toStdString() << " Age " << row[0].toInt();
                }
                if (first < 0)
                    first = rate;
                previous = rate;
                previousAge = row[0].toInt();
            }
            if (first >= 0) {
                EXPECT_GT(previous, first) << table.toStdString() << " " << columns[c].toStdString();
            }
        }
    }
}

struct SexOrder {
    const char* table;
    bool femaleBelow; // true: death cover (women cheaper); false: annuity (women dearer)
};

TEST(BookActuarial, FemalePremiumsBelowMaleForDeathCoverAndAboveForAnnuities)
{
    const SexOrder cases[] = {
        {"FL_HGSG", true}, {"FL_KNDQ", true}, {"FL_KNZS", true}, {"FL_SMLY", true}, {"FL_XRZS", true},
        {"FL_XRHB", true}, {"FL_XHDQ_01", true}, {"FL_XHDQ_02", true}, {"FL_XYDQ_10", true},
        {"FL_FZYJT", true}, {"FL_FZYYL", true},
        {"FL_SBYL_01", false}, {"FL_SBYL_10", false}, {"FL_SBYL_AAA", false},
        {"FL_SHYL_01", false}, {"FL_SHYL_10", false}, {"FL_SHYL_AAA", false},
    };
    for (const SexOrder& c : cases) {
        const QString table = QString::fromLatin1(c.table);
        const QStringList columns = book().columnNames(table);
        int compared = 0;
        for (const QVariantList& row : tableRows(table)) {
            for (int m = 1; m < columns.size(); ++m) {
                if (!columns[m].startsWith(u'M'))
                    continue;
                const int f = int(columns.indexOf(u'F' + columns[m].mid(1)));
                if (f < 0 || !row[m].isValid() || !row[f].isValid())
                    continue;
                ++compared;
                if (c.femaleBelow)
                    EXPECT_LT(row[f].toDouble(), row[m].toDouble()) << c.table << " Age " << row[0].toInt() << " " << columns[m].toStdString();
                else
                    EXPECT_GT(row[f].toDouble(), row[m].toDouble()) << c.table << " Age " << row[0].toInt() << " " << columns[m].toStdString();
            }
        }
        EXPECT_GT(compared, 0) << c.table;
    }
}

// --- Cash values ------------------------------------------------------------------------

TEST(BookActuarial, CashValuesAreNeverNegative)
{
    for (const QString& table : bookTables(QStringLiteral("^(XJ|ZB)_")))
        for (const QVariantList& row : tableRows(table))
            for (int i = 1; i < row.size(); ++i)
                if (row[i].userType() != QMetaType::QString) {
                    ASSERT_GE(row[i].toDouble(), 0.0) << table.toStdString();
                }
}

// Early cash values stay below the premiums paid in the first three years: by-year table,
// its premium table and column link.
struct EarlyValues {
    const char* xj;
    const char* fl;
    const char* link;
    bool single;
};

TEST(BookActuarial, EarlyCashValuesStayBelowPremiumsPaid)
{
    const EarlyValues cases[] = {
        {"XJ_HGSG_10", "FL_HGSG", "10", false}, {"XJ_HGSG_01", "FL_HGSG", "01", true},
        {"XJ_QXLQ_20", "FL_QXLQ", "20", false}, {"XJ_HGXG_20", "FL_HGXG", "20", false},
        {"XJ_XRZS_10", "FL_XRZS", "10", false}, {"XJ_RYLQ_05", "FL_RYLQ", "05", false},
        {"XJ_FRLQ_02_20", "FL_FRLQ_02", "20", false}, {"XJ_FXLQ_10_60", "FL_FXLQ_10", "60", false},
        {"XJ_XHDQ_01_20", "FL_XHDQ_01", "20", true}, {"XJ_HFLQ_10", "FL_HFLQ", "10", false},
        {"XJ_XRHB_20_M", "FL_XRHB", "20", false}, {"XJ_XRHB_20_F", "FL_XRHB", "20", false}, {"XJ_GASMB_20", "FL_GASMB", "20", false},
        {"XJ_SELQ", "FL_SELQ", "10", false}, {"XJ_YNGC_05", "FL_YNGC", "05", false},
        {"XJ_ZNJA", "FL_ZNJA", "05", false}, {"XJ_JYHJ_10", "FL_JYHJ_E", "10", false},
    };
    for (const EarlyValues& c : cases) {
        int checked = 0;
        for (const QVariantList& row : tableRows(QString::fromLatin1(c.xj))) {
            const int age = row[0].toInt();
            const QString table = QString::fromLatin1(c.fl);
            auto premiumOf = [&](QChar sex) {
                const QString column = sex + QString::fromLatin1(c.link);
                return book().columnNames(table).contains(column) ? cell(table, column, QStringLiteral("Age"), age) : QVariant();
            };
            // A table of one sex (name ending _M / _F) is held to that sex's premium.
            const QString xj = QString::fromLatin1(c.xj);
            const QVariant male = xj.endsWith(QStringLiteral("_F")) ? QVariant() : premiumOf(u'M');
            const QVariant female = xj.endsWith(QStringLiteral("_M")) ? QVariant() : premiumOf(u'F');
            if (!male.isValid() && !female.isValid())
                continue;
            // A table without a sex serves both: it stays below the lower of the sexes' premiums.
            double premium = 0.0;
            for (const QVariant& p : {male, female})
                if (p.isValid())
                    premium = premium == 0.0 ? p.toDouble() : std::min(premium, p.toDouble());
            for (int year = 1; year <= 3 && year < row.size(); ++year) {
                if (!row[year].isValid())
                    continue;
                ++checked;
                EXPECT_LE(row[year].toDouble(), premium * (c.single ? 1 : year))
                    << c.xj << " Age " << age << " year " << year;
            }
        }
        EXPECT_GT(checked, 0) << c.xj;
    }
}

// A maturity is paid as the last year's survival benefit, so that year shows no cash value
// beside it; the year before holds nearly the discounted maturity. Whole-life covers end at
// 105 worth their death benefit, shown once, as the last cash value.
struct Maturity {
    const char* table;
    int entryAge;
    int years;
    double benefit;
    bool endValue; // whole life: the last cash value is the benefit
};

TEST(BookActuarial, TheLastYearShowsTheMaturityOnce)
{
    const double v = 1.0 / 1.025;
    const Maturity cases[] = {
        {"XJ_HGXG_10", 30, 40, 1000, false}, {"XJ_HGXG_01", 60, 10, 1000, false}, {"XJ_FRLQ_02_20", 30, 20, 1000, false},
        {"XJ_FRLQ_01_10", 45, 10, 1000, false}, {"XJ_FXLQ_20_65", 40, 25, 1000, false}, {"XJ_RYLQ_05", 20, 20, 700, false},
        {"XJ_SELQ", 5, 25, 1000, false}, {"XJ_HGYN", 5, 20, 500, false}, {"XJ_ZNJA", 10, 11, 300, false},
        {"XJ_ZNJB", 3, 18, 300, false}, {"XJ_HGRU_05_20", 40, 20, 5000, false}, {"XJ_HGRU_01_10", 40, 10, 1000, false},
        {"XJ_HFXB", 30, 20, 4.97, false},
        {"XJ_HGSG_20", 30, 75, 1000, true}, {"XJ_XRZS_01", 0, 105, 1000, true}, {"XJ_KNZS_10_F", 35, 70, 3000, true},
    };
    for (const Maturity& m : cases) {
        const auto rows = tableRows(QString::fromLatin1(m.table), QStringLiteral("WHERE Age=%1").arg(m.entryAge));
        ASSERT_EQ(rows.size(), 1) << m.table;
        ASSERT_GT(rows[0].size(), m.years) << m.table;
        const double last = rows[0][m.years].toDouble();
        const double before = rows[0][m.years - 1].toDouble();
        if (m.endValue) {
            EXPECT_NEAR(last, m.benefit, 1e-6) << m.table;
        } else {
            EXPECT_EQ(last, 0.0) << m.table;
            EXPECT_GE(before, 0.95 * v * m.benefit) << m.table;
        }
        EXPECT_LE(before, m.benefit + 1e-6) << m.table;
    }
    // KNDQ returns the premiums paid at maturity; the year before holds their discounted value
    // and a little for the death cover of the last year.
    const double premium = cell(QStringLiteral("FL_KNDQ"), QStringLiteral("M20"), QStringLiteral("Age"), 30).toDouble();
    EXPECT_EQ(cell(QStringLiteral("XJ_KNDQ_20_M"), QStringLiteral("40"), QStringLiteral("Age"), 30).toDouble(), 0.0);
    const double beforeReturn = cell(QStringLiteral("XJ_KNDQ_20_M"), QStringLiteral("39"), QStringLiteral("Age"), 30).toDouble();
    EXPECT_GE(beforeReturn, v * 20 * premium - 0.01);
    EXPECT_LE(beforeReturn, v * (20 * premium + 0.05 * 1000));
    // HGTA pays the sum assured times the payment years; the last yearly premium is still due
    // in the year before (1,000 less its loading).
    const double sum = cell(QStringLiteral("Px_HGTA_02"), QStringLiteral("M10"), QStringLiteral("Age"), 30).toDouble();
    EXPECT_EQ(cell(QStringLiteral("XJ_HGTA_02_10"), QStringLiteral("10"), QStringLiteral("Age"), 30).toDouble(), 0.0);
    const double beforeMaturity = cell(QStringLiteral("XJ_HGTA_02_10"), QStringLiteral("9"), QStringLiteral("Age"), 30).toDouble();
    EXPECT_LE(beforeMaturity, v * 10 * sum - 900);
    EXPECT_GE(beforeMaturity, v * 10 * sum - 1000);
}

// Paid-up factors of level cover rise with the attained age up to the coverage end. Whole
// life ends at 105 worth its death benefit; an endowment's maturity is paid at its end age,
// after which nothing remains (the factor a year before is its discounted value, less the
// surrender charge of a single premium still running then).
TEST(BookActuarial, PaidUpFactorsRiseWithAttainedAge)
{
    const struct { const char* key; int end; double maturity; bool endValue; } cases[] = {
        {"HGSG", 105, 1000, true}, {"XRZS", 105, 1000, true}, {"GASMB", 105, 1000, true}, {"KNZS_M", 105, 3000, true},
        {"KNZS_F", 105, 3000, true}, {"HGXG", 70, 1000, false}, {"FXLQ_50", 50, 1000, false}, {"FXLQ_55", 55, 1000, false},
        {"FXLQ_60", 60, 1000, false}, {"FXLQ_65", 65, 1000, false}, {"SELQ", 30, 1000, false},
    };
    for (const auto& c : cases) {
        const auto rows = tableRows(QStringLiteral("XJ_AAA"), QStringLiteral("WHERE eName='%1'").arg(QString::fromLatin1(c.key)));
        ASSERT_EQ(rows.size(), 1) << c.key;
        const QVariantList& r = rows[0];
        const int top = c.endValue ? c.end : c.end - 1;
        for (int a = 2; a <= top; ++a)
            EXPECT_GE(r[a].toDouble(), r[a - 1].toDouble()) << c.key << " age " << a;
        if (c.endValue) {
            EXPECT_EQ(r[c.end].toInt(), int(c.maturity)) << c.key;
        } else {
            EXPECT_EQ(r[c.end].toInt(), 0) << c.key;
            // The discounted maturity, less the surrender charge of a single premium that reads
            // the row in its ninth year (2 % of a premium below the maturity).
            EXPECT_LE(r[c.end - 1].toDouble(), c.maturity / 1.025 + 2.0) << c.key;
            EXPECT_GE(r[c.end - 1].toDouble(), c.maturity / 1.025 - 0.02 * c.maturity - 2.0) << c.key;
        }
        for (int a = c.end + 1; a <= 105; ++a)
            EXPECT_EQ(r[a].toInt(), 0) << c.key << " age " << a;
    }
    // Whole-life keys read their last column at 105.
    EXPECT_EQ(cell(QStringLiteral("XJ_AAA"), QStringLiteral("105"), QStringLiteral("eName"), QStringLiteral("HGSG")).toInt(), 1000);
}

// --- Reconciliation ---------------------------------------------------------------------

TEST(BookReconciliation, SamplePremiumsEqualTheValueOfTheirBenefits)
{
    const StatedBasis basis = readStatedBasis(sourceFile({}));
    ASSERT_GT(basis.interest, 0.0);
    auto none = [](int, int) { return 0.0; };
    auto sa = [](int, int) { return 1000.0; };
    auto at = [](int last, double amount) { return [=](int t, int) { return t == last ? amount : 0.0; }; };
    const Sample samples[] = {
        // Whole life ends at 105 worth its death benefit, valued like a last survival benefit.
        {"FL_HGSG", "M10", 30, "I", "protection", 10, 75, sa, at(75, 1000)},
        {"FL_HGSG", "F01", 45, "I", "protection", 1, 60, sa, at(60, 1000)},
        {"FL_XRZS", "F20", 25, "I", "protection", 20, 80, sa, at(80, 1000)},
        {"FL_KNZS", "M20", 40, "I", "protection", 20, 65, [](int, int) { return 3000.0; }, at(65, 3000)},
        {"FL_SMLY", "F10", 35, "I", "protection", 10, 35, sa, none},
        {"FL_XHDQ_01", "F20", 35, "I", "protection", 1, 20, sa, none},
        {"FL_XHDQ_02", "M30", 40, "I", "protection", 30, 30, sa, none},
        {"FL_XYDQ_10", "M60", 30, "I", "protection", 10, 30, sa, none},
        {"FL_HGXG", "F20", 25, "II", "savings", 20, 45, sa, at(45, 1000)},
        {"FL_FRLQ_02", "M15", 40, "II", "savings", 15, 15, sa, at(15, 1000)},
        {"FL_FRLQ_02", "F10", 60, "II", "savings", 10, 10, sa, at(10, 1000)},
        {"FL_FRLQ_01", "M10", 50, "II", "savings", 1, 10, sa, at(10, 1000)},
        {"FL_FXLQ_10", "F55", 30, "II", "savings", 10, 25, sa, at(25, 1000)},
        {"FL_RYLQ", "M05", 20, "II", "savings", 5, 20, sa,
         [](int t, int) { return t == 20 ? 700.0 : (t % 5 == 0 ? 100.0 : 0.0); }},
        {"FL_HFLQ", "M01", 50, "II", "savings", 1, 20, sa, [](int t, int) { return t % 3 == 0 ? 60.0 : 0.0; }},
        {"FL_QXLQ", "F20", 30, "II", "savings", 20, 40,
         [](int t, int) { return 1000.0 * (1 + 0.05 * (std::min(t, 21) - 1)); },
         [](int t, int) { return t % 3 == 0 ? 50.0 : 0.0; }},
        {"FL_JSXYA_55", "M10", 40, "pension", "annuity", 10, 65,
         [](int, int a) { return a < 55 ? 6000.0 : (105 - a) * 100.0; }, [](int, int a) { return a >= 55 ? 100.0 : 0.0; }},
        {"FL_HGSH_60", "F20", 30, "pension", "annuity", 20, 50, [](int, int) { return 2000.0; },
         [](int, int a) { return a == 80 ? 2000.0 : (a >= 60 ? 50.0 : 0.0); }},
    };
    int checked = 0;
    for (const Sample& s : samples) {
        const double stored = cell(QString::fromLatin1(s.table), QString::fromLatin1(s.column), QStringLiteral("Age"), s.x).toDouble();
        EXPECT_NEAR(stored, independentPremium(s, basis), 0.01) << s.table << " " << s.column << " Age " << s.x;
        ++checked;
    }
    EXPECT_GE(checked, 15);
}

// A product sold by premium: the stored sum assured per unit makes the premiums pay for it.
TEST(BookReconciliation, FixedPremiumSumAssuredBalancesItsPremiums)
{
    const StatedBasis basis = readStatedBasis(sourceFile({}));
    // HGTA, 10-year term, yearly 1000 per unit: death SA × t, maturity SA × 10; sexes mixed.
    const double v = 1.0 / (1.0 + basis.interest);
    const int x = 30, term = 10;
    double alive = 1.0, perSum = 0.0, annuity = 0.0;
    for (int t = 1; t <= term; ++t) {
        const double qx = (basis.q[QStringLiteral("II")][0][size_t(x + t - 1)] + basis.q[QStringLiteral("II")][1][size_t(x + t - 1)]) / 2;
        annuity += std::pow(v, t - 1) * alive;
        perSum += std::pow(v, t) * (alive * qx * t + (t == term ? alive * (1 - qx) * term : 0.0));
        alive *= 1 - qx;
    }
    const double expected = 1000.0 * (1 - statedLoading(basis, QStringLiteral("savings"), term, term)) * annuity / perSum;
    EXPECT_NEAR(cell(QStringLiteral("Px_HGTA_02"), QStringLiteral("M10"), QStringLiteral("Age"), x).toDouble(), expected, 0.5);
}

} // namespace
