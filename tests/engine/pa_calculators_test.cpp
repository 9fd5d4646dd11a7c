// Ping An calculators on hand-made rate rows.
#include "EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace ance::test {
namespace {

// A long-form cash-value table: key columns, then Year, then the rate columns.
void longForm(RateBook& book, const QString& table, const QStringList& keys, const QVector<int>& keyValues,
              const QMap<int, double>& rateByYear, const QStringList& rateColumns = {"MaleRate", "FemaleRate"})
{
    // The table is created on the first call and later calls only add rows, so a test can load
    // several key sets; they must all use the same keys and rate columns.
    if (!Db(book.path()).tableExists(table)) {
        QStringList columns;
        for (const QString& k : keys)
            columns << QStringLiteral("\"%1\" INTEGER").arg(k);
        columns << QStringLiteral("\"Year\" INTEGER");
        for (const QString& r : rateColumns)
            columns << QStringLiteral("\"%1\" REAL").arg(r);
        book.exec(QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(table, columns.join(u',')));
    }
    for (auto it = rateByYear.begin(); it != rateByYear.end(); ++it) {
        QVariantList values;
        QStringList marks;
        for (int v : keyValues)
            values << v;
        values << it.key();
        for (int r = 0; r < rateColumns.size(); ++r)
            values << it.value() * (r + 1); // the second rate column (women) is twice the first
        for (int i = 1; i <= values.size(); ++i)
            marks << QStringLiteral("?%1").arg(i);
        // No column list is given, so the values have to follow the order of creation: keys, Year,
        // then rates.
        book.exec(QStringLiteral("INSERT INTO \"%1\" VALUES (%2)").arg(table, marks.join(u',')), values);
    }
}

QMap<int, double> years(int first, int last, double step)
{
    // Rates rise with the year, which lets an expected value tell which row was read: years(1, 9,
    // 10) gives 10, 20, up to 90.
    QMap<int, double> rates;
    for (int y = first; y <= last; ++y)
        rates.insert(y, step * y);
    return rates;
}

// A paid-up row worth 1 at every attained age.
void flatPaidUp(RateBook& book, const QString& key)
{
    // A flat row satisfies products that go on to read paid-up values after the payment term,
    // without bearing on the first-year figures under test.
    QMap<int, double> byAge;
    for (int a = 1; a <= 105; ++a)
        byAge.insert(a, 1);
    book.paidUp(key, byAge);
}

Illustrated illustratePa(const LoadedPlan& plan, ProductDb& db, int model = 1)
{
    return illustrate(plan, db, model, IllustratePa);
}

// The maturity per unit of FKXG / FNGA: table Px_<code>, column BaoE + payment link, by age.
void maturityPerUnit(RateBook& book, const QString& table, const QString& link, int age, double perUnit)
{
    // The payment link is part of the column name, so a table made here serves one link only; a
    // second call adds another age.
    if (!Db(book.path()).tableExists(table))
        book.exec(QStringLiteral("CREATE TABLE \"%1\" (\"Age\" INTEGER, \"BaoE%2\" INTEGER)").arg(table, link));
    book.exec(QStringLiteral("INSERT INTO \"%1\" (\"Age\", \"BaoE%2\") VALUES (?1, ?2)").arg(table, link), {age, perUnit});
}

std::string joinedProblems(const Illustrated& r)
{
    return r.problems.join(u'\n').toStdString();
}

TEST(PaUnitLinked, SjlcAllocatesFromYearTwoAndShowsTheAccountAsCashValueFromYearTen)
{
    RateBook book;
    PlanBuilder b;
    const int me = b.person(QStringLiteral("张三"), 30);
    b.policy(me, QStringLiteral("SJLC"), 12, 12, 2, 50000, 2 * 1200 + 60);
    const Illustrated r = illustratePa(b.plan, book.db());
    ASSERT_TRUE(r.problems.isEmpty()) << joinedProblems(r);

    ASSERT_EQ(r.tables.basic.yearCount(), 12);
    // The survival benefit falls due once, in the last insured year: 1880 per unit × 2 = 3760.
    EXPECT_EQ(r.basic(12, basic::survivalBenefit), 1880 * 2);
    EXPECT_EQ(r.basic(11, basic::survivalBenefit), 0);
    EXPECT_EQ(r.basic(5, basic::cover(me)), 100000);
    EXPECT_EQ(r.basic(12, basic::cumPremium), 12 * 2460);

    const BenefitTable& u = r.tables.unitLinked;
    // The unit-linked table goes on for five years after the 12 insured ones.
    ASSERT_EQ(u.yearCount(), 17);
    EXPECT_EQ(u.at(1, unitLinked::accountHigh), 0);
    EXPECT_EQ(u.at(1, unitLinked::cashValueHigh), 0);
    // Year 2: 0.95 × round(240 × BF), the cash value 93 % of it.
    EXPECT_EQ(u.at(2, unitLinked::accountHigh), 456);
    EXPECT_NEAR(u.at(2, unitLinked::cashValueHigh), 456 * 0.93, 1e-3);
    // The scenarios still agree in year 2, because the first investment has not yet earned a
    // return.
    EXPECT_EQ(u.at(2, unitLinked::accountLow), 456);
    // The accounts grow by the scenario returns (model 1: 1.03 / 1.05 / 1.07) with the
    // invested round(0.95 × round(1056 × BF)) = 2006 from year 3 while premiums are paid.
    const double returns[] = {1.03, 1.05, 1.07};
    const int accounts[] = {unitLinked::accountLow, unitLinked::accountMid, unitLinked::accountHigh};
    const int cashValues[] = {unitLinked::cashValueLow, unitLinked::cashValueMid, unitLinked::cashValueHigh};
    for (int k = 0; k < 3; ++k) {
        float account = 456;
        for (int y = 3; y <= 17; ++y) {
            // Growth comes before the new money, so a payment earns nothing in its own year. High
            // scenario, year 3: 456 × 1.07 + 2006 = 2493.92. After year 12 only growth is left.
            account = account * float(returns[k]) + (y <= 12 ? 2006.0f : 0.0f);
            EXPECT_NEAR(u.at(y, accounts[k]), account, account * 1e-6) << "year " << y << " scenario " << k;
            // The share paid out rises a point a year, from 93 % in year 2 to 100 % in year 9,
            // where the two branches meet. High scenario, year 3: 2493.92 × 0.94 = 2344.28.
            const double cash = y <= 9 ? account * (y + 91) / 100.0 : account;
            EXPECT_NEAR(u.at(y, cashValues[k]), cash, cash * 1e-6) << "year " << y << " scenario " << k;
        }
    }
    EXPECT_EQ(u.at(10, unitLinked::cashValueMid), u.at(10, unitLinked::accountMid));
    EXPECT_EQ(u.at(17, unitLinked::cumPremium), 12 * 2460);
}

TEST(PaUnitLinked, FsjlcFollowsTheMainTermsWithFiveExtraYears)
{
    struct Case {
        const char* link;
        int mainPay;
        double premium;
        QVector<double> cumPremium;  // years 1, 2, mainPay, mainInsure + 5
        // Index 6 jumps to year 16; the years between are worked out in the replay loop.
        QVector<double> allocations; // years 1..6, 16
    };
    const Case cases[] = {
        // Single premium: the premium in every row, allocated once.
        {"01", 20, 10000, {10000, 10000, 10000, 10000}, {9500, 0, 0, 0, 0, 0, 0}},
        // Regular, paid 20 years: (y + 94) % of the premium in years 1..5, then all of it,
        // 101 % from year 16.
        {"02", 20, 1000, {1000, 2000, 20000, 20000}, {950, 960, 970, 980, 990, 1000, 1010}},
        // Paid 10 years: nothing after the tenth.
        {"02", 10, 1000, {1000, 2000, 10000, 10000}, {950, 960, 970, 980, 990, 1000, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.link) + " pay " + std::to_string(c.mainPay));
        RateBook book;
        PlanBuilder b;
        const int me = b.person(QStringLiteral("张三"), 30);
        // The main policy fixes the length of the rider's table: 25 insured years plus 5 make 30,
        // whatever the payment term.
        const int main = b.policy(me, QStringLiteral("SJLC"), c.mainPay, 25, 1, 50000, 1260);
        RiderSlot& rider = b.rider(main, QStringLiteral("FSJLC"), 1, 1000, float(c.premium));
        // The link decides between a single premium (01) and a regular one (02).
        rider.optionLink = QString::fromLatin1(c.link);
        const Illustrated r = illustratePa(b.plan, book.db());
        ASSERT_TRUE(r.problems.isEmpty()) << joinedProblems(r);
        // The rider's own rows, without the main policy's.
        PlanBuilder alone = b;
        // With a count of 0 the rider slot is ignored. Product tables are summed, so subtracting
        // this run from the full one leaves the rider's own figures.
        alone.plan.policies[main].riderCount = 0;
        const Illustrated m = illustratePa(alone.plan, book.db());
        const BenefitTable& u = r.tables.unitLinked;
        ASSERT_EQ(u.yearCount(), 30);
        const int rows[] = {1, 2, c.mainPay, 30};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(u.at(rows[i], unitLinked::cumPremium) - m.tables.unitLinked.at(rows[i], unitLinked::cumPremium),
                      c.cumPremium[i])
                << "row " << rows[i];
        EXPECT_EQ(r.basic(25, basic::cumPremium) - m.basic(25, basic::cumPremium), c.cumPremium[3]);
        // Replay the accounts of the high scenario from the allocations.
        float account = 0;
        for (int y = 1; y <= 16; ++y) {
            const int slot = y <= 6 ? y - 1 : 6;
            const bool single = QString::fromLatin1(c.link) == u"01";
            // Years 7 to 15 have no entry of their own: a regular premium counts in full while the
            // main policy is being paid, a single one adds nothing. Paid 10 years, that is 1000 in
            // year 10 and 0 in year 11.
            const double allocated =
                y <= 6 || y == 16 ? c.allocations[slot] : (!single && y <= c.mainPay ? c.premium : 0);
            // 95 % of the allocation is invested, rounded to whole yuan with halves to even: 0.95
            // × 950 = 902.5 becomes 902.
            account = account * 1.07f + float(std::nearbyint(0.95 * allocated));
            const double own = u.at(y, unitLinked::accountHigh) - m.tables.unitLinked.at(y, unitLinked::accountHigh);
            // The difference of two single-precision results carries the error of both, so a small
            // absolute margin is added to the relative one.
            EXPECT_NEAR(own, account, std::abs(account) * 1e-5 + 0.05) << "year " << y;
        }
    }
}

TEST(PaParticipating, HnglEnteringAtThirtyOneReadsPaidUpPhaseOne)
{
    RateBook book;
    longForm(book, QStringLiteral("XJ_HNGL"), {"PayTime", "Age"}, {10, 31}, years(1, 9, 10));
    // The age 30 rows are there for the second half of the test: with them present, the paid-up
    // row is the only thing that entry age lacks.
    longForm(book, QStringLiteral("XJ_HNGL"), {"PayTime", "Age"}, {10, 30}, years(1, 9, 10));
    // Attained ages 41 and 60 get values of their own, marking years 10 and 29 of an entry at 31;
    // the ages between share 510.
    QMap<int, double> paidUp;
    for (int a = 41; a <= 60; ++a)
        paidUp.insert(a, a == 41 ? 500 : a == 60 ? 700 : 510);
    book.paidUp(QStringLiteral("HNGL1_M"), paidUp);
    PlanBuilder b;
    const int me = b.person(QStringLiteral("张三"), 31);
    b.policy(me, QStringLiteral("HNGL"), 10, 29, 3, 1000, 800);
    const Illustrated r = illustratePa(b.plan, book.db());
    ASSERT_TRUE(r.problems.isEmpty()) << joinedProblems(r);
    EXPECT_EQ(r.basic(9, basic::cashValue), 270);   // long form 90 × 3
    // Year 10 is attained age 31 + 10 = 41, where the paid-up row takes over from the long form:
    // 500 × 3.
    EXPECT_EQ(r.basic(10, basic::cashValue), 1500); // paid-up at 41
    EXPECT_EQ(r.basic(29, basic::cashValue), 2100);
    for (int y = 1; y <= 9; ++y)
        EXPECT_EQ(r.basic(y, basic::survivalBenefit), y % 3 == 0 ? 240 : 0) << "year " << y;
    EXPECT_EQ(r.basic(5, basic::cover(me)), 3000);
    ASSERT_EQ(r.tables.dividend.yearCount(), 29);
    EXPECT_EQ(r.div(10, dividend::cashValue), 1500);
    // The high dividend is 7 % of the year's cash value here: 1500 × 0.07 = 105.
    EXPECT_NEAR(r.div(10, dividend::dividendHigh), 1500 * 0.07, 1e-3);
    EXPECT_EQ(r.div(29, dividend::cumPremium), 8000);

    // Entering at 30 the same policy looks for the paid-up phase 0, which this book lacks.
    PlanBuilder other;
    other.policy(other.person(QStringLiteral("李四"), 30), QStringLiteral("HNGL"), 10, 29, 3, 1000, 800);
    const Illustrated missing = illustratePa(other.plan, book.db());
    // The failing policy leaves a single message naming both product and missing key, and no rows
    // at all, not even for the years the long form could fill.
    ASSERT_EQ(missing.problems.size(), 1);
    EXPECT_TRUE(missing.problems[0].contains(QStringLiteral("(HNGL)"))) << joinedProblems(missing);
    EXPECT_TRUE(missing.problems[0].contains(QStringLiteral("HNGL0_M"))) << joinedProblems(missing);
    EXPECT_TRUE(missing.tables.basic.isEmpty());
}

TEST(PaParticipating, SjtxCoversBothLivesFromTheJointAge)
{
    RateBook book;
    // Insured 40, holder 36, stored shift 3: joint age 39, table length 105 − 39.
    longForm(book, QStringLiteral("XJ_SJTX"), {"PayTime", "Age"}, {20, 39}, years(1, 19, 5), {"Rate"});
    // The value carries the age in it, so the expected figure shows which attained age was read.
    QMap<int, double> paidUp;
    for (int a = 40; a <= 105; ++a)
        paidUp.insert(a, 1000 + a);
    book.paidUp(QStringLiteral("SJTX"), paidUp);
    PlanBuilder b;
    const int insured = b.person(QStringLiteral("张三"), 40);
    const int holder = b.person(QStringLiteral("李四"), 36, false);
    PolicySlot& p = b.at(b.policy(insured, QStringLiteral("SJTX"), 20, 65, 2, 10000, 3000));
    // person() returns a position in the family, while the slot wants the id.
    p.holderId = b.plan.persons[holder].id;
    p.extraOption = QStringLiteral("3");
    const Illustrated r = illustratePa(b.plan, book.db());
    ASSERT_TRUE(r.problems.isEmpty()) << joinedProblems(r);
    // The length comes from the joint age, 105 − 39 = 66, and not from the 65 years stored in the
    // policy.
    ASSERT_EQ(r.tables.basic.yearCount(), 66);
    for (int y : {1, 20, 66}) {
        EXPECT_EQ(r.basic(y, basic::cover(insured)), 20000) << "year " << y;
        EXPECT_EQ(r.basic(y, basic::cover(holder)), 20000) << "year " << y;
    }
    EXPECT_EQ(r.basic(19, basic::cashValue), 190);            // rate 95 × 2
    // Year 20 is the first after the long form's 19 years and reads the paid-up row at 20 + 39 =
    // 59: 1059 × 2 = 2118.
    EXPECT_EQ(r.basic(20, basic::cashValue), (1000 + 59) * 2); // paid-up at y + J
    EXPECT_EQ(r.tables.dividend.yearCount(), 66);
}

TEST(PaParticipating, HngxChoosesItsTableByTermAndEndAge)
{
    struct Case {
        const char* what;
        int pay, insure;
        const char* table;
        // The key column is called PayTime, yet it holds the insured term or the end age: a single
        // premium for 10 years is looked up under 10, not 1.
        int payKey, ageKey, firstYear;
    };
    // A single premium selects the _AAA tables. Age 30 plus 25 years ends at 55 and selects the TO
    // form, keyed by 55. Its single-premium table has age key 0 and runs by attained age, so the
    // first policy year is row 31.
    const Case cases[] = {
        {"regular, term", 10, 10, "XJ_HNGX", 10, 30, 1},
        {"single, term", 1, 10, "XJ_HNGX_AAA", 10, 30, 1},
        {"regular, to 55", 25, 25, "XJ_HNGXTO", 55, 30, 1},
        {"single, to 55", 1, 25, "XJ_HNGXTO_AAA", 55, 0, 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RateBook book;
        // Only the expected table is created, so a wrong choice ends in a problem instead of a
        // plausible figure.
        longForm(book, QString::fromLatin1(c.table), {"PayTime", "Age"}, {c.payKey, c.ageKey},
                 years(c.firstYear, c.firstYear + c.insure - 1, 4));
        PlanBuilder b;
        const int me = b.person(QStringLiteral("张三"), 30, false);
        b.policy(me, QStringLiteral("HNGX"), c.pay, c.insure, 2, 1000, 900);
        const Illustrated r = illustratePa(b.plan, book.db());
        ASSERT_TRUE(r.problems.isEmpty()) << joinedProblems(r);
        // The women's column holds twice the rate: 2 × 4 × year × BF 2.
        EXPECT_EQ(r.basic(1, basic::cashValue), 16 * c.firstYear);
        // The sum assured, 1000 × 2, is paid at the end of the term and not a year earlier.
        EXPECT_EQ(r.basic(c.insure, basic::survivalBenefit), 2000);
        EXPECT_EQ(r.basic(c.insure - 1, basic::survivalBenefit), 0);
        EXPECT_EQ(r.tables.dividend.yearCount(), c.insure);
    }
}

TEST(PaBasic, CqylPensionStartsAtTheLastPremiumAndGrowsEveryTenthYear)
{
    RateBook book;
    book.byYear(QStringLiteral("XJ_CQYL_10_Male"), 50, QVector<double>(55, 1.0));
    PlanBuilder b;
    const int me = b.person(QStringLiteral("张三"), 50);
    b.at(b.policy(me, QStringLiteral("CQYL"), 10, 55, 10, 1000, 1000)).optionLink = QStringLiteral("10");
    const Illustrated r = illustratePa(b.plan, book.db());
    ASSERT_TRUE(r.problems.isEmpty()) << joinedProblems(r);
    for (int y = 1; y <= 9; ++y)
        EXPECT_EQ(r.basic(y, basic::survivalBenefit), 0) << "year " << y;
    // The pension begins in the last payment year, not after it, and the first step up falls ten
    // years later, in year 20: 1000, 1500, 2000, half of the first amount added each time.
    for (int y = 10; y <= 19; ++y)
        EXPECT_EQ(r.basic(y, basic::survivalBenefit), 1000) << "year " << y;
    EXPECT_EQ(r.basic(20, basic::survivalBenefit), 1500);
    EXPECT_EQ(r.basic(30, basic::survivalBenefit), 2000);
    EXPECT_DOUBLE_EQ(r.basic(10, basic::cover(me)), 11000);
    EXPECT_DOUBLE_EQ(r.basic(11, basic::cover(me)), 10000);
}

// Each product reads the table its rule names; with only that row in the book it fills its
// table without a problem and shows the expected first cash value.
TEST(PaBasic, EachProductReadsItsOwnTable)
{
    struct Case {
        const char* what;
        const char* code;
        int age;
        bool male;
        int pay, insure;
        const char* link;
        // A second link, used by XFDQ alone, whose table name holds both: 20 and 10.
        const char* optionalLink;
        std::function<void(RateBook&)> rows;
        double firstCashValue; // base value 2
        double firstCover;     // sum assured 2000, premium 100
    };
    const auto byYear = [](const char* table, int age) {
        // The returned lambda outlives this call, so it copies the table name and age. Eighty
        // equal rates of 7 with base 2 give 14 in the first year.
        return [=](RateBook& book) { book.byYear(QString::fromLatin1(table), age, QVector<double>(80, 7.0)); };
    };
    const auto byAge = [](const char* table, int age) {
        return [=](RateBook& book) {
            QVector<double> row(105, 0.0);
            // Index 30 is the 31st column, so an entry at 30 reads it in year 1: 9 × 2 = 18. The
            // other ages hold 0, which exposes a shift by one.
            row[age] = 9; // attained age + 1 (the first year)
            book.byYear(QString::fromLatin1(table), age, row);
        };
    };
    const auto withPaidUp = [](std::function<void(RateBook&)> rows, const char* key) {
        return [=](RateBook& book) {
            rows(book);
            flatPaidUp(book, QString::fromLatin1(key));
        };
    };
    // The covers follow different rules: 2000 is the sum assured, 2100 adds the first premium, 100
    // is that premium alone, and 14 equals the first cash value. Women's long-form rates use a
    // step of 3.5, since the second column doubles it: 3.5 × 2 × 2 = 14. KNGS reads a KNGU table,
    // and CGQS and KGNX both read XJ_FHZJ.
    const Case cases[] = {
        {"XFDQ", "XFDQ", 30, true, 10, 20, "20", "10", byYear("XJ_XFDQ20_10_Male", 30), 14, 2000},
        {"YLLQ grows before paying", "YLLQ", 30, false, 10, 20, "10", "", byYear("XJ_YLLQ_Female_10", 30), 14, 2100},
        {"WNSH", "WNSH", 30, false, 10, 20, "10", "", byYear("XJ_WNSH10_F", 30), 14, 110},
        {"QFBB", "QFBB", 30, true, 10, 20, "10", "", byYear("XJ_QFBB_Male_10", 30), 14, 2100},
        {"FNGA by the term in years", "FNGA", 30, true, 5, 30, "05", "",
         [=](RateBook& book) {
             // The cash-value rows alone are not enough: this product also looks up its maturity,
             // and a missing row there is reported.
             byYear("XJ_FNGA_5_M", 30)(book);
             maturityPerUnit(book, QStringLiteral("Px_FNGA"), QStringLiteral("05"), 30, 9000);
         }, 14, 100},
        {"KNGS on a woman", "KNGS", 30, false, 30, 75, "30", "", withPaidUp(byYear("XJ_KNGU_30", 30), "NVZJ_F"), 14, 2000},
        {"KNGU to 60", "KNGU", 45, false, 15, 60, "60", "", withPaidUp(byYear("XJ_KNGU_60", 45), "NVZJ_F"), 14, 2000},
        {"XNGF to 105", "XNGF", 30, true, 75, 75, "105", "", withPaidUp(byYear("XJ_XNGF_Male_105", 30), "XNGF_M"), 14, 2000},
        {"XNGF long form", "XNGF", 30, false, 20, 75, "20", "",
         withPaidUp([](RateBook& book) { longForm(book, "XJ_XNGF", {"PayTime", "Age"}, {20, 30}, years(1, 19, 3.5)); }, "XNGF_F"), 14, 2000},
        {"HNGS", "HNGS", 30, true, 20, 75, "20", "",
         withPaidUp([](RateBook& book) { longForm(book, "XJ_HNGS", {"PayTime", "Age"}, {20, 30}, years(1, 19, 7)); }, "HNGS_M"), 14, 2000},
        {"SJCH without a term key", "SJCH", 5, false, 10, 50, "10", "",
         withPaidUp([](RateBook& book) { longForm(book, "XJ_SJCH", {"Age"}, {5}, years(1, 9, 3.5)); }, "SJCH_F"), 14, 14},
        {"CGQS to 70", "CGQS", 45, true, 25, 60, "70", "",
         withPaidUp([](RateBook& book) { longForm(book, "XJ_FHZJ", {"PayTime", "Age"}, {70, 45}, years(1, 24, 7)); }, "FHZJ_M"), 14, 2000},
        {"KGNX 20 years", "KGNX", 45, true, 20, 60, "20", "",
         withPaidUp([](RateBook& book) { longForm(book, "XJ_FHZJ", {"PayTime", "Age"}, {20, 45}, years(1, 19, 7)); }, "FHZJ_M"), 14, 2000},
        {"FSLQ single", "FSLQ", 30, true, 1, 20, "D20", "",
         [](RateBook& book) { longForm(book, "XJ_FSLQ_AAA", {"InsurTime", "Age"}, {20, 30}, years(1, 20, 7)); }, 14, 2000},
        {"DNGQ regular", "DNGQ", 30, true, 20, 20, "20", "",
         [](RateBook& book) { longForm(book, "XJ_DNGQ", {"InsurTime", "Age"}, {20, 30}, years(1, 20, 7)); }, 14, 2000},
        {"SJXG by attained age", "SJXG", 30, true, 10, 20, "10", "", byAge("XJ_SJXG_10", 30), 18, 2000},
        {"FGZH by year", "FGZH", 5, true, 5, 12, "05", "", byYear("XJ_FGZH_05", 5), 14, 14},
        {"FDAX single from the paid-up row", "FDAX", 5, true, 1, 16, "01", "",
         [](RateBook& book) {
             // One paid-up row by age serves a single premium from year 1, so no cash-value table
             // is created.
             QMap<int, double> byAge;
             for (int a = 1; a <= 105; ++a)
                 byAge.insert(a, 7);
             book.paidUp("FDAX", byAge);
         }, 14, 14},
        {"FMZJ without cash values", "FMZJ", 30, true, 10, 20, "10", "", [](RateBook&) {}, 0, 2000},
        {"FKXG by the term and sex", "FKXG", 30, true, 10, 10, "10", "",
         [=](RateBook& book) {
             byYear("XJ_FKXG_10_M", 30)(book);
             maturityPerUnit(book, QStringLiteral("Px_FKXG"), QStringLiteral("10"), 30, 10680);
         }, 14, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RateBook book;
        c.rows(book);
        PlanBuilder b;
        const int me = b.person(QStringLiteral("张三"), c.age, c.male);
        PolicySlot& p = b.at(b.policy(me, QString::fromLatin1(c.code), c.pay, c.insure, 2, 1000, 100));
        p.optionLink = QString::fromLatin1(c.link);
        p.optionalLink = QString::fromLatin1(c.optionalLink);
        const Illustrated r = illustratePa(b.plan, book.db());
        ASSERT_TRUE(r.problems.isEmpty()) << joinedProblems(r);
        ASSERT_EQ(r.tables.basic.yearCount(), c.insure);
        EXPECT_EQ(r.basic(1, basic::cashValue), c.firstCashValue);
        EXPECT_DOUBLE_EQ(r.basic(1, basic::cover(me)), c.firstCover);
    }
}

// FKXG and FNGA pay what the premium buys at the end of their cover (the book's amount per unit
// for the entry age and payment), return the premiums paid on death, and show no cash value
// beside the maturity; an age the maturity table lacks is a gap in the book, not a nil benefit.
TEST(PaRiders, PremiumReturnRidersPayTheirMaturityPerUnit)
{
    const struct {
        const char* code;
        const char* xj;
        const char* link;
        int pay, insure;
        double perUnit;
    } cases[] = {{"FKXG", "XJ_FKXG_20_F", "20", 20, 20, 22523}, {"FNGA", "XJ_FNGA_10_F", "10", 10, 25, 14250}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        RateBook book;
        // Rate 100 in year 1, 200 in year 2 and so on; with base 3 the cash value is 300 × y.
        QVector<double> values = linear(c.insure, 100);
        values.back() = 0; // the maturity ends the contract
        book.byYear(QString::fromLatin1(c.xj), 35, values);
        maturityPerUnit(book, QStringLiteral("Px_") + QString::fromLatin1(c.code), QString::fromLatin1(c.link), 35, c.perUnit);
        PlanBuilder b;
        const int me = b.person(QStringLiteral("李四"), 35, false);
        // FMZJ shows no cash value and a flat cover of 1000, so what remains after taking off 1000
        // belongs to the rider.
        const int main = b.policy(me, QStringLiteral("FMZJ"), c.insure, c.insure, 1, 1000, 10);
        RiderSlot& r = b.rider(main, QString::fromLatin1(c.code), 3, 1000, 3000);
        r.payYears = c.pay;
        r.insureYears = c.insure;
        r.optionLink = QString::fromLatin1(c.link);
        const Illustrated shown = illustratePa(b.plan, book.db());
        ASSERT_TRUE(shown.problems.isEmpty()) << joinedProblems(shown);
        for (int y = 1; y < c.insure; ++y) {
            EXPECT_EQ(shown.basic(y, basic::survivalBenefit), 0) << y;
            EXPECT_EQ(shown.basic(y, basic::cashValue), 300 * y) << y;
        }
        EXPECT_EQ(shown.basic(c.insure, basic::survivalBenefit), 3 * c.perUnit);
        EXPECT_EQ(shown.basic(c.insure, basic::cashValue), 0);
        EXPECT_EQ(shown.basic(1, basic::cover(me)) - 1000, 3000);
        // Cover on death is the premiums paid so far: 3000 in year 1, and for FKXG 60000 after 20
        // payments.
        EXPECT_EQ(shown.basic(c.pay, basic::cover(me)) - 1000, 3000.0 * c.pay);

        RateBook without;
        without.byYear(QString::fromLatin1(c.xj), 35, values);
        // The table exists but holds only age 36, so the lookup misses on the row, and the message
        // has to name the age asked for.
        maturityPerUnit(without, QStringLiteral("Px_") + QString::fromLatin1(c.code), QString::fromLatin1(c.link), 36, c.perUnit);
        const Illustrated gap = illustratePa(b.plan, without.db());
        ASSERT_EQ(gap.problems.size(), 1);
        EXPECT_TRUE(gap.problems[0].contains(QStringLiteral("Px_") + QString::fromLatin1(c.code))) << joinedProblems(gap);
        EXPECT_TRUE(gap.problems[0].contains(QStringLiteral("Age=35"))) << joinedProblems(gap);
    }
}

TEST(PaBasic, MissingYearsOfTheCoverKeyedFormsReadZeroOthersAreReported)
{
    RateBook book;
    QMap<int, double> gappy = years(1, 20, 7);
    // The same gap goes into both tables, one keyed by InsurTime and one by PayTime, so the two
    // outcomes can be compared.
    gappy.remove(5);
    longForm(book, QStringLiteral("XJ_FSLQ"), {"InsurTime", "Age"}, {20, 30}, gappy);
    longForm(book, QStringLiteral("XJ_HNGS"), {"PayTime", "Age"}, {20, 30}, gappy);
    // Age 50 is year 20 for an entry at 30, where HNGS leaves the long form for the paid-up row.
    book.paidUp(QStringLiteral("HNGS_M"), {{50, 1}});

    PlanBuilder fslq;
    fslq.policy(fslq.person(QStringLiteral("张三"), 30), QStringLiteral("FSLQ"), 20, 20, 1, 1000, 100);
    const Illustrated a = illustratePa(fslq.plan, book.db());
    ASSERT_TRUE(a.problems.isEmpty()) << joinedProblems(a);
    EXPECT_EQ(a.basic(4, basic::cashValue), 28);
    // The gap is read as zero; the years around it keep their values, such as 4 × 7 = 28.
    EXPECT_EQ(a.basic(5, basic::cashValue), 0);
    EXPECT_EQ(a.basic(20, basic::survivalBenefit), 1000);

    PlanBuilder hngs;
    hngs.policy(hngs.person(QStringLiteral("张三"), 30), QStringLiteral("HNGS"), 20, 75, 1, 1000, 100);
    const Illustrated b = illustratePa(hngs.plan, book.db());
    ASSERT_EQ(b.problems.size(), 1);
    EXPECT_TRUE(b.problems[0].contains(QStringLiteral("XJ_HNGS"))) << joinedProblems(b);
    EXPECT_TRUE(b.problems[0].contains(QStringLiteral("Year=5"))) << joinedProblems(b);
    // A gap in this form costs the whole policy its rows, including the years that do have rates.
    EXPECT_TRUE(b.tables.basic.isEmpty());
}

TEST(PaDispatch, FreeServicesAddNothingUnknownCodesAreReported)
{
    RateBook book;
    PlanBuilder b;
    const int me = b.person(QStringLiteral("张三"), 30);
    const int main = b.policy(me, QStringLiteral("FMZJ"), 10, 10, 1, 1000, 100);
    b.rider(main, QStringLiteral("FFDA"), 1, 1000, 0);
    b.rider(main, QStringLiteral("QXLQ"), 1, 1000, 50);
    const Illustrated r = illustratePa(b.plan, book.db());
    ASSERT_EQ(r.problems.size(), 1);
    EXPECT_TRUE(r.problems[0].contains(QStringLiteral("QXLQ"))) << joinedProblems(r);
    // Only the main policy counts, 10 × 100; the 50 of the unknown rider is left out, and its
    // message does not stop the others.
    EXPECT_EQ(r.basic(10, basic::cumPremium), 1000);
}

TEST(PaRiders, SpouseAccidentRiderCoversTheSpouse)
{
    RateBook book;
    PlanBuilder b;
    const int me = b.person(QStringLiteral("张三"), 30);
    const int spouse = b.person(QStringLiteral("李四"), 28, false);
    const int main = b.policy(me, QStringLiteral("FMZJ"), 20, 20, 1, 1000, 100);
    for (const char* code : {"YWSP", "FPYW"}) {
        RiderSlot& r = b.rider(main, QString::fromLatin1(code), 1, 10000, 20);
        // The covered person is given by id, written as text.
        r.extraOption = QString::number(b.plan.persons[spouse].id);
    }
    const Illustrated r = illustratePa(b.plan, book.db());
    ASSERT_TRUE(r.problems.isEmpty()) << joinedProblems(r);
    // Two riders of 10000 each add up in the spouse's column; the insured keeps only the main
    // policy's 1000.
    EXPECT_EQ(r.basic(1, basic::cover(spouse)), 20000);
    EXPECT_EQ(r.basic(1, basic::cover(me)), 1000);
    EXPECT_EQ(r.tables.basic.yearCount(), 20);
}

} // namespace
} // namespace ance::test
