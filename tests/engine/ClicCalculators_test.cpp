// China Life calculators and the shared calculators on hand-made rate rows.
#include "EngineFixture.h"

#include "engine/SharedCalculators.h"
#include "engine/SharedRules.h"

#include <gtest/gtest.h>

namespace ance::test {
namespace {

// Entry age is 10, so policy year y ends at attained age 10 + y: year 5 is age 15, year 8 is 18
// and year 11 is 21. Both codes run on the same rates and differ in the amounts due at 15 to 17.
TEST(EducationBenefitCalc, PaysAtFifteenToTwentyOneAndCoversTheCashValue)
{
    RateBook book;
    // Each by-year row holds four values for a payment term of five years, because from year 5,
    // the last year of payment, the cash value comes from the paid-up row. If the switch came a
    // year later, the calculator would look for a fifth value that the row does not have.
    for (const QString& code : {QStringLiteral("ZNJA"), QStringLiteral("ZNJB")}) {
        book.byYear(QStringLiteral("XJ_") + code, 10, {10, 20, 30, 40});
        // The factor is 100 plus the attained age, so a lookup that is one year off changes the
        // cash value by 1 per unit, or 10 for the ten units here.
        book.paidUp(code, paidUpFrom(15, 21, 100));
    }
    for (const QString& code : {QStringLiteral("ZNJA"), QStringLiteral("ZNJB")}) {
        PlanBuilder b;
        const int child = b.person(QStringLiteral("小明"), 10);
        b.policy(child, code, 5, 11, 10, 1000, 500);
        const Illustrated r = illustrate(b.plan, book.db());
        SCOPED_TRACE(code.toStdString());
        ASSERT_TRUE(r.problems.isEmpty()) << r.problems.join(u'\n').toStdString();
        // The term of 11 years takes the child from 10 to 21. Asserting it first keeps the loop
        // below from asking for years the table does not hold.
        ASSERT_EQ(r.tables.basic.yearCount(), 11);
        // This is the one amount that separates the codes: ZNJA pays 1000 a year at 15, 16 and 17,
        // and ZNJB pays nothing before 18.
        const double highSchool = code == QStringLiteral("ZNJA") ? 1000 : 0;
        // Index 0 is a filler, so that the index equals the policy year. Years 5 to 7 hold the
        // amounts at 15 to 17, and years 8 to 11 the 3000 a year at 18 to 21.
        const double expected[] = {0, 0, 0, 0, 0, highSchool, highSchool, highSchool, 3000, 3000, 3000, 3000};
        for (int y = 1; y <= 11; ++y)
            EXPECT_EQ(r.basic(y, basic::survivalBenefit), expected[y]) << "year " << y;
        EXPECT_EQ(r.basic(4, basic::cashValue), 400);           // by-year 40 × 10
        EXPECT_EQ(r.basic(5, basic::cashValue), (100 + 15) * 10); // paid-up at age 15
        // In the last year the cover equals the paid-up cash value: factor 121 at age 21, times
        // ten units, is 1210.
        EXPECT_EQ(r.basic(11, basic::cover(child)), (100 + 21) * 10);
        // Five premiums of 500 make 2500, and the total stays there through the six years after
        // the payment term.
        EXPECT_EQ(r.basic(11, basic::cumPremium), 2500);
    }
}

// Two units of 1000 give a base amount of 2000. With 20 yearly premiums the cover grows by 5 % of
// it a year, so year 20 stands at 1 + 19 × 0.05 = 1.95 times and the years after payment at twice
// the amount. Every third year pays 5 %, which is 100.
TEST(QXLQ, CoverGrowsDuringPaymentAndSurvivalEveryThirdYear)
{
    RateBook book;
    book.byYear(QStringLiteral("XJ_QXLQ_20"), 30, linear(30, 10));
    // The second plan below has a single premium and its option link is 01, which is the suffix of
    // the table it needs. Both plans share this book.
    book.byYear(QStringLiteral("XJ_QXLQ_01"), 30, linear(30, 10));
    PlanBuilder b;
    const int me = b.person(QStringLiteral("张三"), 30);
    // The option link forms the end of the rate table's name: 20 leads to XJ_QXLQ_20. It has to be
    // set before the plan is illustrated.
    b.at(b.policy(me, QStringLiteral("QXLQ"), 20, 30, 2, 1000, 1000)).optionLink = QStringLiteral("20");
    const Illustrated r = illustrate(b.plan, book.db());
    ASSERT_TRUE(r.problems.isEmpty()) << r.problems.join(u'\n').toStdString();
    const int cover = basic::cover(me);
    EXPECT_DOUBLE_EQ(r.basic(1, cover), 2000);
    EXPECT_DOUBLE_EQ(r.basic(20, cover), 1.95 * 2000);
    EXPECT_DOUBLE_EQ(r.basic(25, cover), 2 * 2000);
    for (int y = 1; y <= 9; ++y)
        EXPECT_EQ(r.basic(y, basic::survivalBenefit), y % 3 == 0 ? 100 : 0) << "year " << y;
    // The by-year factor is 10 × 5 = 50 per unit, and two units make 100.
    EXPECT_EQ(r.basic(5, basic::cashValue), 100);
    // Year 25 lies five years after the last payment, so the total is still 20 × 1000.
    EXPECT_EQ(r.basic(25, basic::cumPremium), 20000);

    PlanBuilder single;
    const int she = single.person(QStringLiteral("李四"), 30, false);
    // A payment term of one year is the special case here: the cover does not grow at all. The
    // years checked include the first, the second and the last, so growth that began after the
    // single payment would show up.
    single.at(single.policy(she, QStringLiteral("QXLQ"), 1, 30, 2, 1000, 15000)).optionLink = QStringLiteral("01");
    const Illustrated s = illustrate(single.plan, book.db());
    for (int y : {1, 2, 20, 30})
        EXPECT_DOUBLE_EQ(s.basic(y, basic::cover(she)), 2000) << "year " << y;
}

// One plan is illustrated under two dividend models, and each model has its own low, mid and high
// share of the cash value. The cumulative columns carry last year's total forward at 3 % and then
// add this year's dividend.
TEST(DividendRule, ShareOfTheCashValueAccumulatedAtInterestByModel)
{
    RateBook book;
    book.byYear(QStringLiteral("XJ_QXLQ_10"), 30, linear(20, 10));
    PlanBuilder b;
    const int me = b.person(QStringLiteral("张三"), 30);
    b.at(b.policy(me, QStringLiteral("QXLQ"), 10, 20, 2, 1000, 1000)).optionLink = QStringLiteral("10");
    // The rates are floats and so are the expected products. The results are cast to float before
    // the comparison, because a double result would differ from them in the last digits.
    const struct {
        int model;
        float low, mid, high;
    } cases[] = {{0, 0.01f, 0.02f, 0.04f}, {1, 0.03f, 0.05f, 0.07f}};
    for (const auto& c : cases) {
        const Illustrated r = illustrate(b.plan, book.db(), c.model);
        SCOPED_TRACE(c.model);
        ASSERT_EQ(r.tables.dividend.yearCount(), 20);
        // Cash values 20, 40, ... (10 × y × BF 2).
        EXPECT_EQ(r.div(2, dividend::cashValue), 40);
        // The dividend table keeps its own premium column: two years at 1000 each. Nothing in it
        // depends on the model.
        EXPECT_EQ(r.div(2, dividend::cumPremium), 2000);
        EXPECT_FLOAT_EQ(float(r.div(2, dividend::dividendHigh)), 40 * c.high);
        EXPECT_FLOAT_EQ(float(r.div(2, dividend::dividendMid)), 40 * c.mid);
        EXPECT_FLOAT_EQ(float(r.div(2, dividend::dividendLow)), 40 * c.low);
        // In year 1 the cash value is 20 and in year 2 it is 40. With the high share of model 1
        // this gives 1.4 × 1.03 + 2.8 = 4.242: the first dividend earns one year of interest and
        // the second none yet.
        EXPECT_FLOAT_EQ(float(r.div(2, dividend::cumDividendHigh)), 20 * c.high * 1.03f + 40 * c.high);
        EXPECT_FLOAT_EQ(float(r.div(2, dividend::cumDividendLow)), 20 * c.low * 1.03f + 40 * c.low);
    }
}

// A man of 30 with annuity start at 60 and a term of 50 years: year 30 is the first annuity year,
// and year 50 is age 80, when the policy ends.
TEST(HGSH, AnnuityFromTheStartAgeAndDoubleCoverAtEighty)
{
    RateBook book;
    // The table name puts the start age before the payment term and ends with the sex, while the
    // paid-up key leaves the payment term out. Nine values are enough for ten premiums, since year
    // 10 already reads the paid-up row.
    book.byYear(QStringLiteral("XJ_HGSH_60_10_M"), 30, linear(9, 5));
    book.paidUp(QStringLiteral("HGSH_60_M"), paidUpFrom(40, 80, 0));
    PlanBuilder b;
    const int me = b.person(QStringLiteral("张三"), 30);
    // The reference points into the plan itself, so the options set through it are part of what
    // illustrate receives. They must be complete before that call.
    PolicySlot& p = b.at(b.policy(me, QStringLiteral("HGSH"), 10, 50, 1, 1000, 800));
    p.optionLink = QStringLiteral("10");
    p.optionalLink = QStringLiteral("60");
    p.optionalTitle = QStringLiteral("60周岁领取");
    const Illustrated r = illustrate(b.plan, book.db());
    ASSERT_TRUE(r.problems.isEmpty()) << r.problems.join(u'\n').toStdString();
    // Years 1 to 29 are ages 31 to 59. A start that was one year early would pay in year 29.
    for (int y = 1; y <= 29; ++y)
        ASSERT_EQ(r.basic(y, basic::survivalBenefit), 0) << "year " << y;
    // The annuity is 5 % of the 1000 sum assured and is paid from age 60 up to age 79. At 80 the
    // year pays twice the sum assured instead, and the annuity of 50 is not added to it.
    EXPECT_DOUBLE_EQ(r.basic(30, basic::survivalBenefit), 50);
    EXPECT_DOUBLE_EQ(r.basic(49, basic::survivalBenefit), 50);
    EXPECT_DOUBLE_EQ(r.basic(50, basic::survivalBenefit), 2000);
    EXPECT_DOUBLE_EQ(r.basic(50, basic::cover(me)), 2000);
    // Years 9 and 10 lie on either side of the switch of rate source: 9 × 5 = 45 from the by-year
    // row, then factor 40 at attained age 40. The value may therefore drop from one year to the
    // next.
    EXPECT_EQ(r.basic(9, basic::cashValue), 45);  // by-year
    EXPECT_EQ(r.basic(10, basic::cashValue), 40); // paid-up at 40
    EXPECT_EQ(r.tables.dividend.yearCount(), 50);
}

// Two units at 1200 a year bring 2400 in year 1 and 24000 after ten years, although the premium
// entered is 200. The benefit amounts rest on 2 × 1500 = 3000 and grow by that amount with each
// policy year.
TEST(HGTA, MonthlyPaymentAddsTwelveHundredPerUnit)
{
    RateBook book;
    book.byYear(QStringLiteral("XJ_HGTA_12_10"), 30, linear(10, 100));
    PlanBuilder b;
    const int me = b.person(QStringLiteral("张三"), 30);
    PolicySlot& p = b.at(b.policy(me, QStringLiteral("HGTA"), 10, 10, 2, 1500, 200));
    p.optionLink = QStringLiteral("10");
    // The payment mode 12 is both a part of the table name XJ_HGTA_12_10 and the mark of monthly
    // payment.
    p.optionalLink = QStringLiteral("12");
    p.optionalTitle = QStringLiteral("月缴");
    const Illustrated r = illustrate(b.plan, book.db());
    ASSERT_TRUE(r.problems.isEmpty()) << r.problems.join(u'\n').toStdString();
    EXPECT_EQ(r.basic(1, basic::cumPremium), 2400);
    EXPECT_EQ(r.basic(10, basic::cumPremium), 24000);
    // Both tables must show the same premium total; a monthly premium handled in just one of them
    // would leave 2000 here.
    EXPECT_EQ(r.div(10, dividend::cumPremium), 24000);
    EXPECT_DOUBLE_EQ(r.basic(10, basic::survivalBenefit), 3000.0 * 10);
    // The cover in year y is y times 3000, so year 4 gives 12000. The survival benefit of year 10
    // follows the same product.
    EXPECT_DOUBLE_EQ(r.basic(4, basic::cover(me)), 3000.0 * 4);
}

// The child enters at 10, so year 12 is age 22. Option E pays the sum assured of 1000 in that year
// and nothing earlier, and the cover ends in the year of the payment.
TEST(JYHJ, MarriageOptionPaysOnlyAtTwentyTwo)
{
    RateBook book;
    book.byYear(QStringLiteral("XJ_JYHJ_05"), 10, linear(12, 10));
    PlanBuilder b;
    const int child = b.person(QStringLiteral("小明"), 10);
    PolicySlot& p = b.at(b.policy(child, QStringLiteral("JYHJ"), 5, 12, 1, 1000, 300));
    p.optionLink = QStringLiteral("05");
    p.optionalLink = QStringLiteral("E");
    const Illustrated r = illustrate(b.plan, book.db());
    ASSERT_TRUE(r.problems.isEmpty()) << r.problems.join(u'\n').toStdString();
    for (int y = 1; y <= 11; ++y) {
        EXPECT_EQ(r.basic(y, basic::survivalBenefit), 0) << "year " << y;
        // Until then the cover is twice the premiums paid so far. It rises by 600 a year while the
        // premium of 300 is paid and rests at 2 × 1500 = 3000 from year 5.
        EXPECT_EQ(r.basic(y, basic::cover(child)), 2 * r.basic(y, basic::cumPremium)) << "year " << y;
    }
    EXPECT_EQ(r.basic(11, basic::cover(child)), 3000);
    EXPECT_EQ(r.basic(12, basic::survivalBenefit), 1000);
    EXPECT_EQ(r.basic(12, basic::cover(child)), 0);
    EXPECT_EQ(r.basic(12, basic::cashValue), 120); // by-year for all years of a regular premium
}

// A payment term of ten years holds four premiums, in years 1, 4, 7 and 10. The total is therefore
// a staircase that ends at 20000, not ten times the premium.
TEST(HFXB, PremiumsFallDueEveryThirdYearInBothTables)
{
    RateBook book;
    book.byYear(QStringLiteral("XJ_HFXB"), 30, QVector<double>(12, 0.5));
    PlanBuilder b;
    const int me = b.person(QStringLiteral("张三"), 30);
    // The amount here is carried by 5000 units, and the sum assured per unit is -1. A benefit that
    // was multiplied by the sum assured would come out negative.
    PolicySlot& p = b.at(b.policy(me, QStringLiteral("HFXB"), 10, 12, 5000, -1, 5000));
    // This text is read as a number: the benefit at the end of the term is the units times it,
    // 5000 × 2.35 = 11750.
    p.extraOption = QStringLiteral("2.35");
    const Illustrated r = illustrate(b.plan, book.db());
    ASSERT_TRUE(r.problems.isEmpty()) << r.problems.join(u'\n').toStdString();
    // Index 0 is a filler, so the index is the policy year. Each step up marks a year in which a
    // premium falls due.
    const double expected[] = {0, 5000, 5000, 5000, 10000, 10000, 10000, 15000, 15000, 15000, 20000, 20000, 20000};
    for (int y = 1; y <= 12; ++y) {
        EXPECT_EQ(r.basic(y, basic::cumPremium), expected[y]) << "year " << y;
        EXPECT_EQ(r.div(y, dividend::cumPremium), expected[y]) << "year " << y;
    }
    EXPECT_DOUBLE_EQ(r.basic(12, basic::survivalBenefit), 5000 * 2.35);
    EXPECT_EQ(r.basic(3, basic::cashValue), 2500);
}

// With a single premium the paid-up row serves from year 1 onwards, so the book holds no by-year
// table. The child enters at 3, which makes year 1 age 4 and year 10 age 13.
TEST(JYHJ, SinglePremiumReadsThePaidUpRowAndOptionFWritesNoCover)
{
    RateBook book;
    book.paidUp(QStringLiteral("JYHJ"), paidUpFrom(1, 30, 0));
    PlanBuilder b;
    const int child = b.person(QStringLiteral("小明"), 3);
    PolicySlot& p = b.at(b.policy(child, QStringLiteral("JYHJ"), 1, 10, 1, 1000, 3000));
    p.optionLink = QStringLiteral("01");
    p.optionalLink = QStringLiteral("F");
    const Illustrated r = illustrate(b.plan, book.db());
    ASSERT_TRUE(r.problems.isEmpty()) << r.problems.join(u'\n').toStdString();
    EXPECT_EQ(r.basic(1, basic::cashValue), 4);  // paid-up factor at attained age 4
    EXPECT_EQ(r.basic(10, basic::cashValue), 13);
    for (int y = 1; y <= 10; ++y) {
        EXPECT_EQ(r.basic(y, basic::survivalBenefit), 0) << "year " << y;
        EXPECT_EQ(r.basic(y, basic::cover(child)), 0) << "year " << y;
    }
}

// SBYL and SHYL with start age 60, entry 50, ten yearly premiums.
Illustrated pension(RateBook& book, const QString& code, int* member)
{
    // The ten by-year values rise by 150 a year to 1500 in year 10, which is age 60, the start of
    // the pension. The name has the start age first and the payment term second.
    book.byYear(QStringLiteral("XJ_%1_60_10").arg(code), 50, linear(10, 150));
    PlanBuilder b;
    *member = b.person(QStringLiteral("张三"), 50);
    // The term of 55 years runs to age 105. For these two codes the option link is the start age
    // and the optional link the payment term, the other way round from HGSH above.
    PolicySlot& p = b.at(b.policy(*member, code, 10, 55, 1, 1000, 100));
    p.optionLink = QStringLiteral("60");
    p.optionalLink = QStringLiteral("10");
    return illustrate(b.plan, book.db());
}

// The pension is 100 a year from 60. At 70, 80, 90 and 100 an extra amount is added that grows by
// 500 each time: 100 + 500 = 600 at 70, and 100 + 2000 = 2100 at 100.
TEST(SHYL, ExtraBenefitsEveryTenYearsAfterTheStart)
{
    RateBook book;
    int me = 0;
    const Illustrated r = pension(book, QStringLiteral("SHYL"), &me);
    ASSERT_TRUE(r.problems.isEmpty()) << r.problems.join(u'\n').toStdString();
    // The ages stand on both sides of each rule: 59 before the start, 65 between two extras, and
    // 105 as the last year, in which no extra is due.
    const struct {
        int age;
        double survival;
    } cases[] = {{59, 0}, {60, 100}, {65, 100}, {70, 600}, {80, 1100}, {90, 1600}, {100, 2100}, {105, 100}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(r.basic(c.age - 50, basic::survivalBenefit), c.survival) << "age " << c.age;
    // The cash value lives on through the year of the start age and drops to zero in the next one,
    // so no by-year value past the tenth is needed.
    EXPECT_EQ(r.basic(10, basic::cashValue), 1500);          // still at the start age
    EXPECT_EQ(r.basic(11, basic::cashValue), 0);
    EXPECT_EQ(r.basic(9, basic::cover(me)), 1350);           // larger of 900 premiums and 1350 cash value
    EXPECT_EQ(r.basic(20, basic::cover(me)), 1000);          // premiums paid
}

// SBYL pays the same 100 a year as SHYL, but without the extra amounts, and it has no cover from
// the start age on.
TEST(SBYL, NoCashValueNorCoverAfterTheStart)
{
    RateBook book;
    int me = 0;
    const Illustrated r = pension(book, QStringLiteral("SBYL"), &me);
    ASSERT_TRUE(r.problems.isEmpty()) << r.problems.join(u'\n').toStdString();
    // The cover is the larger of the premium paid, 100, and the cash value, 150.
    EXPECT_EQ(r.basic(1, basic::cover(me)), 150);
    EXPECT_EQ(r.basic(10, basic::cover(me)), 0); // a = 60: the pension has started
    for (int y : {11, 20, 55}) {
        EXPECT_EQ(r.basic(y, basic::cashValue), 0) << "year " << y;
        EXPECT_EQ(r.basic(y, basic::cover(me)), 0) << "year " << y;
        EXPECT_EQ(r.basic(y, basic::survivalBenefit), 100) << "year " << y;
    }
    EXPECT_EQ(r.basic(20, basic::survivalBenefit), 100); // no extra at 70
}

// XRHB, SBYL and SHYL read the row of the insured's sex where the book has one (the death
// benefit follows the premiums paid or the reserve, which differ by sex), and the shared row of
// an agency's book otherwise.
TEST(OwnSexCashValues, ReadTheInsuredsOwnRowWhereTheBookHasOne)
{
    // The shared name is the common stem of the three tables. The rows with a sex add _M or _F to
    // it.
    const struct {
        const char* code;
        const char* shared;
        const char* optionLink;
        const char* optionalLink;
        int pay, insure;
    } cases[] = {{"XRHB", "XJ_XRHB_10", "10", "", 10, 75}, {"SBYL", "XJ_SBYL_60_10", "60", "10", 10, 75},
                 {"SHYL", "XJ_SHYL_60_10", "60", "10", 10, 75}};
    for (const auto& c : cases) {
        for (const bool male : {true, false}) {
            SCOPED_TRACE(std::string(c.code) + (male ? " M" : " F"));
            const QString shared = QString::fromLatin1(c.shared);
            // The plan is built afresh for each book from the same data, so a difference between
            // the two results can come from the book alone.
            const auto illustrated = [&](RateBook& book) {
                PlanBuilder b;
                const int me = b.person(QStringLiteral("张三"), 30, male);
                PolicySlot& p = b.at(b.policy(me, QString::fromLatin1(c.code), c.pay, c.insure, 1, 1000, 100));
                p.optionLink = QString::fromLatin1(c.optionLink);
                p.optionalLink = QString::fromLatin1(c.optionalLink);
                return illustrate(b.plan, book.db());
            };
            // The three rows differ in slope, and the year 5 value tells which was read: 5 × 1 = 5
            // for the shared row, 10 for the man's and 15 for the woman's.
            RateBook bySex;
            bySex.byYear(shared, 30, linear(75, 1));
            bySex.byYear(shared + QStringLiteral("_M"), 30, linear(75, 2));
            bySex.byYear(shared + QStringLiteral("_F"), 30, linear(75, 3));
            const Illustrated own = illustrated(bySex);
            ASSERT_TRUE(own.problems.isEmpty()) << own.problems.join(u'\n').toStdString();
            EXPECT_EQ(own.basic(5, basic::cashValue), male ? 10 : 15);

            RateBook agency;
            // With the shared table alone in the book, both sexes must fall back to it without a
            // problem being reported.
            agency.byYear(shared, 30, linear(75, 1));
            const Illustrated fromShared = illustrated(agency);
            ASSERT_TRUE(fromShared.problems.isEmpty()) << fromShared.problems.join(u'\n').toStdString();
            EXPECT_EQ(fromShared.basic(5, basic::cashValue), 5);
        }
    }
}

TEST(AgeRatedRiderCalc, RiderRunsForTheMainPaymentTermPremiumStopsAfterTheRows)
{
    RateBook book;
    book.exec(QStringLiteral("CREATE TABLE FL_FZYJT (Age INTEGER, M01 REAL, F01 REAL)"));
    // The man's rate is his age minus 20. The rows begin at 28, before the entry age, so reading
    // from the first row instead of from age 30 would give 8 instead of 10. The last row, 34, is
    // year 5.
    for (int age = 28; age <= 34; ++age)
        book.exec(QStringLiteral("INSERT INTO FL_FZYJT VALUES (?1, ?2, ?3)"), {age, age - 20, 1});
    PlanBuilder b;
    const int me = b.person(QStringLiteral("张三"), 30);
    const int main = b.policy(me, QStringLiteral("SMLY"), 10, 10, 1, 1000, 0.5f);
    b.rider(main, QStringLiteral("FZYJT"), 2, 0, 20);
    const Illustrated r = illustrate(b.plan, book.db());
    ASSERT_TRUE(r.problems.isEmpty()) << r.problems.join(u'\n').toStdString();
    // Rates 10..14 at ages 30..34, times 2: 20, 22, 24, 26, 28; main adds 0.5 a year (rounded).
    const double rider[] = {0, 20, 42, 66, 92, 120, 120, 120, 120, 120, 120};
    // The main policy's part comes from the engine's own accumulator. It keeps a running total, so
    // it must be called once for each year, in order, starting with year 1.
    IllustrationState main5;
    for (int y = 1; y <= 10; ++y) {
        accumulatePremium(main5, y, 10, 0.5);
        EXPECT_EQ(r.basic(y, basic::cumPremium), rider[y] + double(main5.runningPremium)) << "year " << y;
    }

    PlanBuilder alone;
    const int she = alone.person(QStringLiteral("李四"), 30);
    // The slot says one year of payment and one of cover, yet the table has five years: as a main
    // policy this product takes its length from the rate rows for ages 30 to 34.
    PolicySlot& p = alone.at(alone.policy(she, QStringLiteral("FZYJT"), 1, 1, 2, 0, 20));
    p.optionLink = QStringLiteral("01");
    const Illustrated m = illustrate(alone.plan, book.db());
    EXPECT_EQ(m.tables.basic.yearCount(), 5); // as a main policy: N = rows from age 30
    EXPECT_EQ(m.basic(5, basic::cumPremium), 120);
}

// The rider lasts for the smaller of 65 minus the entry age and the main policy's payment term: 65
// - 50 = 15 against 20, but 20 against 35 for a man of 30.
TEST(LevelPremiumRiderCalc, EndsAtSixtyFiveOrTheMainPaymentTerm)
{
    RateBook book;
    const struct {
        int age;
        int mainPay;
        int years;
    } cases[] = {{30, 20, 20}, {50, 20, 15}, {64, 20, 1}, {65, 20, 0}, {70, 20, 0}};
    for (const auto& c : cases) {
        PlanBuilder b;
        const int me = b.person(QStringLiteral("张三"), c.age);
        // The main policy is insured for one year although it pays for 20. It adds one year and
        // one premium of 0.1, so the length of the table shows how long the rider runs.
        const int main = b.policy(me, QStringLiteral("SMLY"), c.mainPay, 1, 1, 1000, 0.1f);
        b.rider(main, QStringLiteral("FCNJ"), 1, 1000, 33.5f);
        const Illustrated r = illustrate(b.plan, book.db());
        SCOPED_TRACE(c.age);
        // At 65 and above the rider has no year left, and the one year that remains belongs to the
        // main policy.
        EXPECT_EQ(r.tables.basic.yearCount(), std::max(c.years, 1));
        if (c.years > 0) { // 33.5 a year as paid, plus the main's one premium of 0.1
            EXPECT_NEAR(r.basic(c.years, basic::cumPremium), 33.5 * c.years + 0.1, 1e-6);
        }
    }
    // The end age depends on the code: the first adds the five years to the age, the second ends
    // after one year and the third has a fixed limit of 64. The last call uses a code without such
    // a rule, and its result must test as false.
    EXPECT_EQ(levelPremiumEndAge(QStringLiteral("FYWYL"), 30, 5), 35);
    EXPECT_EQ(levelPremiumEndAge(QStringLiteral("SARSA"), 30, 5), 31);
    EXPECT_EQ(levelPremiumEndAge(QStringLiteral("ZYQG"), 30, 5), 64);
    EXPECT_FALSE(levelPremiumEndAge(QStringLiteral("HGSG"), 30, 5));
}

// The cover is ten units of 1000 and goes to one person's column. In the first run that is the
// insured, and the wife's column stays at zero.
TEST(AccidentRiderCalc, CoversTheInsuredOrTheMemberNamedInExtraOption)
{
    RateBook book;
    PlanBuilder b;
    const int me = b.person(QStringLiteral("张三"), 50);
    const int wife = b.person(QStringLiteral("李四"), 40, false);
    const int main = b.policy(me, QStringLiteral("SMLY"), 20, 1, 1, 1000, 0.1f);
    b.rider(main, QStringLiteral("FYWSH"), 10, 1000, 28);
    const Illustrated r = illustrate(b.plan, book.db());
    ASSERT_EQ(r.tables.basic.yearCount(), 15); // 65 - 50 < main payYears 20
    EXPECT_EQ(r.basic(15, basic::cover(me)), 10000);
    EXPECT_EQ(r.basic(15, basic::cover(wife)), 0);

    // A spouse cover (as "YWSZ" of another insurer): the spouse's column, the insured's age.
    b.plan.riders[main][1].productCode = QStringLiteral("YWSZ");
    // The member is named by the id of the person, not by the position in the list. The rider is
    // the second entry of its main policy's slots, at index 1.
    b.plan.riders[main][1].extraOption = QString::number(b.plan.persons[wife].id);
    // The calculator is passed in directly in place of the insurer's usual set. The premium total
    // below is then 20 × 28 = 560 exactly, without the main policy's 0.1.
    const Illustrated s = illustrate(b.plan, book.db(), 1, AccidentRiderCalc);
    EXPECT_EQ(s.tables.basic.yearCount(), 20); // min(105 - 50, 20)
    EXPECT_EQ(s.basic(20, basic::cover(wife)), 10000);
    EXPECT_EQ(s.basic(20, basic::cover(me)), 0);
    EXPECT_EQ(s.basic(20, basic::cumPremium), 20 * 28);
}

// Rates are stored here as one row per term, age and year, not as one row per age. The amounts are
// 100000 units times the value found: 0.01 gives 1000 and 0.66 gives 66000.
TEST(AJDQ, DecreasingCoverFromLongFormTablesMissingYearReadsZero)
{
    RateBook book;
    book.exec(QStringLiteral("CREATE TABLE XJ_AJDQ_02 (InsurTime INTEGER, Age INTEGER, Year INTEGER, XJValue REAL)"));
    // The row for a term of five years is a decoy: reading it in year 1 would give 90000. The
    // three-year term has no row for year 3, and that cash value is expected to be 0.
    book.exec(QStringLiteral("INSERT INTO XJ_AJDQ_02 VALUES (3, 30, 1, 0.01), (3, 30, 2, 0.005), (5, 30, 1, 0.9)"));
    book.exec(QStringLiteral("CREATE TABLE Px_AJDQ (Year INTEGER, InsurTime INTEGER, BaoE REAL)"));
    book.exec(QStringLiteral("INSERT INTO Px_AJDQ VALUES (1, 3, 1), (2, 3, 0.66), (3, 3, 0.33), (1, 5, 1)"));
    PlanBuilder b;
    const int me = b.person(QStringLiteral("张三"), 30);
    b.at(b.policy(me, QStringLiteral("AJDQ"), 3, 3, 100000, 0, 300)).optionLink = QStringLiteral("02");
    const Illustrated r = illustrate(b.plan, book.db());
    ASSERT_TRUE(r.problems.isEmpty()) << r.problems.join(u'\n').toStdString();
    EXPECT_EQ(r.basic(1, basic::cashValue), 1000);
    EXPECT_EQ(r.basic(2, basic::cashValue), 500);
    EXPECT_EQ(r.basic(3, basic::cashValue), 0);
    EXPECT_EQ(r.basic(2, basic::cover(me)), 66000);
    EXPECT_EQ(r.basic(3, basic::cover(me)), 33000);
}

// Four policies share a plan: one that needs no rates and three that each lack something
// different: the paid-up row, the row for the age, or the whole table. Each failure gives one
// message, and the good policy is still illustrated.
TEST(MissingRates, NamedInAProblemAndTheProductAddsNothing)
{
    RateBook book;
    // The table has a row for age 30 alone. The first HGSG policy gets past it and fails at the
    // paid-up row, while the second, for a child of 5, fails here already.
    book.byYear(QStringLiteral("XJ_HGSG_10"), 30, linear(9, 10));
    PlanBuilder b;
    const int me = b.person(QStringLiteral("张三"), 30);
    const int young = b.person(QStringLiteral("张小"), 5);
    const int ok = b.policy(me, QStringLiteral("SMLY"), 10, 10, 1, 1000, 100);
    const int noPaidUp = b.policy(me, QStringLiteral("HGSG"), 10, 75, 1, 1000, 100);
    b.at(noPaidUp).optionLink = QStringLiteral("10");
    b.at(noPaidUp).productName = QStringLiteral("鸿盛终身分红");
    const int noRow = b.policy(young, QStringLiteral("HGSG"), 10, 100, 1, 1000, 100);
    b.at(noRow).optionLink = QStringLiteral("10");
    b.at(noRow).productName = QStringLiteral("鸿盛终身分红");
    const int noTable = b.policy(me, QStringLiteral("KNDQ"), 20, 40, 1, 1000, 100);
    b.at(noTable).optionLink = QStringLiteral("20");
    b.at(noTable).productName = QStringLiteral("康宁定期");
    Q_UNUSED(ok);
    const Illustrated r = illustrate(b.plan, book.db());
    // The full list is compared, so the order counts as well: the messages follow the order in
    // which the policies were added. Each names the product, its code and the exact table or row.
    EXPECT_EQ(r.problems, (QStringList{
                              QStringLiteral("险种「鸿盛终身分红」(HGSG)缺少费率表 XJ_AAA 中 eName='HGSG' 的行，未列入利益演示。"),
                              QStringLiteral("险种「鸿盛终身分红」(HGSG)缺少费率表 XJ_HGSG_10 中 Age=5 的行，未列入利益演示。"),
                              QStringLiteral("险种「康宁定期」(KNDQ)缺少费率表 XJ_KNDQ_20_M，未列入利益演示。"),
                          }));
    // The ten years come from SMLY alone. The 75 and 100 years of the failed policies must not
    // lengthen the table, and HGSG must leave no trace in the dividend table either.
    EXPECT_EQ(r.tables.basic.yearCount(), 10);
    EXPECT_EQ(r.tables.dividend.yearCount(), 0);
    EXPECT_EQ(r.basic(10, basic::cumPremium), 1000);
}

TEST(MissingRates, ShortByYearRowIsReported)
{
    RateBook book;
    // The row holds fifty values for a policy of 75 years. The gap must be reported at the first
    // column without a value, the 51st, instead of being counted as zero.
    book.byYear(QStringLiteral("XJ_XRHB_10"), 30, linear(50, 1), 75);
    PlanBuilder b;
    const int me = b.person(QStringLiteral("张三"), 30);
    b.at(b.policy(me, QStringLiteral("XRHB"), 10, 75, 1, 1000, 100)).optionLink = QStringLiteral("10");
    const Illustrated r = illustrate(b.plan, book.db());
    // The size is asserted before the first element is read, since the list could be empty.
    ASSERT_EQ(r.problems.size(), 1);
    EXPECT_TRUE(r.problems[0].contains(QStringLiteral("XJ_XRHB_10 中 Age=30 行的第 51 列")))
        << r.problems[0].toStdString();
    EXPECT_EQ(r.tables.basic.yearCount(), 0);
}

// A single premium reads the paid-up row in every year, so the absent by-year table is no problem.
// Year 1 reads the factor at 31 and year 75 the one at 105, the last in the row.
TEST(FailureTolerantProducts, SinglePremiumNeedsNoByYearTable)
{
    RateBook book;
    book.paidUp(QStringLiteral("XRZS"), paidUpFrom(31, 105, 0));
    PlanBuilder b;
    const int me = b.person(QStringLiteral("张三"), 30);
    b.at(b.policy(me, QStringLiteral("XRZS"), 1, 75, 1, 1000, 5000)).optionLink = QStringLiteral("01");
    const Illustrated r = illustrate(b.plan, book.db());
    ASSERT_TRUE(r.problems.isEmpty()) << r.problems.join(u'\n').toStdString();
    EXPECT_EQ(r.basic(1, basic::cashValue), 31);
    EXPECT_EQ(r.basic(75, basic::cashValue), 105);
    EXPECT_EQ(r.basic(75, basic::cover(me)), 1000);
}

// Products on flat rate rows: by-year factor 1 per unit for every year, paid-up factor 2.
// Base value 1 unit of 1,000, premium 100, entry age E.
struct ProductCase {
    // One row of this struct is one product in one policy year. Several rows for the same product
    // check the years just before and after a change.
    const char* code;
    const char* byYear;   // by-year table ("" for none)
    const char* paidUp;   // XJ_AAA key ("" for none)
    const char* link;
    const char* optionalLink;
    const char* optionalTitle;
    int entryAge;
    int payYears;
    int insureYears;
    int year;             // the year checked
    double survival;
    double cover;
    double cashValue;
    bool dividendTable;
};

class ProductRows : public ::testing::TestWithParam<ProductCase> {};

// Flat rates make the source of a cash value visible: 1 means the by-year row, and a number equal
// to the attained age means the paid-up row. HGSG with ten premiums from age 30 shows 1 in year 9
// and 40 in year 10.
TEST_P(ProductRows, SurvivalCoverAndCashValue)
{
    const ProductCase& c = GetParam();
    RateBook book;
    const bool male = true;
    // The first character is tested, so an empty text leaves the table out and the calculator must
    // then do without it. The pointer itself must not be null.
    if (*c.byYear)
        book.byYear(QString::fromUtf8(c.byYear), c.entryAge, QVector<double>(c.insureYears, 1.0));
    if (*c.paidUp)
        book.paidUp(QString::fromUtf8(c.paidUp), paidUpFrom(1, 105, 0));
    PlanBuilder b;
    const int me = b.person(QStringLiteral("张三"), c.entryAge, male);
    PolicySlot& p = b.at(b.policy(me, QString::fromUtf8(c.code), c.payYears, c.insureYears, 1, 1000, 100));
    p.optionLink = QString::fromUtf8(c.link);
    p.optionalLink = QString::fromUtf8(c.optionalLink);
    p.optionalTitle = QString::fromUtf8(c.optionalTitle);
    // Each product gets this value, whether it reads it or not. HFXB multiplies it by its one
    // unit, and its row therefore expects 2.5.
    p.extraOption = QStringLiteral("2.5");
    const Illustrated r = illustrate(b.plan, book.db());
    ASSERT_TRUE(r.problems.isEmpty()) << r.problems.join(u'\n').toStdString();
    // The length must equal the insured years before a single year is looked up.
    ASSERT_EQ(r.tables.basic.yearCount(), c.insureYears);
    EXPECT_DOUBLE_EQ(r.basic(c.year, basic::survivalBenefit), c.survival);
    EXPECT_DOUBLE_EQ(r.basic(c.year, basic::cover(me)), c.cover);
    EXPECT_DOUBLE_EQ(r.basic(c.year, basic::cashValue), c.cashValue);
    // The dividend table is either as long as the basic one or empty, depending on whether the
    // product takes part in dividends.
    EXPECT_EQ(r.tables.dividend.yearCount(), c.dividendTable ? c.insureYears : 0);
}

// With paidUpFrom(1, 105, 0) the paid-up factor at attained age a is a itself.
INSTANTIATE_TEST_SUITE_P(
    China, ProductRows,
    ::testing::Values(
        ProductCase{"HFXB", "XJ_HFXB", "", "03", "", "", 30, 10, 20, 20, 2.5, 2.5, 1, true},
        ProductCase{"HGSG", "XJ_HGSG_10", "HGSG", "10", "", "", 30, 10, 75, 9, 0, 1000, 1, true},
        ProductCase{"HGSG", "XJ_HGSG_10", "HGSG", "10", "", "", 30, 10, 75, 10, 0, 1000, 40, true},
        ProductCase{"HGXG", "XJ_HGXG_10", "HGXG", "10", "", "", 30, 10, 30, 30, 1000, 1000, 60, true},
        ProductCase{"HGYN", "XJ_HGYN", "HGYN", "10", "", "", 5, 10, 20, 9, 0, 1, 1, true},
        ProductCase{"HGYN", "XJ_HGYN", "HGYN", "10", "", "", 5, 10, 20, 12, 0, 17, 17, true},
        ProductCase{"HGYN", "XJ_HGYN", "HGYN", "10", "", "", 5, 10, 20, 13, 500, 1000, 18, true},
        ProductCase{"HGRU", "XJ_HGRU_05_10", "", "10", "05", "5年缴", 30, 5, 10, 7, 0, 5000, 1, true},
        ProductCase{"HGRU", "XJ_HGRU_01_10", "", "10", "01", "趸缴", 30, 1, 10, 10, 1000, 1000, 1, true},
        ProductCase{"HXNG", "XJ_HXNG_03", "", "03", "", "", 10, 3, 12, 9, 150, 450, 1, true},
        ProductCase{"KNDQ", "XJ_KNDQ_20_M", "", "20", "", "", 30, 20, 40, 40, 2000, 1000, 1, false},
        ProductCase{"KNZS", "XJ_KNZS_20_M", "KNZS_M", "20", "", "", 30, 20, 75, 21, 0, 3000, 51, false},
        ProductCase{"SMLY", "", "", "20", "", "", 30, 20, 40, 5, 0, 1000, 0, false},
        ProductCase{"YNGC", "XJ_YNGC_T14", "", "T14", "", "", 5, 9, 20, 12, 0, 1350, 1, false},
        ProductCase{"YNGC", "XJ_YNGC_T14", "", "T14", "", "", 5, 9, 20, 13, 300, 700, 1, false},
        ProductCase{"YNGC", "XJ_YNGC_T14", "", "T14", "", "", 5, 9, 20, 20, 400, 400, 1, false},
        ProductCase{"SELQ", "XJ_SELQ", "SELQ", "10", "", "", 10, 10, 20, 7, 0, 700, 1, false},
        ProductCase{"SELQ", "XJ_SELQ", "SELQ", "10", "", "", 10, 10, 20, 8, 0, 1600, 1, false},
        ProductCase{"SELQ", "XJ_SELQ", "SELQ", "10", "", "", 10, 10, 20, 20, 1000, 2000, 30, false},
        ProductCase{"XRHB", "XJ_XRHB_10", "", "10", "", "", 30, 10, 75, 12, 0, 2000, 1, false},
        ProductCase{"XHDQ", "XJ_XHDQ_02_20", "", "20", "02", "年缴", 30, 20, 20, 20, 0, 1000, 1, false},
        ProductCase{"XYDQ", "XJ_XYDQ_10_60", "", "60", "10", "10年缴", 30, 10, 30, 30, 0, 1000, 1, false},
        ProductCase{"RYLQ", "XJ_RYLQ_01", "", "01", "", "", 30, 1, 20, 15, 100, 1000, 1, false},
        ProductCase{"RYLQ", "XJ_RYLQ_01", "", "01", "", "", 30, 1, 20, 20, 700, 1000, 1, false},
        ProductCase{"FRLQ", "XJ_FRLQ_02_10", "", "10", "02", "年缴", 30, 10, 10, 10, 1000, 1000, 1, false},
        ProductCase{"FXLQ", "XJ_FXLQ_10_55", "FXLQ_55", "55", "10", "10年缴", 30, 10, 25, 25, 1000, 1000, 55, false},
        ProductCase{"HFLQ", "XJ_HFLQ_10", "", "10", "", "", 30, 10, 30, 6, 60, 1000, 1, false},
        ProductCase{"JSXYA", "XJ_JSXYA_55_10_M", "JSXYA_55_M", "10", "55", "55周岁领取", 30, 10, 75, 24, 0, 6000, 54, false},
        ProductCase{"JSXYA", "XJ_JSXYA_55_10_M", "JSXYA_55_M", "10", "55", "55周岁领取", 30, 10, 75, 25, 100, 5000, 55, false},
        ProductCase{"GASMB", "XJ_GASMB_10", "GASMB", "10", "", "", 30, 10, 40, 3, 0, 1000, 1, false}));

// A code outside the insurer's list is passed over in silence, unlike a listed product with
// missing rates. The book is empty, so a calculator that needs rates would have left a message.
// The lower-case hgsg shows that codes are matched with their case.
TEST(IllustrateClic, OtherInsurersCodesGiveNoTable)
{
    RateBook book;
    PlanBuilder b;
    const int me = b.person(QStringLiteral("张三"), 30);
    b.policy(me, QStringLiteral("YWSZ"), 10, 10, 1, 1000, 100);
    b.policy(me, QStringLiteral("ZYAN"), 10, 10, 1, 1000, 100);
    b.policy(me, QStringLiteral("hgsg"), 10, 10, 1, 1000, 100);
    const Illustrated r = illustrate(b.plan, book.db());
    EXPECT_EQ(r.tables.basic.yearCount(), 0);
    EXPECT_TRUE(r.problems.isEmpty());
}

} // namespace
} // namespace ance::test
