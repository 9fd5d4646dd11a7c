// China Pacific calculators: the dispatch table and one short function per product.
//
// Every product fills a basic table (premiums, cash value, survival benefit, the insured's
// cover); the participating ones then fill a dividend table from the same premiums and cash
// values, the universal life a universal table. Notation: E entry age, a = E + y attained
// age, BF base value, SA sum assured, R retirement age (60 for a man, 55 for a woman).
#include "Insurers.h"
#include "ProductFrame.h"
#include "SharedCalculators.h"
#include "SharedRules.h"
#include "core/Rounding.h"
#include "core/Text.h"

#include <QHash>

#include <cmath>
#include <functional>
#include <optional>

namespace ance {
namespace {

// The skeleton every China Pacific product follows, with R, the retirement age.
class CpicProduct : public ProductFrame {
public:
    // The base class gets the same run and the participating flag, while R is settled here once
    // from the insured's sex, so no product has to repeat that choice.
    CpicProduct(Illustration& run, Participating participating)
        : ProductFrame(run, participating), R(run.insuredIsMale() ? 60 : 55)
    {
    }

    // Products compare R with attained age, or use R - E as the policy year in which the insured
    // reaches it: a man entering at 35 gets there in year 25.
    const int R;

    QString sex() const { return run.sexLetter(); }
    bool male() const { return run.insuredIsMale(); }
};

QString joined(std::initializer_list<QString> parts)
{
    // Parts are joined in order with one underscore between neighbours, so XJ_BBG and 01 give
    // XJ_BBG_01. An empty part still leaves its underscore in the name.
    return QStringList(parts).join(u'_');
}

// A cell of the row of `table` whose `keyColumn` equals `key`; reported when the table, the
// row or the cell is missing.
std::optional<double> rateCell(Illustration& run, const QString& table, const QString& keyColumn, const QVariant& key,
                               const QString& column)
{
    const std::optional<RateRow> row = run.db.row(table, keyColumn, key);
    const QString where = QStringLiteral("%1=%2").arg(keyColumn, key.toString());
    if (!row) {
        // A missing table and a missing row get different messages, so the reader knows whether to
        // look for a whole table or for one key.
        run.reportMissing(run.db.hasTable(table) ? QStringLiteral("费率表 %1 中 %2 的行").arg(table, where)
                                                 : QStringLiteral("费率表 %1").arg(table));
        return std::nullopt;
    }
    // The column is found by name, so the order of columns in the table does not matter. A name
    // that is not there gives -1 and is reported just like a cell without a value.
    const int position = int(row->columnNames().indexOf(column));
    if (position < 0 || !row->has(position)) {
        run.reportMissing(QStringLiteral("费率表 %1 中 %2 行的 %3 列").arg(table, where, column));
        return std::nullopt;
    }
    return row->at(position);
}

// Rows of a table keyed by attained age: Age → the values of `columns`, read once.
class RatesByAge {
public:
    RatesByAge(Illustration& run, const QString& table, const QStringList& columns) : m_run(run), m_table(table)
    {
        // Without the table m_rows stays empty and at() will report again for each age, but
        // reportMissing keeps only the first gap of a product.
        if (!run.db.hasTable(table)) {
            run.reportMissing(QStringLiteral("费率表 %1").arg(table));
            return;
        }
        for (const RateRow& row : run.db.allRows(table)) {
            QVector<double> values;
            for (const QString& column : columns)
                values << row.value(column);
            // Should two rows carry the same age, the later one replaces the earlier. Values keep
            // the order of `columns`, which callers rely on when they index the result.
            m_rows.insert(int(row.value(QStringLiteral("Age"))), values);
        }
    }

    // The values at `age`; a missing row is reported and reads 0.
    QVector<double> at(int age)
    {
        const auto found = m_rows.constFind(age);
        if (found != m_rows.constEnd())
            return *found;
        m_run.reportMissing(QStringLiteral("费率表 %1 中 Age=%2 的行").arg(m_table).arg(age));
        // Two zeros, because both users ask for two columns and index r[0] and r[1] without
        // checking the size. A caller with more columns would need a longer fallback.
        return QVector<double>(2, 0.0);
    }

private:
    // Held by reference, so the object must not outlive the run; the calculators keep it as a
    // local.
    Illustration& m_run;
    QString m_table;
    QHash<int, QVector<double>> m_rows;
};

// ---- products with a basic table only --------------------------------------------------

void calcBBG(Illustration& run)
{
    CpicProduct c(run, Participating::No);
    const RateSource row = c.byYear(joined({"XJ_BBG", c.p.optionLink}));
    double cover = 0.0;
    c.fill([&](int y, double cum) {
        // Cover starts one step low because the step of 100 per base value below is already added
        // in year 1. With BF 1 and singleBaoE 1000 it goes 900, then 1000 for year 1 and 1100 for
        // year 2. The variable lives across calls, so the years must come in ascending order from
        // 1.
        if (y == 1)
            cover = wholeYuan(c.BF * (c.p.singleBaoE - 100));
        const int a = c.attainedAge(y);
        // The last step is added at attained age 60; from 61 on the cover stays level.
        if (a <= 60)
            cover += wholeYuan(100 * c.BF);
        return YearFigures{.cashValue = c.byYearValue(row, y), .survival = a == 90 ? cum : 0.0, .cover = cover};
    });
}

void calcCSYLA(Illustration& run)
{
    CpicProduct c(run, Participating::No);
    // Option AAA has its cash values under the suffix TO; other options use their own code as the
    // suffix.
    const QString pay = c.p.optionLink == QStringLiteral("AAA") ? QStringLiteral("TO") : c.p.optionLink;
    const RateSource row = c.byYear(QStringLiteral("XJ_CSYLA") + c.p.optionalLink + u'_' + c.sex() + pay);
    const double startAge = val(c.p.optionalTitle);
    const bool lumpSum = val(c.p.extraOption) == 1;
    double lump = 0.0;
    if (lumpSum) {
        // A missing rate has marked the product as failed by the time value_or supplies 0, so
        // MergeProductTable drops the table and the 0 does not reach the plan.
        const auto rate = rateCell(run, QStringLiteral("Px_CSYLA"), QStringLiteral("Age"), roundToInt(startAge),
                                   c.sex() + QStringLiteral("01"));
        lump = rate.value_or(0.0) * c.BF;
    }
    // With a start age of 60 and entry at 30 this is year 30. The yearly pension runs from there,
    // and the premiums paid are the cover up to year 29. The lump sum instead comes once, in year
    // N.
    const int firstPension = roundToInt(startAge - c.E);
    c.fill([&](int y, double cum) {
        double survival = 0.0;
        if (!lumpSum && y >= firstPension)
            survival = c.SA;
        if (lumpSum && y == c.N)
            survival = lump;
        return YearFigures{.cashValue = c.byYearValue(row, y),
                           .survival = survival,
                           .cover = y < startAge - c.E ? cum : 0.0};
    });
}

void calcCSYLZ(Illustration& run)
{
    CpicProduct c(run, Participating::No);
    c.paySingleShownEveryYear();
    // The cash values of the deferred pension bought at birth, read at attained age.
    const QString table = QStringLiteral("XJ_CSYLA40_") + c.sex() + QStringLiteral("01");
    // The source is built by hand because byYearRow looks up the entry age, while this needs the
    // row for age 0. The position is then E + y, so entry at 30 reads position 35 in year 5.
    const RateSource row{run.db.row(table, QStringLiteral("Age"), 0), table, QStringLiteral("Age=0")};
    c.fill([&](int y, double) {
        return YearFigures{.cashValue = cashValueOf(run.field(row, c.E + y), c.BF), .survival = c.SA};
    });
}

void calcWNQN(Illustration& run)
{
    CpicProduct c(run, Participating::No);
    c.fill([&](int y, double) {
        // The cover doubles in the year the insured reaches 18, since the test is on attained age
        // and 18 itself is no longer below the limit.
        return YearFigures{.cashValue = 0.0, .cover = c.attainedAge(y) < 18 ? c.SA : 2 * c.SA};
    });
}

void calcCNGA(Illustration& run)
{
    CpicProduct c(run, Participating::No);
    const bool level = c.p.extraOption == QStringLiteral("A款");
    c.fill([&](int y, double) {
        // The growth is simple, 5 % of the sum assured for each year after the first: SA in year 1
        // and 1.5 SA in year 11.
        return YearFigures{.cashValue = 0.0, .cover = level ? c.SA : c.SA * (1 + 0.05 * (y - 1))};
    });
}

// LLFF, LLFM: pensions from R by plan A, B or C.
void calcLLF(Illustration& run)
{
    CpicProduct c(run, Participating::No);
    const QString code = c.p.productCode;
    const RateSource row = c.byYear(QStringLiteral("XJ_") + code + u'_' + c.sex() + c.p.optionLink);
    const RateSource paidUp = c.paidUp(joined({code, c.sex()}));
    const QString plan = c.p.optionalTitle;
    // The policy year in which R is reached, which is 30 for a man entering at 30. Plans A and C
    // pay from this year on, whereas plan B pays once, in year N.
    const int fromYear = c.R - c.E;
    c.fill([&](int y, double) {
        const int a = c.attainedAge(y);
        // Twice the sum assured up to and including R, then nothing. Only plan A overrides this
        // below, replacing it with SA from the year R is reached, so its block has to come after
        // this line.
        YearFigures f{.cashValue = c.paidUpSwitch(row, paidUp, y), .cover = a <= c.R ? 2 * c.SA : 0.0};
        if (plan == QStringLiteral("A款") && y >= fromYear) {
            f.survival = 0.12 * c.SA;
            f.cover = c.SA;
        } else if (plan == QStringLiteral("B款") && y == c.N) {
            // A fixed amount per unit of base value that differs by sex, not a share of the sum
            // assured as in plans A and C.
            f.survival = c.BF * (c.male() ? 24800 : 28450);
        } else if (plan == QStringLiteral("C款") && y >= fromYear) {
            f.survival = (c.male() ? 0.161 : 0.148) * c.SA;
        }
        return f;
    });
}

void calcCTAKC(Illustration& run)
{
    CpicProduct c(run, Participating::No);
    const RateSource row = c.byYear(QStringLiteral("XJ_CTAKC") + c.p.optionalLink + u'_' + c.sex() + c.p.optionLink);
    c.fill([&](int y, double) {
        // The sum assured is paid out in the last year only, and that year still shows the full
        // fivefold cover.
        return YearFigures{.cashValue = c.byYearValue(row, y), .survival = y == c.N ? c.SA : 0.0, .cover = 5 * c.SA};
    });
}

// The multiplier of CTAKA's cover by attained age.
double ctakaMultiple(int a)
{
    // Each upper bound is inclusive and the first match wins, so the order of the tests matters:
    // 15 gives 1, 16 gives 3, 26 gives 5, 61 gives 2 and 76 gives 1 again.
    if (a <= 15)
        return 1;
    if (a <= 25)
        return 3;
    if (a <= 60)
        return 5;
    return a <= 75 ? 2 : 1;
}

void calcCTAKA(Illustration& run)
{
    CpicProduct c(run, Participating::No);
    const RateSource row = c.byYear(QStringLiteral("XJ_CTAKA_") + c.sex() + c.p.optionLink);
    const RateSource paidUp = c.paidUp(QStringLiteral("CTAKA_") + c.sex());
    c.fill([&](int y, double) {
        return YearFigures{.cashValue = c.paidUpSwitch(row, paidUp, y), .cover = c.SA * ctakaMultiple(c.attainedAge(y))};
    });
}

void calcCTAKB(Illustration& run)
{
    CpicProduct c(run, Participating::No);
    const RateSource row = c.byYear(QStringLiteral("XJ_CTAKB_") + c.sex() + c.p.optionLink);
    const RateSource paidUp = c.paidUp(QStringLiteral("CTAKB_") + c.sex());
    c.fill([&](int y, double) {
        // A quarter of the cover applies through attained age 16 and the full sum from 17.
        return YearFigures{.cashValue = c.paidUpSwitch(row, paidUp, y),
                           .cover = c.attainedAge(y) <= 16 ? 0.25 * c.SA : c.SA};
    });
}

void calcCJYLA(Illustration& run)
{
    CpicProduct c(run, Participating::No);
    const RateSource row = c.byYear(QStringLiteral("XJ_CJYLA") + c.p.optionalLink + u'_' + c.sex() + c.p.optionLink);
    c.fill([&](int y, double) { return YearFigures{.cashValue = c.byYearValue(row, y), .cover = 5 * c.SA}; });
}

void calcCJYLB(Illustration& run)
{
    CpicProduct c(run, Participating::No);
    const RateSource row = c.byYear(QStringLiteral("XJ_CJYLB_") + c.sex() + c.p.optionLink);
    c.fill([&](int y, double) {
        // Half of the sum assured comes back in the last year; apart from that payment and the
        // table it reads, the product follows CJYLA.
        return YearFigures{.cashValue = c.byYearValue(row, y), .survival = y == c.N ? 0.5 * c.SA : 0.0, .cover = 5 * c.SA};
    });
}

// CSAQA, CSAQB: whole-life covers with cash values by year to the end.
void calcCSAQ(Illustration& run)
{
    CpicProduct c(run, Participating::No);
    const bool a = c.p.productCode == QStringLiteral("CSAQA");
    const RateSource row = c.byYear(QStringLiteral("XJ_") + c.p.productCode + u'_' + c.sex() + c.p.optionLink);
    c.fill([&](int y, double) {
        const int age = c.attainedAge(y);
        // The reduced cover ends at 15 here, while CTAKB keeps it through 16, so the two tests are
        // not interchangeable.
        double cover = age < 16 ? 0.25 * c.SA : c.SA;
        // CSAQA replaces that cover with a scale that matches ctakaMultiple up to 75 but stays at
        // 2 afterwards instead of falling back to 1.
        if (a)
            cover = c.SA * (age <= 15 ? 1 : age <= 25 ? 3 : age <= 60 ? 5 : 2);
        return YearFigures{.cashValue = c.byYearValue(row, y), .cover = cover};
    });
}

// SELA, SELB, SELC: education amounts from Px_SEL at the ages of the plan.
void calcSEL(Illustration& run)
{
    CpicProduct c(run, Participating::No);
    const QString code = c.p.productCode;
    const RateSource row = c.byYear(QStringLiteral("XJ_") + code + u'_' + c.p.optionLink);
    // One row, found by entry age, holds all the amounts. If it is absent the product is marked as
    // failed, and the check on `amounts` in the loop keeps the empty optional from being read.
    const std::optional<RateRow> amounts = run.db.row(QStringLiteral("Px_SEL"), QStringLiteral("Age"), c.E);
    if (!amounts)
        run.reportMissing(run.db.hasTable(QStringLiteral("Px_SEL"))
                              ? QStringLiteral("费率表 Px_SEL 中 Age=%1 的行").arg(c.E)
                              : QStringLiteral("费率表 Px_SEL"));
    const bool yearly = c.p.extraOption == QStringLiteral("按年领取");
    // The column paid at each attained age.
    QHash<int, QString> columnAt;
    // Both ends are inclusive, so pay(12, 14, ...) covers three birthdays.
    auto pay = [&](int from, int to, const char* column) {
        for (int age = from; age <= to; ++age)
            columnAt.insert(age, QString::fromLatin1(column));
    };
    // SELA pays by year whatever the option says. For SELB and SELC the option chooses between a
    // yearly series and one payment at the first age of the plan.
    if (code == QStringLiteral("SELA")) {
        pay(12, 14, "AS");
        pay(15, 17, "AM");
        pay(18, 21, "AH");
    } else if (code == QStringLiteral("SELB")) {
        if (yearly) {
            pay(15, 17, "BM");
            pay(18, 21, "BH");
        } else {
            pay(15, 15, "BD");
        }
    } else if (yearly) {
        pay(18, 21, "CH");
    } else {
        pay(18, 18, "CD");
    }
    c.fill([&](int y, double) {
        const QString column = columnAt.value(c.attainedAge(y));
        // QHash returns an empty string for an age without an entry, which stands for no payment.
        // For yearly SELB with entry at 5, year 10 is age 15 and pays column BM times BF.
        const double survival = column.isEmpty() || !amounts ? 0.0 : c.BF * amounts->value(column);
        // The last year is set to 0 without reading the rate row, so a row that stops one year
        // early is not reported as a gap.
        return YearFigures{.cashValue = y == c.N ? 0.0 : c.byYearValue(row, y), .survival = survival, .cover = c.SA};
    });
}

// FTJB: a rider priced by attained age, first-year and renewal rates, for the main terms.
void calcFTJB(Illustration& run)
{
    // This rider does not use CpicProduct: its term and payment years come from the main policy,
    // and its premium is worked out from rates rather than taken from the plan.
    const int E = run.entryAge();
    const PolicySlot& main = run.mainPolicy();
    const int N = main.insureYears;
    const QString sex = run.sexLetter();
    // The order of the two columns matters: the first is read in year 1 and the second in every
    // later year.
    RatesByAge rates(run, QStringLiteral("FL_FTJB"), {sex + QStringLiteral("01"), sex + QStringLiteral("02")});
    if (!run.BeginProductTable(TableKind::Basic, N))
        return;
    for (int y = 1; y <= N; ++y) {
        // Rates go by age at the start of the year. Entry at 30 reads age 30 in year 1 and age 31
        // in year 2. The row is read even after payment has ended, so a gap there also drops the
        // rider.
        const QVector<double> r = rates.at(E + y - 1);
        // The premium is cut to single precision before it is added to the running total, so
        // moving the cast could shift the displayed sums slightly.
        const float premium = float((y == 1 ? r[0] : r[1]) * run.baseValue());
        if (y <= main.payYears)
            addPremium(run.state, premium);
        // Once the main policy's payment years are over nothing is added, and the total repeats to
        // the end of the term.
        run.productTable.set(y, basic::cumPremium, double(run.state.runningPremium));
    }
    run.MergeProductTable(TableKind::Basic, N);
}

// FHMN: the waiver on a child's policy until 16, shown as one premium.
void calcFHMN(Illustration& run)
{
    CpicProduct c(run, Participating::No);
    // The term is replaced before fill runs, so a child insured at 4 gets 12 years. Entry at 16 or
    // later gives zero or a negative number, for which BeginProductTable returns false.
    c.N = 16 - c.E;
    c.paySingleShownEveryYear();
    c.fill([](int, double) { return YearFigures{.hasCashValue = false}; });
}

void calcFHJJ(Illustration& run)
{
    CpicProduct c(run, Participating::No);
    const RateSource row = c.byYear(joined({"XJ_FHJJ", c.p.optionLink}));
    c.fill([&](int y, double cum) {
        // The only payment falls at attained age 21, in year 20 for a child insured at 1; the
        // cover is the premiums paid so far.
        return YearFigures{.cashValue = c.byYearValue(row, y), .survival = c.attainedAge(y) == 21 ? c.SA : 0.0, .cover = cum};
    });
}

void calcFLNHL(Illustration& run)
{
    CpicProduct c(run, Participating::No);
    c.fill([&](int y, double cum) {
        const int a = c.attainedAge(y);
        double survival = 0.0;
        // The tests run from the highest age down, as a >= 70 would also catch the older ages. For
        // BF 1 the yearly payment is 1000 from 70, 2000 from 80 and 3000 from 90.
        if (a >= 90)
            survival = 3000 * c.BF;
        else if (a >= 80)
            survival = 2000 * c.BF;
        else if (a >= 70)
            survival = 1000 * c.BF;
        // The cover, equal to the premiums paid, ends in the same year in which the payments
        // begin.
        return YearFigures{.survival = survival, .cover = a < 70 ? cum : 0.0, .hasCashValue = false};
    });
}

// SYYCM, SYYCF: the premiums (and an extra amount) returned at R, cover after.
void calcSYYC(Illustration& run)
{
    CpicProduct c(run, Participating::No);
    const RateSource row = c.byYear(QStringLiteral("XJ_SYYC_") + c.sex() + c.p.optionLink);
    // These two titles are the only ones that trigger a payment at R; with another title the
    // policy shows none.
    const bool withExtra = c.p.optionalTitle == QStringLiteral("按保费及增额领取");
    const bool premiumsOnly = c.p.optionalTitle == QStringLiteral("按保费领取");
    const int returnYear = c.R - c.E;
    const double total = c.totalPremium();
    c.fill([&](int y, double cum) {
        YearFigures f{.cashValue = c.byYearValue(row, y),
                      .cover = c.attainedAge(y) <= c.R ? 5 * c.SA + cum : c.SA};
        // In the return year the insured is exactly R, so the higher cover still applies. The
        // extra amount is added per base value by sex, and only that variant sets the year's cash
        // value to 0.
        if (y == returnYear && (premiumsOnly || withExtra)) {
            f.survival = total;
            if (withExtra) {
                f.survival += c.BF * (c.male() ? 6450 : 5490);
                f.cashValue = 0.0;
            }
        }
        return f;
    });
}

// The pay code of XJ_CMBS for a payment term.
int cmbsPayCode(int payYears)
{
    switch (payYears) {
    case 5: return 2;
    case 10: return 3;
    case 20: return 5;
    default: return 0;
    }
}

// CMBS: a pension growing by 10 % every five years, premiums returned at 100.
void calcCMBS(Illustration& run)
{
    CpicProduct c(run, Participating::No);
    const int startAge = roundToInt(val(c.p.optionalTitle));
    // Cash values by year; a missing year reads 0.
    QHash<int, double> values;
    const QString cashTable = QStringLiteral("XJ_CMBS");
    if (!run.db.hasTable(cashTable)) {
        run.reportMissing(QStringLiteral("费率表 %1").arg(cashTable));
    } else {
        // One query fetches all the years for this pay code, sex, entry age and start age. Sex is
        // coded 0 for male and 1 for female in this table.
        Statement& s = run.db.db().query(
            QStringLiteral("SELECT Year, XJValue FROM XJ_CMBS WHERE PayTime=?1 AND Sex=?2 AND Age=?3 AND UAge=?4"),
            {cmbsPayCode(c.p.payYears), c.male() ? 0 : 1, c.E, startAge});
        while (s.next())
            values.insert(int(s.value(0).toLongLong()), s.value(1).toDouble());
        s.reset();
    }
    // The start age is part of the table name, so 60 reads Px_CMBS_60, while the row inside it
    // goes by entry age.
    const auto rate = rateCell(run, QStringLiteral("Px_CMBS_") + QString::number(startAge), QStringLiteral("Age"), c.E,
                               c.sex() + c.p.optionLink);
    double first = wholeYuan(c.BF * rate.value_or(0.0));
    if (c.p.extraOption == QStringLiteral("按月增额领取")) {
        const auto monthly = rateCell(run, QStringLiteral("Px_CMBS_Y2M"), QStringLiteral("Age"), startAge,
                                      c.male() ? QStringLiteral("Male") : QStringLiteral("Female"));
        // The monthly factor applies to the yearly pension after that has been rounded, and the
        // product is rounded again, half upwards. Doing it in one step could change the result by
        // a yuan.
        first = std::floor(first * monthly.value_or(0.0) + 0.5);
    }
    double pension = first;
    c.fill([&](int y, double cum) {
        const int a = c.attainedAge(y);
        const double cv = cashValueOf(values.value(y, 0.0), c.BF);
        double survival = 0.0;
        if (a == 100) {
            survival = cum;
        } else if (a >= startAge) {
            // Raises fall where attained age minus one is a multiple of 5, and the second test
            // skips the one just after the start. From 60 with 1000, ages 60 to 65 pay 1000, 66
            // pays 1100 and 71 pays 1210. The pension is kept between calls, so each raise builds
            // on the last rounded one.
            if ((c.E + y - 1) % 5 == 0 && a > startAge + 5)
                pension = std::floor(pension * 1.1 + 0.5);
            survival = pension;
        }
        // Before the start age the cover is the greater of 110 % of the premiums and the cash
        // value; from then on it is the premiums alone.
        const double cover = y < startAge - c.E ? std::max(1.1 * cum, cv) : cum;
        return YearFigures{.cashValue = cv, .survival = survival, .cover = cover};
    });
}

// LJNJ: a pension account; the pension (or a lump sum) from the start age.
void calcLJNJ(Illustration& run)
{
    CpicProduct c(run, Participating::No);
    const double startAge = val(c.p.extraOption);
    // The lump sum option 01 has no rate column of its own and reads the one for Y. Its payout
    // does not use the rate, but a gap there still drops the product.
    const QString way = c.p.optionLink == QStringLiteral("01") ? QStringLiteral("Y") : c.p.optionLink;
    const auto rate = rateCell(run, QStringLiteral("Px_LJNJ"), QStringLiteral("Age"), roundToInt(startAge),
                               c.sex() + way + c.p.optionalLink);
    // The rate counts once for the yearly option and twelve times otherwise, which makes k a
    // yearly figure per 1000 of the account.
    const double k = rate.value_or(0.0) * (c.p.optionLink == QStringLiteral("Y") ? 1 : 12);
    // The account at the end of each year, single precision.
    QVector<float> account(std::max(c.N, 0) + 1, 0.0f);
    float a = 0.0f;
    for (int y = 1; y <= c.N; ++y) {
        // Growth applies to the old balance before 90 % of the new premium joins it. A premium of
        // 1000 gives 900 after year 1 and 900 * 1.022 + 900 = 1819.8 after year 2.
        if (y <= c.p.payYears)
            a = float(a * 1.022 + 0.9 * c.p.premium);
        account[y] = a;
    }
    // One more year of growth before payout. The loop has already copied its balances into
    // `account`, so this changes only the pension and the lump sum.
    a = float(a * 1.022);
    const double pension = double(a) / 1000 * k;
    // The year after the start age is reached: 31 for entry at 30 and a start at 60.
    const int firstPension = roundToInt(startAge - c.E + 1);
    const bool level = c.p.optionalLink == QStringLiteral("P");
    c.fill([&](int y, double) {
        const bool paying = y <= c.p.payYears;
        YearFigures f{.cashValue = paying ? wholeYuan(0.99 * account[y]) : 0.0, .cover = paying ? double(account[y]) : 0.0};
        if (c.p.optionLink == QStringLiteral("01")) {
            if (y == c.N)
                f.survival = double(a);
        } else if (y >= firstPension) {
            // The increase is simple, 5 % of the first pension per year since firstPension. With
            // entry at 30 and a start at 60 the factor is 1 in year 31 and 1.1 in year 33.
            f.survival = level ? pension : pension * (1 + (y - startAge + c.E - 1) * 0.05);
        }
        return f;
    });
}

// ---- participating products ------------------------------------------------------------

void calcCHLQ(Illustration& run)
{
    CpicProduct c(run, Participating::Yes);
    const RateSource row = c.byYear(QStringLiteral("XJ_CHLQ_") + c.sex() + c.p.optionLink);
    const RateSource paidUp = c.paidUp(QStringLiteral("CHLQ_") + c.sex());
    double running = 0.0;
    c.fill([&](int y, double) {
        // The running amount starts below zero so that the first step of 3 % leaves 2 %. For SA
        // 10000 it is -100, then 200 in year 3, 500 in year 6 and 1700 in year 18, the last one
        // before 21.
        if (y == 1)
            running = wholeYuan(-0.01 * c.SA);
        const int a = c.attainedAge(y);
        double survival = 0.0;
        if (y < 21 && y % 3 == 0) {
            running = wholeYuan(running + 0.03 * c.SA);
            survival = running;
        }
        // The amounts at 60, 70 and 80 replace a three-yearly payment that falls in the same year
        // rather than adding to it; the running amount has still moved on.
        if (a == 60)
            survival = 0.2 * c.SA;
        else if (a == 70)
            survival = 0.5 * c.SA;
        else if (a == 80)
            survival = 0.8 * c.SA;
        return YearFigures{.cashValue = c.paidUpSwitch(row, paidUp, y),
                           .survival = survival,
                           .cover = a < 70 ? 3 * c.SA : 2 * c.SA};
    });
}

void calcZHYH(Illustration& run)
{
    CpicProduct c(run, Participating::Yes);
    c.zeroLastBasicCashValue();
    const RateSource row = c.byYear(QStringLiteral("XJ_ZHYH_") + c.sex() + c.p.optionLink);
    const RateSource paidUp = c.paidUp(QStringLiteral("ZHYH_") + c.sex());
    const QString plan = c.p.optionalTitle;
    c.fill([&](int y, double cum) {
        const int a = c.attainedAge(y);
        double survival = 0.0;
        // The plan to 18 pays one amount and nothing later. The others share four payments of 30 %
        // from 18 to 21 and differ only at 25, where the plan ending there pays a fixed amount per
        // base value and the rest half of SA.
        if (plan == QStringLiteral("保至18周岁")) {
            if (a == 18)
                survival = c.BF * (c.male() ? 19408 : 19135);
        } else if (a >= 18 && a <= 21) {
            survival = 0.3 * c.SA;
        } else if (a == 25) {
            survival = plan == QStringLiteral("保至25周岁") ? c.BF * (c.male() ? 8840 : 8560) : 0.5 * c.SA;
        }
        const double cover = a <= 17 ? cum : a <= 24 ? 2 * c.SA : c.SA;
        return YearFigures{.cashValue = c.paidUpSwitch(row, paidUp, y), .survival = survival, .cover = cover};
    });
}

// HLLA..HLLD: endowments whose last cash value is the sum assured.
void calcHLL(Illustration& run)
{
    CpicProduct c(run, Participating::Yes);
    const RateSource row = c.byYear(QStringLiteral("XJ_") + c.p.productCode + u'_' + c.p.optionLink);
    c.fill([&](int y, double) {
        const bool last = y == c.N;
        // The maturity year takes its cash value from the sum assured, so the rate row is not read
        // for year N.
        return YearFigures{.cashValue = last ? wholeYuan(c.SA) : c.byYearValue(row, y),
                           .survival = last ? c.SA : 0.0,
                           .cover = c.SA};
    });
}

// ---- universal life ----------------------------------------------------------------------

void calcCFLQ(Illustration& run)
{
    CpicProduct c(run, Participating::No);
    const QString sex = c.sex();
    RatesByAge rates(run, QStringLiteral("Px_CFLQ"), {sex, sex + QStringLiteral("2")});
    // Every charge row first: a product with a gap contributes neither of its tables.
    for (int y = 1; y <= c.N && !run.productFailed(); ++y)
        rates.at(c.E + y - 1);
    // The check has to come before fill, because the basic table would already be in the plan when
    // a gap in a later charge row showed up.
    if (run.productFailed())
        return;
    c.fill([&](int, double) { return YearFigures{.cover = c.SA, .hasCashValue = false}; });
    // Starting the second table clears the premium total and the account, so every scenario begins
    // at 0 and the premiums are counted afresh.
    if (!run.BeginProductTable(TableKind::Universal, c.N))
        return;
    ScenarioSet& account = run.state.universalAccount;
    const float allocated = float(0.9 * c.p.premium);
    for (int y = 1; y <= c.N; ++y) {
        const double cum = accumulatePremium(run.state, y, c.p.payYears, c.p.premium);
        const QVector<double> r = rates.at(c.E + y - 1);
        const double charge = wholeYuan(c.BF * (y == 1 ? r[0] : r[1]));
        // The credit is a factor on the previous balance; the year's net amount joins without it.
        // With a balance of 1000, a factor of 1.02, 900 allocated and a charge of 50, the new
        // balance is 1870.
        for (int k = kScenarioLow; k <= kScenarioHigh; ++k)
            account[k] = account[k] * run.rates.universalCredit[k] + (allocated - float(charge));
        BenefitTable& t = run.productTable;
        t.set(y, universal::cumPremium, double(cum));
        t.set(y, universal::coverCharge, charge);
        t.set(y, universal::accountHigh, account[kScenarioHigh]);
        t.set(y, universal::accountMid, account[kScenarioMid]);
        t.set(y, universal::accountLow, account[kScenarioLow]);
    }
    run.MergeProductTable(TableKind::Universal, c.N);
}

} // namespace

// Maps a product code to its calculator. Where several codes share a local function, as with SELA
// to SELC, it reads the product code again to pick its tables and rules, so a new code needs a
// look inside that function too. The table is built on the first call and the same object is
// returned afterwards.
const CalculatorTable& cpicCalculators()
{
    static const CalculatorTable table = {
        {QStringLiteral("BBG"), calcBBG},
        {QStringLiteral("CSYLA"), calcCSYLA},
        {QStringLiteral("CSYLZ"), calcCSYLZ},
        {QStringLiteral("CHLQ"), calcCHLQ},
        {QStringLiteral("CTAKA"), calcCTAKA},
        {QStringLiteral("CTAKB"), calcCTAKB},
        {QStringLiteral("CTAKC"), calcCTAKC},
        {QStringLiteral("LJNJ"), calcLJNJ},
        {QStringLiteral("CJYLA"), calcCJYLA},
        {QStringLiteral("CJYLB"), calcCJYLB},
        {QStringLiteral("ZHYH"), calcZHYH},
        {QStringLiteral("CFLQ"), calcCFLQ},
        {QStringLiteral("FTJB"), calcFTJB},
        {QStringLiteral("FHMN"), calcFHMN},
        {QStringLiteral("FHJJ"), calcFHJJ},
        {QStringLiteral("WNQN"), calcWNQN},
        {QStringLiteral("CNGA"), calcCNGA},
        {QStringLiteral("FLNHL"), calcFLNHL},
        {QStringLiteral("CMBS"), calcCMBS},
        {QStringLiteral("LLFF"), calcLLF},
        {QStringLiteral("LLFM"), calcLLF},
        {QStringLiteral("CSAQA"), calcCSAQ},
        {QStringLiteral("CSAQB"), calcCSAQ},
        {QStringLiteral("SELA"), calcSEL},
        {QStringLiteral("SELB"), calcSEL},
        {QStringLiteral("SELC"), calcSEL},
        {QStringLiteral("HLLA"), calcHLL},
        {QStringLiteral("HLLB"), calcHLL},
        {QStringLiteral("HLLC"), calcHLL},
        {QStringLiteral("HLLD"), calcHLL},
        {QStringLiteral("SYYCM"), calcSYYC},
        {QStringLiteral("SYYCF"), calcSYYC},
        {QStringLiteral("ZNJA"), EducationBenefitCalc},
        {QStringLiteral("ZNJB"), EducationBenefitCalc},
        {QStringLiteral("ZYBT"), AgeRatedRiderCalc},
        {QStringLiteral("ZYFY"), AgeRatedRiderCalc},
        {QStringLiteral("FSSYL"), AgeRatedRiderCalc},
        {QStringLiteral("FZYYL"), AgeRatedRiderCalc},
        {QStringLiteral("SARSA"), LevelPremiumRiderCalc},
        {QStringLiteral("SARSB"), LevelPremiumRiderCalc},
        {QStringLiteral("SHJX"), LevelPremiumRiderCalc},
        {QStringLiteral("FYWYL"), LevelPremiumRiderCalc},
        {QStringLiteral("FPHI"), LevelPremiumRiderCalc},
        {QStringLiteral("FYYJ"), LevelPremiumRiderCalc},
        {QStringLiteral("YW9907"), AccidentRiderCalc},
        {QStringLiteral("SYK"), AccidentRiderCalc},
        {QStringLiteral("RYK"), AccidentRiderCalc},
        {QStringLiteral("FTYWSH"), AccidentRiderCalc},
    };
    return table;
}

} // namespace ance
