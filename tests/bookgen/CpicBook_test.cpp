// The China Pacific sample book: what its readers expect of the catalogue, the actuarial
// sanity of its tables, a reconciliation of sample rates against an independent evaluation
// of the benefits, and the book check against the China Pacific calculators.
#include "core/Sqlite.h"
#include "engine/BookCheck.h"
#include "product/ProductDb.h"
#include "support/CpicBook.h"
#include "StatedBasis.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <cmath>
#include <functional>
#include <memory>

namespace ance::test {
namespace {

QString cpicSource(const QString& name) { return QStringLiteral(ANCE_SOURCE_DIR "/data/product/cpic/") + name; }

Db& cpic()
{
    static std::unique_ptr<Db> db = std::make_unique<Db>(cpicBookPath(), Db::Mode::ReadOnly);
    return *db;
}

QStringList tablesMatching(const QString& pattern)
{
    QStringList names;
    const QRegularExpression re(pattern);
    Statement& s = cpic().query(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"));
    while (s.next())
        if (re.match(s.value(0).toString()).hasMatch())
            names << s.value(0).toString();
    s.reset();
    return names;
}

QVector<QVariantList> rowsOf(const QString& table, const QString& where = {})
{
    QVector<QVariantList> rows;
    Statement& s = cpic().query(QStringLiteral("SELECT * FROM \"%1\" %2").arg(checkedTableName(table), where));
    while (s.next()) {
        QVariantList row;
        for (int i = 0; i < s.columnCount(); ++i)
            row << (s.isNull(i) ? QVariant() : s.value(i));
        rows << row;
    }
    s.reset();
    return rows;
}

double rate(const QString& table, const QString& column, int age)
{
    return cpic().scalar(QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE Age=?1").arg(column, table), {age}).toDouble();
}

QStringList column(const QString& sql)
{
    QStringList values;
    Statement& s = cpic().query(sql);
    while (s.next())
        values << s.value(0).toString();
    s.reset();
    return values;
}

// --- Catalogue ---------------------------------------------------------------------------

TEST(CpicBook, ListsEveryChinaPacificCodeAsASampleBook)
{
    EXPECT_EQ(cpic().scalar(QStringLiteral("SELECT Version FROM Version")).toString(), QStringLiteral("示例费率 太平洋 2.5%"));
    const QStringList mains = column(QStringLiteral("SELECT eName FROM Main"));
    for (const char* code : {"BBG", "CSYLA", "CSYLZ", "CHLQ", "CTAKA", "CTAKB", "CTAKC", "LJNJ", "CJYLA", "CJYLB", "ZHYH",
                             "CFLQ", "WNQN", "CNGA", "CMBS", "LLFF", "LLFM", "CSAQA", "CSAQB", "SELA", "SELB", "SELC",
                             "HLLA", "HLLB", "HLLC", "HLLD", "SYYCM", "SYYCF", "ZNJA", "ZNJB", "YW9907", "SYK", "RYK"})
        EXPECT_TRUE(mains.contains(QString::fromLatin1(code))) << code;
    const QStringList riders = column(QStringLiteral("SELECT eName FROM Attachment"));
    for (const char* code : {"FTJB", "FHMN", "FHJJ", "FLNHL", "ZYBT", "ZYFY", "FSSYL", "FZYYL", "SARSA", "SARSB", "FYYJ",
                             "SHJX", "FYWYL", "FPHI", "FTYWSH"})
        EXPECT_TRUE(riders.contains(QString::fromLatin1(code))) << code;
    // Secondary options exactly where a reader needs one.
    QStringList optional = column(QStringLiteral("SELECT eName FROM Main WHERE Optional ORDER BY eName"));
    EXPECT_EQ(optional.join(u' '), QStringLiteral("CJYLA CMBS CNGA CSYLA CTAKC LJNJ LLFF LLFM SYYCF SYYCM ZHYH"));
    // Every main and rider has its responsibility texts; the single-premium pension takes no rider.
    for (const QString& code : mains + riders)
        EXPECT_GT(cpic().scalar(QStringLiteral("SELECT COUNT(*) FROM Description WHERE eName=?1"), {code}).toInt(), 0)
            << code.toStdString();
    EXPECT_EQ(cpic().scalar(QStringLiteral("SELECT COUNT(*) FROM MainAtt WHERE Main='CSYLZ'")).toInt(), 0);
    EXPECT_GT(cpic().scalar(QStringLiteral("SELECT COUNT(*) FROM MainAtt WHERE Main='ZHYH' AND Att='FHMN'")).toInt(), 0);
    // The waiver is priced by the holder's class, the accident medical rider by the insured's.
    EXPECT_EQ(cpic().scalar(QStringLiteral("SELECT BBXR FROM JobFee WHERE eName='FHMN'")).toInt(), 0);
    // Both from the basis's class rates: 2 % of the limit (class 6), 0.06 % of the cover (class 1),
    // each × v / (1 − 30 %).
    EXPECT_EQ(cpic().scalar(QStringLiteral("SELECT \"6\" FROM JobFee WHERE eName='FYWYL'")).toDouble(), 27.87);
    EXPECT_EQ(cpic().scalar(QStringLiteral("SELECT \"1\" FROM JobFee WHERE eName='FTYWSH'")).toDouble(), 0.84);
    // Hospital items are looked up with a blank after the item, surgery items without.
    EXPECT_EQ(cpic().scalar(QStringLiteral("SELECT M01 FROM Px_ZYBT WHERE BZ='住院日额 '")).toDouble(), 10.0);
    EXPECT_EQ(cpic().scalar(QStringLiteral("SELECT M01 FROM Px_FSSYL WHERE BZ='手术限额'")).toDouble(), 1000.0);
}

TEST(CpicBook, TablesAreNamedAsTheirReadersBuildThem)
{
    for (const char* table : {"XJ_CSYLA55_M10", "XJ_CSYLA55_FTO", "XJ_CSYLA40_M01", "XJ_CTAKC60_M10", "XJ_CJYLA70_F20",
                              "XJ_CHLQ_M20", "XJ_ZHYH_F05", "XJ_LLFF_F10", "XJ_LLFM_M20", "XJ_SYYC_M20", "XJ_SYYC_F10",
                              "XJ_SELB_05", "XJ_HLLC_10", "XJ_BBG_20", "XJ_FHJJ_05", "XJ_CMBS", "FL_CNGAA", "FL_CNGAB",
                              "FL_CSYLA_55", "FL_ZHYH_18", "FL_SYYCM", "Px_CSYLA", "Px_LJNJ", "Px_SEL", "Px_CFLQ",
                              "Px_CMBS_55", "Px_CMBS_65", "Px_CMBS_Y2M", "Px_HLLB", "FL_FTJB", "FL_FHMN"})
        EXPECT_TRUE(cpic().tableExists(QString::fromLatin1(table))) << table;
    QStringList keys = column(QStringLiteral("SELECT eName FROM XJ_AAA ORDER BY eName"));
    EXPECT_EQ(keys.join(u' '),
              QStringLiteral("CHLQ_F CHLQ_M CTAKA_F CTAKA_M CTAKB_F CTAKB_M LLFF_F LLFM_M ZHYH_F ZHYH_M ZNJA ZNJB"));
    // The immediate pension reads the deferred one's row for age 0 up to attained age 105: a
    // value before the start at 40, none once the pension is paid.
    EXPECT_GT(cpic().scalar(QStringLiteral("SELECT \"39\" FROM XJ_CSYLA40_F01 WHERE Age=0")).toDouble(), 0.0);
    EXPECT_EQ(cpic().scalar(QStringLiteral("SELECT \"104\" FROM XJ_CSYLA40_F01 WHERE Age=0")).toDouble(), 0.0);
    EXPECT_TRUE(cpic().scalar(QStringLiteral("SELECT \"105\" FROM XJ_CSYLA40_F01 WHERE Age=0")).isValid());
    // Single-sex products price one sex only; CNGA has single and regular columns.
    EXPECT_FALSE(cpic().columnNames(QStringLiteral("FL_SYYCM")).contains(QStringLiteral("F10")));
    EXPECT_FALSE(cpic().columnNames(QStringLiteral("FL_LLFF_A")).contains(QStringLiteral("M10")));
    EXPECT_TRUE(cpic().columnNames(QStringLiteral("FL_CNGAB")).contains(QStringLiteral("M20AAA")));
    // The annuity conversion tables of the tools.
    EXPECT_GT(rate(QStringLiteral("Px_NJPO"), QStringLiteral("MFee"), 50), 0.0);
    EXPECT_GT(rate(QStringLiteral("Px_NJZN"), QStringLiteral("FFee"), 0), 0.0);
}

// --- Actuarial sanity ----------------------------------------------------------------------

TEST(CpicBook, EveryRateIsPositiveAndNoCashValueNegative)
{
    for (const QString& table : tablesMatching(QStringLiteral("^(FL|Px)_"))) {
        int cells = 0;
        for (const QVariantList& row : rowsOf(table))
            for (int i = 1; i < row.size(); ++i)
                if (row[i].isValid()) {
                    ++cells;
                    EXPECT_GT(row[i].toDouble(), 0.0) << table.toStdString() << " " << row[0].toString().toStdString();
                }
        EXPECT_GT(cells, 0) << table.toStdString();
    }
    for (const QString& table : tablesMatching(QStringLiteral("^XJ_")))
        for (const QVariantList& row : rowsOf(table))
            for (int i = 1; i < row.size(); ++i)
                if (row[i].userType() != QMetaType::QString) {
                    ASSERT_GE(row[i].toDouble(), 0.0) << table.toStdString();
                }
}

struct SexOrder {
    const char* table;
    bool femaleBelow; // death cover: women cheaper; pensions: women dearer
};

TEST(CpicBook, FemalePremiumsBelowMaleForDeathCoverAndAboveForPensions)
{
    const SexOrder cases[] = {
        {"FL_CTAKA", true}, {"FL_CSAQA", true},    {"FL_CJYLA_60", true}, {"FL_WNQN", true}, {"FL_CNGAA", true},
        {"FL_CNGAB", true}, {"FL_ZYBT", true},     {"FL_FYYJ", true},     {"FL_FTJB", true}, {"Px_CFLQ", true},
        {"FL_CSYLZ", false}, {"FL_CSYLA_60", false}, {"FL_FLNHL", false},
    };
    for (const SexOrder& c : cases) {
        const QString table = QString::fromLatin1(c.table);
        const QStringList columns = cpic().columnNames(table);
        int compared = 0;
        for (const QVariantList& row : rowsOf(table)) {
            if (row[0].toInt() < 10)
                continue; // infant mortality
            for (int m = 1; m < columns.size(); ++m) {
                if (!columns[m].startsWith(u'M'))
                    continue;
                const int f = int(columns.indexOf(u'F' + columns[m].mid(1)));
                if (f < 0 || !row[m].isValid() || !row[f].isValid())
                    continue;
                ++compared;
                if (c.femaleBelow)
                    EXPECT_LE(row[f].toDouble(), row[m].toDouble()) << c.table << " Age " << row[0].toInt();
                else
                    EXPECT_GT(row[f].toDouble(), row[m].toDouble()) << c.table << " Age " << row[0].toInt();
            }
        }
        EXPECT_GT(compared, 0) << c.table;
    }
}

// Early cash values stay below the premiums paid.
TEST(CpicBook, EarlyCashValuesStayBelowPremiumsPaid)
{
    const struct {
        const char* xj;
        const char* fl;
        const char* column;
    } cases[] = {
        {"XJ_BBG_20", "FL_BBG", "M20"},           {"XJ_CHLQ_F20", "FL_CHLQ", "F20"},
        {"XJ_CTAKA_M20", "FL_CTAKA", "M20"},      {"XJ_CSAQB_F10", "FL_CSAQB", "F10"},
        {"XJ_CTAKC70_M10", "FL_CTAKC_70", "M10"}, {"XJ_CSYLA60_F20", "FL_CSYLA_60", "F20"},
        {"XJ_SELC_05", "FL_SELC", "M05"},         {"XJ_SYYC_M10", "FL_SYYCM", "M10"},
    };
    for (const auto& c : cases) {
        int checked = 0;
        for (const QVariantList& row : rowsOf(QString::fromLatin1(c.xj))) {
            const double premium = rate(QString::fromLatin1(c.fl), QString::fromLatin1(c.column), row[0].toInt());
            if (premium <= 0)
                continue;
            for (int year = 1; year <= 3 && year < row.size(); ++year) {
                ++checked;
                EXPECT_LE(row[year].toDouble(), premium * year) << c.xj << " Age " << row[0].toInt() << " year " << year;
            }
        }
        EXPECT_GT(checked, 0) << c.xj;
    }
}

// Whole-life paid-up factors rise with the attained age to their death benefit at 105.
TEST(CpicBook, WholeLifePaidUpFactorsRiseToTheirEndValue)
{
    for (const char* key : {"CTAKB_M", "CTAKB_F"}) {
        const auto rows = rowsOf(QStringLiteral("XJ_AAA"), QStringLiteral("WHERE eName='%1'").arg(QString::fromLatin1(key)));
        ASSERT_EQ(rows.size(), 1) << key;
        for (int a = 18; a <= 105; ++a)
            EXPECT_GE(rows[0][a].toDouble(), rows[0][a - 1].toDouble()) << key << " age " << a;
        EXPECT_EQ(rows[0][105].toInt(), 1000) << key;
    }
}

// After the payment term the calculators read the cash value from the paid-up row of
// XJ_AAA by attained age. At the switch year n that value must not fall below the policy's own
// value at the same moment (the by-year row at year n, after that year's benefits): one
// paid-up row serves every entry age, so it cannot hold benefits fixed by the policy year.
// Where a single premium is sold, the row also carries the single premium's surrender charge
// (it reads the row from year 1), and a regular policy's value may step down there.
TEST(CpicBook, PaidUpFactorsTakeOverTheCashValuesWithoutADrop)
{
    const QStringList tables = tablesMatching(QStringLiteral("^XJ_"));
    const QStringList attained = cpic().columnNames(QStringLiteral("XJ_AAA"));
    const auto soldSingle = [](const QString& code) {
        for (const QString& fl : tablesMatching(QStringLiteral("^FL_%1(_|$)").arg(code)))
            for (const QString& column : cpic().columnNames(fl))
                if (column.endsWith(QStringLiteral("01")))
                    return true;
        return false;
    };
    int compared = 0;
    for (const QVariantList& paidUp : rowsOf(QStringLiteral("XJ_AAA"))) {
        const QString key = paidUp[0].toString();
        const QString code = key.section(u'_', 0, 0);
        const QString sex = key.section(u'_', 1);
        if (soldSingle(code))
            continue;
        // By-year tables of the key: XJ_<code>_<sex><pay link>, or XJ_<code> (five-year pay).
        const QRegularExpression byYear(sex.isEmpty() ? QStringLiteral("^XJ_%1$").arg(code)
                                                      : QStringLiteral("^XJ_%1_%2(\\d\\d)$").arg(code, sex));
        for (const QString& table : tables) {
            const QRegularExpressionMatch m = byYear.match(table);
            if (!m.hasMatch())
                continue;
            const int n = sex.isEmpty() ? 5 : m.captured(1).toInt();
            const QStringList columns = cpic().columnNames(table);
            for (const QVariantList& row : rowsOf(table)) {
                const int entry = row[0].toInt();
                const int byYearColumn = int(columns.indexOf(QString::number(n)));
                const int paidUpColumn = int(attained.indexOf(QString::number(entry + n)));
                if (byYearColumn < 0 || paidUpColumn < 0 || !row[byYearColumn].isValid())
                    continue;
                ++compared;
                const double own = row[byYearColumn].toDouble();
                EXPECT_GE(paidUp[paidUpColumn].toDouble(), own * 0.995 - 1.0)
                    << table.toStdString() << " entry age " << entry << " year " << n;
            }
        }
    }
    EXPECT_GT(compared, 50);
}

// --- Reconciliation ------------------------------------------------------------------------

const StatedBasis& statedBasis()
{
    static const StatedBasis basis = readStatedBasis(cpicSource({}));
    return basis;
}

TEST(CpicBookReconciliation, SamplePremiumsEqualTheValueOfTheirBenefits)
{
    auto none = [](int, int) { return 0.0; };
    auto times = [](double amount) { return [=](int, int) { return amount; }; };
    auto at = [](int last, double amount) { return [=](int t, int) { return t == last ? amount : 0.0; }; };
    const Sample samples[] = {
        // Whole life ends at 105 worth its death benefit, valued like a last survival benefit.
        {"FL_CTAKA", "M10", 30, "I", "protection", 10, 75,
         [](int, int a) { return 1000.0 * (a <= 15 ? 1 : a <= 25 ? 3 : a <= 60 ? 5 : a <= 75 ? 2 : 1); }, at(75, 1000)},
        {"FL_CSAQB", "F20", 5, "I", "protection", 20, 100, [](int, int a) { return a < 16 ? 250.0 : 1000.0; },
         at(100, 1000)},
        {"FL_CJYLA_60", "M20", 30, "I", "protection", 20, 30, times(5000), none},
        {"FL_CJYLB", "F10", 40, "II", "savings", 10, 30, times(5000), at(30, 500)},
        {"FL_WNQN", "M10", 5, "I", "protection", 10, 25, [](int, int a) { return a < 18 ? 1000.0 : 2000.0; }, none},
        {"FL_CSYLZ", "F01", 60, "pension", "annuity", 1, 45, none, times(1000)},
        {"FL_CNGAA", "M20AAA", 35, "I", "protection", 20, 20, times(1000), none},
        {"FL_CNGAB", "F30", 30, "I", "protection", 1, 30, [](int t, int) { return 1000.0 * (1 + 0.05 * (t - 1)); }, none},
        {"FL_CHLQ", "M20", 30, "II", "savings", 20, 50, [](int, int a) { return a < 70 ? 3000.0 : 2000.0; },
         [](int t, int a) {
             if (a == 60 || a == 70 || a == 80)
                 return a == 60 ? 200.0 : a == 70 ? 500.0 : 800.0;
             return t < 21 && t % 3 == 0 ? 10.0 * t - 10.0 : 0.0;
         }},
        {"FL_LLFM_A", "M20", 35, "pension", "annuity", 20, 70, [](int, int a) { return a < 60 ? 20000.0 : 10000.0; },
         // Plan A's pension; the cover ends at 105 worth its death benefit.
         [](int, int a) { return (a >= 60 ? 1200.0 : 0.0) + (a == 105 ? 10000.0 : 0.0); }},
        {"FL_SELA", "F05", 3, "II", "savings", 5, 18, times(10000),
         [](int, int a) { return a >= 12 && a <= 14 ? 1000.0 : a >= 15 && a <= 17 ? 2000.0 : a >= 18 ? 3000.0 : 0.0; }},
    };
    for (const Sample& s : samples)
        EXPECT_NEAR(rate(QString::fromLatin1(s.table), QString::fromLatin1(s.column), s.x), independentPremium(s, statedBasis()), 0.01)
            << s.table << " " << s.column << " Age " << s.x;
}

// The lump sums and pension factors are worth what they replace.
TEST(CpicBookReconciliation, PensionFactorsAreWorthTheirPayments)
{
    const StatedBasis& b = statedBasis();
    const double v = 1.0 / (1.0 + b.interest);
    const std::vector<double> qm = b.q.value(QStringLiteral("pension"))[0];
    // Σ v^k kp_x for k = from..to, optionally weighted.
    auto annuity = [&](int x, int from, int to, const std::function<double(int)>& w) {
        double sum = 0, alive = 1;
        for (int k = 0; k <= to; ++k) {
            if (k >= from)
                sum += w(k) * std::pow(v, k) * alive;
            alive *= 1 - (x + k >= 105 ? 1.0 : qm[size_t(x + k)]);
        }
        return sum;
    };
    // CSYLA: the lump sum at 60 buys 1,000 a year, ten years certain, then for life.
    double certain = 0;
    for (int k = 0; k < 10; ++k)
        certain += std::pow(v, k);
    const double lump = 1000 * (certain + annuity(60, 10, 45, [](int) { return 1.0; }));
    EXPECT_NEAR(rate(QStringLiteral("Px_CSYLA"), QStringLiteral("M01"), 60), lump, 0.01);
    // LJNJ: 1,000 of account at 60, less the single-premium loading, buys the pension from 61.
    const double single = b.loadings.value(QStringLiteral("annuity")).second;
    const double level = annuity(60, 1, 45, [](int) { return 1.0; });
    EXPECT_NEAR(rate(QStringLiteral("Px_LJNJ"), QStringLiteral("MYP"), 60), 1000 * (1 - single) / level, 1e-3);
    const double growing = annuity(60, 1, 45, [](int k) { return 1 + 0.05 * (k - 1); });
    EXPECT_NEAR(rate(QStringLiteral("Px_LJNJ"), QStringLiteral("MYG"), 60), 1000 * (1 - single) / growing, 1e-3);
    EXPECT_LT(rate(QStringLiteral("Px_LJNJ"), QStringLiteral("MMP"), 60) * 12,
              rate(QStringLiteral("Px_LJNJ"), QStringLiteral("MYP"), 60)); // monthly payments come sooner
    // SELB: the lump sum at 15 is worth the yearly amounts from 15 to 21.
    EXPECT_GT(rate(QStringLiteral("Px_SEL"), QStringLiteral("BD"), 5), 3 * 2000.0);
    EXPECT_LT(rate(QStringLiteral("Px_SEL"), QStringLiteral("BD"), 5), 3 * 2000.0 + 4 * 3000.0);
}

// CMBS: the first pension balances the premiums (less loading) against the pension, the
// return of premiums at 100 and the death benefits.
TEST(CpicBookReconciliation, GrowingPensionBalancesItsPremiums)
{
    const StatedBasis& b = statedBasis();
    const double v = 1.0 / (1.0 + b.interest);
    const std::vector<double> q = b.q.value(QStringLiteral("pension"))[0];
    const int x = 40, s = 60, n = 20, N = 100 - x;
    const double premium = 1200, loading = b.loadings.value(QStringLiteral("annuity")).first;
    double alive = 1, premiums = 0, fixed = 0, perPension = 0, factor = 1, cum = 0;
    for (int t = 1; t <= N; ++t) {
        const int a = x + t;
        const double qx = q[size_t(a - 1)];
        if (t <= n) {
            premiums += std::pow(v, t - 1) * alive * premium;
            cum += premium;
        }
        if ((a - 1) % 5 == 0 && a > s + 5)
            factor *= 1.1;
        fixed += std::pow(v, t) * alive * (qx * (a < s ? 1.1 * cum : cum) + (a == 100 ? (1 - qx) * cum : 0.0));
        if (a >= s && a < 100)
            perPension += std::pow(v, t) * alive * (1 - qx) * factor;
        alive *= 1 - qx;
    }
    EXPECT_NEAR(rate(QStringLiteral("Px_CMBS_60"), QStringLiteral("M20"), x), (premiums * (1 - loading) - fixed) / perPension, 0.01);
}

// --- The book against the calculators ----------------------------------------------------

TEST(CpicBook, EveryOfferedCombinationPricesAndIllustrates)
{
    ProductDb book(cpicBookPath());
    const BookCheckReport report = CheckBook(book, QStringLiteral("中国太平洋人寿保险股份有限公司"));
    EXPECT_GT(report.plansChecked, 10000);
    EXPECT_TRUE(report.gaps.isEmpty()) << report.gaps.mid(0, 20).join(u'\n').toStdString();
}

// --- Malformed sources ---------------------------------------------------------------------

// A copy of the China Pacific sources (with the shared mortality tables beside them) in which
// one line of one file is replaced stops the generator with file, line and reason.
TEST(CpicBookSource, MalformedSourcesStopWithFileLineAndReason)
{
    const struct {
        const char* file;
        const char* find;
        const char* replacement;
        const char* reason;
    } cases[] = {
        {"catalogue.txt", "special = cmbs", "special = cmbz", "未知的特殊费率表“cmbz”"},
        {"catalogue.txt", "special = sel", "rule = special", "缺少“special”"},
        {"catalogue.txt", "tables = annuityconversion", "tables = nianjin", "未知的费率表生成方式“nianjin”"},
        {"catalogue.txt", "payrule = pay_to_start_aaa", "payrule = pay_to_start", "未知的缴费期规则“pay_to_start”"},
        {"tables.txt", "row = 手术限额 | 1000 | 1000", "row = 手术限额 | 1000", "应有 3 个值，实有 2 个"},
        {"tables.txt", "[table Px_FSSYL]", "[tabel Px_FSSYL]", "节标题应为 [table 表名]"},
        {"tables.txt", "columns = BZ M01 F01", "rows = BZ M01 F01", "缺少“columns”"},
        {"basis.ini", "name = 示例费率 太平洋 2.5%", "name = 示例费率 太平洋 2.5% 的名称超过二十个字符", "1 到 20 个字符"},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        const QDir from(QStringLiteral(ANCE_SOURCE_DIR "/data/product"));
        QDir().mkpath(folder.file(QStringLiteral("src/cpic")));
        QDir().mkpath(folder.file(QStringLiteral("src/mortality")));
        for (const QString& name : QDir(from.filePath(QStringLiteral("mortality"))).entryList(QDir::Files))
            QFile::copy(from.filePath(QStringLiteral("mortality/") + name), folder.file(QStringLiteral("src/mortality/") + name));
        int line = 0;
        for (const QString& name : QDir(from.filePath(QStringLiteral("cpic"))).entryList(QDir::Files)) {
            QFile in(from.filePath(QStringLiteral("cpic/") + name));
            ASSERT_TRUE(in.open(QIODevice::ReadOnly));
            QStringList lines = QString::fromUtf8(in.readAll()).split(u'\n');
            if (name == QString::fromLatin1(c.file))
                for (int i = 0; i < lines.size() && !line; ++i)
                    if (lines[i].trimmed() == QString::fromUtf8(c.find)) {
                        lines[i] = QString::fromUtf8(c.replacement);
                        line = i + 1;
                    }
            QFile out(folder.file(QStringLiteral("src/cpic/") + name));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(lines.join(u'\n').toUtf8());
        }
        ASSERT_GT(line, 0) << c.find;
        QProcess p;
        const QString book = folder.file(QStringLiteral("book.db"));
        p.start(QStringLiteral(ANCE_BOOKGEN_PATH),
                {QStringLiteral("book"), QStringLiteral("--source"), folder.file(QStringLiteral("src/cpic")), QStringLiteral("--out"), book});
        p.waitForFinished(120000);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_NE(p.exitCode(), 0) << c.find;
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.reason))) << err.toStdString();
        EXPECT_TRUE(err.contains(QString::fromLatin1(c.file))) << err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(book));
    }
}

} // namespace
} // namespace ance::test
