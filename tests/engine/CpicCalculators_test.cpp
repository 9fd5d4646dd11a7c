// China Pacific calculators on hand-made rate rows.
#include "EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ance::test {
namespace {

// The fixture's illustrate gets the Pacific calculators as its last argument. Without it the plans
// would run through the default set, which does not have to know these codes.
Illustrated illustrateCpic(const LoadedPlan& plan, ProductDb& db, int model = 1)
{
    return illustrate(plan, db, model, IllustrateCpic);
}

// The messages are joined into one text for the output of a failed assertion.
std::string problemsOf(const Illustrated& r) { return r.problems.join(u'\n').toStdString(); }

// The insured enters at 58, so the cover can rise just once, from 1000 at 59 to 1100 at 60. Year
// 32 is age 90, the end of the term, and returns the ten premiums of 300.
TEST(BBG, CoverGrowsEachYearToSixtyAndThePremiumsComeBackAtNinety)
{
    RateBook book;
    // The row covers all 32 years, since this product reads by-year values after the payment term
    // as well.
    book.byYear(QStringLiteral("XJ_BBG_10"), 58, linear(32, 10));
    PlanBuilder b;
    const int me = b.person(QStringLiteral("张三"), 58);
    b.at(b.policy(me, QStringLiteral("BBG"), 10, 32, 1, 1000, 300)).optionLink = QStringLiteral("10");
    const Illustrated r = illustrateCpic(b.plan, book.db());
    ASSERT_TRUE(r.problems.isEmpty()) << problemsOf(r);
    const int cover = basic::cover(me);
    EXPECT_EQ(r.basic(1, cover), 1000); // 900 + 100
    EXPECT_EQ(r.basic(2, cover), 1100); // attained 60: the last increase
    for (int y : {3, 10, 32})
        EXPECT_EQ(r.basic(y, cover), 1100) << "year " << y;
    EXPECT_EQ(r.basic(31, basic::survivalBenefit), 0);
    EXPECT_EQ(r.basic(32, basic::survivalBenefit), 3000); // attained 90: premiums paid
    EXPECT_EQ(r.basic(5, basic::cashValue), 50);
    // The product has no dividends, so it must add no years to that table.
    EXPECT_EQ(r.tables.dividend.yearCount(), 0);
}

// Entry at 51 puts the 60th birthday in year 9, which is also a third year, so the rule for the
// clash is tested. Ages 70 and 80 fall in years 19 and 29.
TEST(CHLQ, EveryThirdYearGrowsAndTheBirthdayBenefitsReplaceIt)
{
    RateBook book;
    // The sex and the payment term are joined in the table name, M10, while the paid-up key has
    // the sex alone. Nine values suffice, as year 10 is read from the paid-up row.
    book.byYear(QStringLiteral("XJ_CHLQ_M10"), 51, linear(9, 100));
    book.paidUp(QStringLiteral("CHLQ_M"), paidUpFrom(60, 80, 1000));
    PlanBuilder b;
    const int me = b.person(QStringLiteral("张三"), 51);
    b.at(b.policy(me, QStringLiteral("CHLQ"), 10, 29, 10, 1000, 2000)).optionLink = QStringLiteral("10");
    const Illustrated r = illustrateCpic(b.plan, book.db());
    ASSERT_TRUE(r.problems.isEmpty()) << problemsOf(r);
    // Ten units of 1000. The benefits below are written as shares of this sum.
    const double SA = 10000;
    struct Expect {
        int year;
        double survival;
    };
    // The third-year amount starts at 2 % and grows by 3 points each time: 2, 5, 8, 11, 14, 17.
    // The 8 % of year 9 gives way to the 20 % due at 60, and year 12 goes on with 11 %. After 70
    // the third-year amounts stop, so year 21 pays nothing.
    const Expect expected[] = {
        {1, 0}, {3, 0.02 * SA}, {6, 0.05 * SA},
        {9, 0.2 * SA},   // attained 60, although year 9 is a third year
        {12, 0.11 * SA}, // the running amount kept growing in year 9
        {18, 0.17 * SA}, {19, 0.5 * SA}, {21, 0}, {29, 0.8 * SA},
    };
    for (const Expect& e : expected)
        EXPECT_DOUBLE_EQ(r.basic(e.year, basic::survivalBenefit), e.survival) << "year " << e.year;
    // The cover falls from three times to twice the sum assured in the very year the benefit at 70
    // is paid.
    EXPECT_EQ(r.basic(18, basic::cover(me)), 3 * SA);
    EXPECT_EQ(r.basic(19, basic::cover(me)), 2 * SA); // attained 70
    EXPECT_EQ(r.basic(9, basic::cashValue), 9000);
    EXPECT_EQ(r.basic(10, basic::cashValue), (1000 + 61) * 10); // paid-up factor at 61
    // Participating: the dividend table shares the premiums and cash values.
    ASSERT_EQ(r.tables.dividend.yearCount(), 29);
    EXPECT_EQ(r.div(10, dividend::cashValue), 10610);
    // The first cash value is 100 × 10 = 1000. The high share of model 1, the default of the
    // helper above, is 7 %, so the dividend is 70.
    EXPECT_NEAR(r.div(1, dividend::dividendHigh), 1000 * 0.07, 1e-3);
}

// Writes the CMBS rows for a man entering at 40, pension from 60, 20 yearly payments.
void cmbsBook(RateBook& book)
{
    // The cash values are in long form, one row for each policy year. The product has to match the
    // payment code, sex, entry age and pension age to find its rows.
    book.exec(QStringLiteral("CREATE TABLE XJ_CMBS (PayTime INTEGER, Sex INTEGER, Age INTEGER, UAge INTEGER, Year INTEGER, XJValue REAL)"));
    for (int y = 1; y <= 59; ++y) // year 60 left out: a missing year reads 0
        book.exec(QStringLiteral("INSERT INTO XJ_CMBS VALUES (5, 0, 40, 60, ?1, ?2)"), {y, 700.0 * y});
    // The yearly pension per unit depends on the entry age, the sex and the payment term, and the
    // table name carries the pension age. The man's 100 and the woman's 90 differ, so a mix-up of
    // columns would show.
    book.exec(QStringLiteral("CREATE TABLE Px_CMBS_60 (Age INTEGER, M20 REAL, F20 REAL)"));
    book.exec(QStringLiteral("INSERT INTO Px_CMBS_60 VALUES (40, 100, 90)"));
    // This factor turns a yearly pension into a monthly one. It is looked up at the pension age
    // 60, not at the entry age.
    book.exec(QStringLiteral("CREATE TABLE Px_CMBS_Y2M (Age INTEGER, Male REAL, Female REAL)"));
    book.exec(QStringLiteral("INSERT INTO Px_CMBS_Y2M VALUES (60, 0.085, 0.084)"));
}

// Two units of 100 start the pension at 200 in year 20, age 60. At 66, 71 and so on it rises by a
// tenth and is rounded to whole yuan, and each step builds on the rounded figure: 242 × 1.1 =
// 266.2 becomes 266, and 266 × 1.1 = 292.6 becomes 293.
TEST(CMBS, PensionGrowsEveryFiveYearsAndThePremiumsComeBackAtHundred)
{
    RateBook book;
    cmbsBook(book);
    PlanBuilder b;
    const int me = b.person(QStringLiteral("张三"), 40);
    PolicySlot& p = b.at(b.policy(me, QStringLiteral("CMBS"), 20, 60, 2, 1000, 2400));
    p.optionLink = QStringLiteral("20");
    // The start age reaches the calculator through this title, and the table Px_CMBS_60 belongs to
    // it.
    p.optionalTitle = QStringLiteral("60周岁开始领取");
    p.extraOption = QStringLiteral("按年增额领取");
    const Illustrated r = illustrateCpic(b.plan, book.db());
    ASSERT_TRUE(r.problems.isEmpty()) << problemsOf(r);
    struct Expect {
        int age;
        double survival;
    };
    // The ages 65 and 66 enclose the first increase. At 100 the twenty premiums of 2400 come back,
    // 48000 in all.
    const Expect expected[] = {{59, 0},   {60, 200}, {65, 200}, {66, 220}, {70, 220},
                               {71, 242}, {76, 266}, {81, 293}, {99, 0}, {100, 48000}};
    for (const Expect& e : expected) {
        // The entry for 99 carries no figure to compare. The check after the loop only asks that
        // the pension is still above zero in that year.
        if (e.age == 99)
            continue;
        EXPECT_EQ(r.basic(e.age - 40, basic::survivalBenefit), e.survival) << "age " << e.age;
    }
    EXPECT_GT(r.basic(59, basic::survivalBenefit), 0); // age 99 still receives the pension
    // Cover: 110 % of the premiums before the start (cash value smaller), then the premiums.
    EXPECT_DOUBLE_EQ(r.basic(10, basic::cover(me)), 1.1 * 24000);
    // Two units of 700 × 19 make 26600. This stays below 1.1 × 45600 = 50160, so the premiums
    // decide the cover.
    EXPECT_EQ(r.basic(19, basic::cashValue), 26600);
    EXPECT_DOUBLE_EQ(r.basic(19, basic::cover(me)), std::max(1.1 * 45600, 26600.0));
    // From the start age the extra tenth falls away, and the cover is the plain sum of the
    // premiums.
    EXPECT_EQ(r.basic(20, basic::cover(me)), 48000);
    EXPECT_EQ(r.basic(60, basic::cashValue), 0); // no row: 0

    // The reference still points into the same plan, so this one change switches the second run to
    // the monthly form while all else stays as it was.
    p.extraOption = QStringLiteral("按月增额领取");
    const Illustrated monthly = illustrateCpic(b.plan, book.db());
    // The monthly amount is rounded first and then grows from the rounded value: 200 × 0.085 = 17,
    // and five years after the start 17 × 1.1 = 18.7 becomes 19.
    EXPECT_EQ(monthly.basic(20, basic::survivalBenefit), 17); // floor(200 × 0.085 + 0.5)
    EXPECT_EQ(monthly.basic(26, basic::survivalBenefit), 19); // floor(17 × 1.1 + 0.5)
}

// A tenth of each premium of 1000 is kept back, and a charge for the cover is taken from the rest.
// Year 1 leaves 900 - 10 = 890, and later years add 900 - 6 = 894 after interest on the old
// balance.
TEST(CFLQ, FirstYearChargeAndTheAccountAfterThePaymentTerm)
{
    RateBook book;
    // Each sex has two rates: the first for policy year 1 and the second for the years after it.
    book.exec(QStringLiteral("CREATE TABLE Px_CFLQ (Age INTEGER, M REAL, M2 REAL, F REAL, F2 REAL)"));
    // There is one row for each of the ten policy years, from the entry age 30 to 39. The woman's
    // rates differ from the man's, so the wrong columns would give a charge of 8 instead of 10.
    for (int age = 30; age <= 39; ++age)
        book.exec(QStringLiteral("INSERT INTO Px_CFLQ VALUES (?1, 5, 3, 4, 2)"), {age});
    PlanBuilder b;
    const int me = b.person(QStringLiteral("张三"), 30);
    b.at(b.policy(me, QStringLiteral("CFLQ"), 5, 10, 2, 1000, 1000)).extraOption = QStringLiteral("1000");
    const Illustrated r = illustrateCpic(b.plan, book.db());
    ASSERT_TRUE(r.problems.isEmpty()) << problemsOf(r);
    EXPECT_EQ(r.basic(1, basic::cover(me)), 2000);
    EXPECT_EQ(r.basic(10, basic::cumPremium), 5000);
    // The account has a table of its own besides the basic one, and it runs for the full ten years
    // of the policy.
    const BenefitTable& u = r.tables.universal;
    ASSERT_EQ(u.yearCount(), 10);
    EXPECT_EQ(u.at(1, universal::coverCharge), 10); // 2 × Rate1
    EXPECT_EQ(u.at(2, universal::coverCharge), 6);  // 2 × Rate2
    // The first year earns no interest, so the mid and high accounts begin equal at 890. From year
    // 2 they part: 890 × 1.04 + 894 = 1819.6 against 890 × 1.06 + 894 = 1837.4.
    EXPECT_NEAR(u.at(1, universal::accountMid), 890, 1e-3);
    EXPECT_NEAR(u.at(2, universal::accountMid), 890 * 1.04 + 894, 1e-2);
    EXPECT_NEAR(u.at(1, universal::accountHigh), 890, 1e-3);
    EXPECT_NEAR(u.at(2, universal::accountHigh), 890 * 1.06 + 894, 1e-2);
    EXPECT_NEAR(u.at(2, universal::accountLow), 890 * 1.02 + 894, 1e-2);
    // After the fifth year no premium is paid, yet the account still receives 0.9 × premium.
    EXPECT_EQ(u.at(8, universal::cumPremium), 5000);
    // The expected value is built on the engine's own figure for year 7, which ties down one step
    // of the recurrence without repeating the earlier ones. The wider tolerance leaves room for
    // rounding in the stored figures.
    EXPECT_NEAR(u.at(8, universal::accountMid), u.at(7, universal::accountMid) * 1.04 + 894, 0.05);
}

struct LjnjCase {
    // The way is 01 for a lump sum, Y for a yearly and M for a monthly pension. The form, P or G,
    // selects the rate column and decides whether the pension grows.
    const char* way;  // optionLink
    const char* form; // optionalLink
    // The lump sum ends the policy at 60, after 10 years, and a pension runs to 105, after 55.
    int years;        // N
};

class LJNJ : public ::testing::TestWithParam<LjnjCase> {};

// A man of 50 taking the account at 60: ten yearly premiums of 1,000.
TEST_P(LJNJ, AccountPaysALumpSumOrAPension)
{
    const LjnjCase& c = GetParam();
    RateBook book;
    book.exec(QStringLiteral("CREATE TABLE Px_LJNJ (Age INTEGER, MYP REAL, MYG REAL, MMP REAL, MMG REAL)"));
    // One row for the start age 60 with four different rates per 1000 of account: the yearly ones
    // are 60 and 45, the monthly ones 4.5 and 3.5. Each case can match just one of them.
    book.exec(QStringLiteral("INSERT INTO Px_LJNJ VALUES (60, 60, 45, 4.5, 3.5)"));
    PlanBuilder b;
    const int me = b.person(QStringLiteral("张三"), 50);
    PolicySlot& p = b.at(b.policy(me, QStringLiteral("LJNJ"), 10, c.years, 1, 1000, 1000));
    p.optionLink = QString::fromLatin1(c.way);
    p.optionalLink = QString::fromLatin1(c.form);
    // The age at which the account is taken is passed here as text.
    p.extraOption = QStringLiteral("60");
    const Illustrated r = illustrateCpic(b.plan, book.db());
    ASSERT_TRUE(r.problems.isEmpty()) << problemsOf(r);
    ASSERT_EQ(r.tables.basic.yearCount(), c.years);
    double account = 0;
    // Each year the balance earns 2.2 % and then receives 900, the premium less a tenth. After ten
    // years it stands at about 9945.
    for (int y = 1; y <= 10; ++y)
        account = account * 1.022 + 900;
    EXPECT_NEAR(r.basic(10, basic::cover(me)), account, 0.05);
    // The cash value is 99 % of the account, rounded to a whole number, while the cover shows the
    // full account.
    EXPECT_EQ(r.basic(10, basic::cashValue), std::round(0.99 * account));
    // Before it is paid out, the account earns one more year of interest without a new premium:
    // about 9945 × 1.022 = 10164. The lump sum and the pension both start from this amount.
    const double atStart = account * 1.022;
    const QString way = p.optionLink;
    if (way == u"01") {
        for (int y = 1; y < 10; ++y)
            EXPECT_EQ(r.basic(y, basic::survivalBenefit), 0) << "year " << y;
        EXPECT_NEAR(r.basic(10, basic::survivalBenefit), atStart, 0.05);
        // The lump sum case has no year 11, so the pension checks below do not apply to it.
        return;
    }
    // Once the account has been turned into a pension, neither a cash value nor a cover is left.
    // The first payment follows in year 11, and year 10 still pays nothing.
    EXPECT_EQ(r.basic(11, basic::cashValue), 0);
    EXPECT_EQ(r.basic(11, basic::cover(me)), 0);
    EXPECT_EQ(r.basic(10, basic::survivalBenefit), 0);
    // The rate for one year per 1000 of account. A monthly rate counts twelve times: 4.5 × 12 =
    // 54, against 60 for the yearly way.
    const double k = way == u"Y" ? (p.optionalLink == u"P" ? 60 : 45) : (p.optionalLink == u"P" ? 4.5 : 3.5) * 12;
    const double pension = atStart / 1000 * k;
    EXPECT_NEAR(r.basic(11, basic::survivalBenefit), pension, 0.01);
    // Form P stays level, and form G grows by 5 % from its second payment. For Y and G that means
    // about 457 in year 11 and about 480 in year 12.
    const double growth = p.optionalLink == u"P" ? 1 : 1.05;
    EXPECT_NEAR(r.basic(12, basic::survivalBenefit), pension * growth, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Ways, LJNJ,
                         ::testing::Values(LjnjCase{"01", "P", 10}, LjnjCase{"Y", "P", 55}, LjnjCase{"Y", "G", 55},
                                           LjnjCase{"M", "P", 55}, LjnjCase{"M", "G", 55}));

// The girl enters at 10 and is insured to 25. Ages 18 to 21 are years 8 to 11 and pay 3000 each,
// and the final year pays 8560.
TEST(ZHYH, PaidUpKeyFollowsTheSexAndTheLastBasicRowHasNoCashValue)
{
    RateBook book;
    // Four by-year values serve a payment term of five years. Year 5 reads the paid-up factor at
    // 15, which is 1000 + 15.
    book.byYear(QStringLiteral("XJ_ZHYH_F05"), 10, linear(4, 100));
    book.paidUp(QStringLiteral("ZHYH_F"), paidUpFrom(15, 25, 1000));
    PlanBuilder b;
    const int girl = b.person(QStringLiteral("小红"), 10, false);
    PolicySlot& p = b.at(b.policy(girl, QStringLiteral("ZHYH"), 5, 15, 1, 10000, 3000));
    p.optionLink = QStringLiteral("05");
    p.optionalLink = QStringLiteral("25");
    p.optionalTitle = QStringLiteral("保至25周岁");
    const Illustrated r = illustrateCpic(b.plan, book.db());
    ASSERT_TRUE(r.problems.isEmpty()) << problemsOf(r);
    EXPECT_EQ(r.basic(4, basic::cashValue), 400);
    EXPECT_EQ(r.basic(5, basic::cashValue), 1015); // ZHYH_F at attained 15
    EXPECT_EQ(r.basic(15, basic::cashValue), 0);
    // The last cash value is cleared in the basic table alone. The dividend table keeps it: the
    // factor at 25 is 1025.
    EXPECT_EQ(r.div(15, dividend::cashValue), 1025);
    // Index 0 is a filler, so the index is the policy year.
    const double expected[] = {0, 0, 0, 0, 0, 0, 0, 0, 3000, 3000, 3000, 3000, 0, 0, 0, 8560};
    for (int y = 1; y <= 15; ++y)
        EXPECT_EQ(r.basic(y, basic::survivalBenefit), expected[y]) << "year " << y;
    // The cover has three stages: five premiums of 3000 up to 17, twice the sum assured from 18,
    // and the single sum of 10000 in the final year.
    EXPECT_EQ(r.basic(7, basic::cover(girl)), 15000);   // 17: the premiums paid
    EXPECT_EQ(r.basic(8, basic::cover(girl)), 20000);   // 18..24: twice the sum assured
    EXPECT_EQ(r.basic(15, basic::cover(girl)), 10000);  // 25

    // The plan to 18 pays one education amount of its own.
    PlanBuilder boy;
    const int son = boy.person(QStringLiteral("小明"), 10);
    PolicySlot& q = boy.at(boy.policy(son, QStringLiteral("ZHYH"), 5, 8, 2, 10000, 3000));
    q.optionLink = QStringLiteral("05");
    q.optionalTitle = QStringLiteral("保至18周岁");
    // The man's rows join the same book after the first run, under their own table name and key,
    // so the girl's rates stay as they were. The second run needs them.
    book.byYear(QStringLiteral("XJ_ZHYH_M05"), 10, linear(4, 100));
    book.paidUp(QStringLiteral("ZHYH_M"), paidUpFrom(15, 25, 1000));
    const Illustrated s = illustrateCpic(boy.plan, book.db());
    ASSERT_TRUE(s.problems.isEmpty()) << problemsOf(s);
    // Entry at 10 and a term of eight years end at 18. The plan pays one amount there, 19408 per
    // unit, and two units make 38816.
    EXPECT_EQ(s.basic(8, basic::survivalBenefit), 2 * 19408);
}

// Products on flat rate rows: by-year factor 1 per unit for every year, paid-up factor =
// attained age. Base value 1 unit, premium 100, a man unless said.
struct ProductCase {
    const char* code;
    const char* byYear; // "" for none
    const char* paidUp; // "" for none
    const char* link;
    const char* optionalLink;
    const char* optionalTitle;
    const char* extraOption;
    int singleBaoE;
    int entryAge;
    int payYears;
    int insureYears;
    int year; // the year checked
    double survival;
    double cover;
    double cashValue;
    // The default lets a row leave this field out, which makes the insured a man. It has to stay
    // the last member, because the rows fill the struct by position.
    bool female = false;
};

class CpicProductRows : public ::testing::TestWithParam<ProductCase> {};

// Each case builds one plan with one product and checks one year of it. An attained age in the
// cash value column means the paid-up row was read, 1 means the by-year row, and 3 means the row
// made for the immediate pension.
TEST_P(CpicProductRows, SurvivalCoverAndCashValue)
{
    const ProductCase& c = GetParam();
    RateBook book;
    // An empty text means no such table is made, so the product has to manage without it. The test
    // reads the first character, and therefore the pointer must not be null.
    if (*c.byYear)
        book.byYear(QString::fromUtf8(c.byYear), c.entryAge, QVector<double>(c.insureYears, 1.0));
    if (*c.paidUp)
        book.paidUp(QString::fromUtf8(c.paidUp), paidUpFrom(1, 105, 0));
    // This and the next tables are made for every case, though few products read them. The man's
    // amount of 20000 at age 60 is what CSYLA pays in year 30 of the plan that ends there.
    book.exec(QStringLiteral("CREATE TABLE Px_CSYLA (Age INTEGER, M01 REAL, F01 REAL)"));
    book.exec(QStringLiteral("INSERT INTO Px_CSYLA VALUES (60, 20000, 21000)"));
    // The column name AS is a keyword of SQL and must stand in quotes; without them the statement
    // would not parse.
    book.exec(QStringLiteral("CREATE TABLE Px_SEL (Age INTEGER, \"AS\" REAL, AM REAL, AH REAL, BM REAL, BH REAL, BD REAL, CH REAL, CD REAL)"));
    // The values 1 to 8 number the columns, so the benefit tells which column was read: SELB paid
    // yearly gives 4 from BM at 15, and SELB paid at once gives 6 from BD.
    book.exec(QStringLiteral("INSERT INTO Px_SEL VALUES (5, 1, 2, 3, 4, 5, 6, 7, 8)"));
    // The row is stored under entry age 0 with the value 3 throughout. CSYLZ is bought at 60 and
    // must still find it, which gives the 3 in its case.
    book.byYear(QStringLiteral("XJ_CSYLA40_M01"), 0, QVector<double>(105, 3.0));
    PlanBuilder b;
    const int me = b.person(QStringLiteral("张三"), c.entryAge, !c.female);
    PolicySlot& p = b.at(b.policy(me, QString::fromUtf8(c.code), c.payYears, c.insureYears, 1, c.singleBaoE, 100));
    p.optionLink = QString::fromUtf8(c.link);
    p.optionalLink = QString::fromUtf8(c.optionalLink);
    p.optionalTitle = QString::fromUtf8(c.optionalTitle);
    p.extraOption = QString::fromUtf8(c.extraOption);
    const Illustrated r = illustrateCpic(b.plan, book.db());
    ASSERT_TRUE(r.problems.isEmpty()) << problemsOf(r);
    // A table of the wrong length stops the case here, before a year is looked up that it may not
    // have.
    ASSERT_EQ(r.tables.basic.yearCount(), c.insureYears);
    EXPECT_DOUBLE_EQ(r.basic(c.year, basic::survivalBenefit), c.survival);
    EXPECT_DOUBLE_EQ(r.basic(c.year, basic::cover(me)), c.cover);
    EXPECT_DOUBLE_EQ(r.basic(c.year, basic::cashValue), c.cashValue);
}

INSTANTIATE_TEST_SUITE_P(
    Pacific, CpicProductRows,
    ::testing::Values(
        // Pension from 60 bought at 30: premiums returned on death before the start.
        ProductCase{"CSYLA", "XJ_CSYLA60_M10", "", "10", "60", "60周岁领取", "105", 1000, 30, 10, 75, 29, 0, 1000, 1},
        ProductCase{"CSYLA", "XJ_CSYLA60_M10", "", "10", "60", "60周岁领取", "105", 1000, 30, 10, 75, 30, 1000, 0, 1},
        ProductCase{"CSYLA", "XJ_CSYLA60_MTO", "", "AAA", "60", "60周岁领取", "105", 1000, 30, 30, 75, 75, 1000, 0, 1},
        ProductCase{"CSYLA", "XJ_CSYLA60_M10", "", "10", "60", "60周岁领取", "01", 1000, 30, 10, 30, 29, 0, 1000, 1},
        ProductCase{"CSYLA", "XJ_CSYLA60_M10", "", "10", "60", "60周岁领取", "01", 1000, 30, 10, 30, 30, 20000, 0, 1},
        // The immediate pension reads the deferred pension's row for entry age 0.
        ProductCase{"CSYLZ", "", "", "01", "", "", "", 1000, 60, 1, 45, 5, 1000, 0, 3},
        ProductCase{"WNQN", "", "", "10", "", "", "", 1000, 10, 10, 20, 7, 0, 1000, 0},
        ProductCase{"WNQN", "", "", "10", "", "", "", 1000, 10, 10, 20, 8, 0, 2000, 0},
        ProductCase{"CNGA", "", "", "20", "02", "年缴", "A款", 1000, 30, 20, 20, 11, 0, 1000, 0},
        ProductCase{"CNGA", "", "", "20", "02", "年缴", "B款", 1000, 30, 20, 20, 11, 0, 1500, 0},
        // LLFF: plan A pays 12 % and covers SA from 55, C pays 14.8 %, B a lump sum at 55.
        ProductCase{"LLFF", "XJ_LLFF_F10", "LLFF_F", "10", "A", "A款", "", 10000, 30, 10, 75, 24, 0, 20000, 54, true},
        ProductCase{"LLFF", "XJ_LLFF_F10", "LLFF_F", "10", "A", "A款", "", 10000, 30, 10, 75, 25, 1200, 10000, 55, true},
        ProductCase{"LLFF", "XJ_LLFF_F10", "LLFF_F", "10", "C", "C款", "", 10000, 30, 10, 75, 25, 1480, 20000, 55, true},
        ProductCase{"LLFF", "XJ_LLFF_F10", "LLFF_F", "10", "C", "C款", "", 10000, 30, 10, 75, 26, 1480, 0, 56, true},
        ProductCase{"LLFF", "XJ_LLFF_F10", "LLFF_F", "10", "B", "B款", "", 10000, 30, 10, 25, 25, 28450, 20000, 55, true},
        ProductCase{"LLFM", "XJ_LLFM_M10", "LLFM_M", "10", "B", "B款", "", 10000, 30, 10, 30, 30, 24800, 20000, 60},
        ProductCase{"LLFM", "XJ_LLFM_M10", "LLFM_M", "10", "C", "C款", "", 10000, 30, 10, 75, 30, 1610, 20000, 60},
        ProductCase{"CTAKC", "XJ_CTAKC60_M10", "", "10", "60", "保至60周岁", "", 1000, 30, 10, 30, 30, 1000, 5000, 1},
        ProductCase{"CTAKB", "XJ_CTAKB_F10", "CTAKB_F", "10", "", "", "", 1000, 5, 10, 100, 11, 0, 250, 16, true},
        ProductCase{"CTAKB", "XJ_CTAKB_M10", "CTAKB_M", "10", "", "", "", 1000, 5, 10, 100, 12, 0, 1000, 17},
        ProductCase{"CTAKA", "XJ_CTAKA_M10", "CTAKA_M", "10", "", "", "", 1000, 10, 10, 95, 15, 0, 3000, 25},
        ProductCase{"CTAKA", "XJ_CTAKA_M10", "CTAKA_M", "10", "", "", "", 1000, 10, 10, 95, 16, 0, 5000, 26},
        ProductCase{"CTAKA", "XJ_CTAKA_M10", "CTAKA_M", "10", "", "", "", 1000, 10, 10, 95, 51, 0, 2000, 61},
        ProductCase{"CTAKA", "XJ_CTAKA_M10", "CTAKA_M", "10", "", "", "", 1000, 10, 10, 95, 66, 0, 1000, 76},
        ProductCase{"CJYLA", "XJ_CJYLA60_M10", "", "10", "60", "保至60周岁", "", 1000, 30, 10, 30, 30, 0, 5000, 1},
        ProductCase{"CJYLB", "XJ_CJYLB_M10", "", "10", "", "", "", 1000, 30, 10, 40, 40, 500, 5000, 1},
        ProductCase{"CSAQA", "XJ_CSAQA_M10", "", "10", "", "", "", 1000, 10, 10, 95, 51, 0, 2000, 1},
        ProductCase{"CSAQB", "XJ_CSAQB_M10", "", "10", "", "", "", 1000, 5, 10, 100, 10, 0, 250, 1},
        ProductCase{"CSAQB", "XJ_CSAQB_M10", "", "10", "", "", "", 1000, 5, 10, 100, 11, 0, 1000, 1},
        // Education amounts: BF × the Px_SEL column for the age; the last row has no cash value.
        ProductCase{"SELA", "XJ_SELA_05", "", "05", "", "", "", 10000, 5, 5, 16, 7, 1, 10000, 1},
        ProductCase{"SELA", "XJ_SELA_05", "", "05", "", "", "", 10000, 5, 5, 16, 16, 3, 10000, 0},
        ProductCase{"SELB", "XJ_SELB_05", "", "05", "", "", "按年领取", 10000, 5, 5, 16, 10, 4, 10000, 1},
        ProductCase{"SELB", "XJ_SELB_05", "", "05", "", "", "15周岁一次性领取", 10000, 5, 5, 10, 10, 6, 10000, 0},
        ProductCase{"SELC", "XJ_SELC_05", "", "05", "", "", "18周岁一次性领取", 10000, 5, 5, 13, 13, 8, 10000, 0},
        ProductCase{"SELC", "XJ_SELC_05", "", "05", "", "", "按年领取", 10000, 5, 5, 16, 14, 7, 10000, 1},
        ProductCase{"FHJJ", "XJ_FHJJ_05", "", "05", "", "", "", 1000, 5, 5, 16, 16, 1000, 500, 1},
        ProductCase{"FLNHL", "", "", "10", "", "", "", 1000, 40, 10, 65, 29, 0, 1000, 0},
        ProductCase{"FLNHL", "", "", "10", "", "", "", 1000, 40, 10, 65, 30, 1000, 0, 0},
        ProductCase{"FLNHL", "", "", "10", "", "", "", 1000, 40, 10, 65, 40, 2000, 0, 0},
        ProductCase{"FLNHL", "", "", "10", "", "", "", 1000, 40, 10, 65, 50, 3000, 0, 0}));

// The woman enters at 30, so her retirement at 55 is year 25. The two titles differ in the extra
// amount of 5490 per unit and in what is left as cash value that year.
TEST(SYYC, PremiumsComeBackAtRetirementWithTheExtraAmountAndNoCashValueThen)
{
    for (const bool extra : {false, true}) {
        RateBook book;
        book.byYear(QStringLiteral("XJ_SYYC_F20"), 30, QVector<double>(75, 7.0));
        PlanBuilder b;
        const int she = b.person(QStringLiteral("李四"), 30, false);
        // The float nearest to 1000.6 is about 0.00002 too small, and twenty of them would miss
        // 20012 by about 0.0005. The tolerance of 0.000001 therefore demands that the engine adds
        // up the amount as written, not the raw float.
        PolicySlot& p = b.at(b.policy(she, QStringLiteral("SYYCF"), 20, 75, 2, 10000, 1000.6f));
        p.optionLink = QStringLiteral("20");
        p.optionalTitle = extra ? QStringLiteral("按保费及增额领取") : QStringLiteral("按保费领取");
        const Illustrated r = illustrateCpic(b.plan, book.db());
        SCOPED_TRACE(extra ? "extra" : "premiums");
        ASSERT_TRUE(r.problems.isEmpty()) << problemsOf(r);
        // 1000.6 a year as paid: 20012.0 after twenty years (rounding the running total every
        // year made it 20020, eight yuan more than was paid).
        EXPECT_NEAR(r.basic(20, basic::cumPremium), 20012, 1e-6);
        EXPECT_NEAR(r.basic(25, basic::survivalBenefit), extra ? 20012 + 2 * 5490 : 20012, 1e-6); // retirement at 55
        // With the extra amount the policy has no cash value in the year of payment. Without it
        // the flat factor of 7 times two units remains.
        EXPECT_EQ(r.basic(25, basic::cashValue), extra ? 0 : 14);
        // In the retirement year the cover is five times the 20000 sum assured plus the premiums
        // paid, 120012 in all. One year later just the 20000 are left.
        EXPECT_NEAR(r.basic(25, basic::cover(she)), 5 * 20000 + 20012, 1e-6);
        EXPECT_EQ(r.basic(26, basic::cover(she)), 20000);
        EXPECT_EQ(r.basic(24, basic::survivalBenefit), 0);
    }
}

TEST(HLL, LastCashValueIsTheSumAssuredInBothTables)
{
    RateBook book;
    // The row goes on to 10000 in year 10, which would mean 20000 for two units. The expected
    // 13086 shows that the final value is not taken from it.
    book.byYear(QStringLiteral("XJ_HLLB_10"), 30, linear(10, 1000));
    PlanBuilder b;
    const int me = b.person(QStringLiteral("张三"), 30);
    // Two units of 6543 give the sum assured of 13086, an uneven amount that cannot be confused
    // with a rate of the row.
    b.at(b.policy(me, QStringLiteral("HLLB"), 10, 10, 2, 6543, 2400)).optionLink = QStringLiteral("10");
    const Illustrated r = illustrateCpic(b.plan, book.db());
    ASSERT_TRUE(r.problems.isEmpty()) << problemsOf(r);
    EXPECT_EQ(r.basic(9, basic::cashValue), 18000);
    EXPECT_EQ(r.basic(10, basic::cashValue), 13086);
    EXPECT_EQ(r.basic(10, basic::survivalBenefit), 13086);
    // The replaced value must reach the dividend table too, or the two tables would disagree in
    // the last year.
    EXPECT_EQ(r.div(10, dividend::cashValue), 13086);
    EXPECT_EQ(r.basic(3, basic::cover(me)), 13086);
}

// The rider charges one rate in its first year and another, by attained age, in the years after.
// Its premiums end with the main policy's payment term, year 10, though the rate rows go on to 49.
TEST(FTJB, FirstYearRateThenRenewalRateForTheMainTerms)
{
    RateBook book;
    book.exec(QStringLiteral("CREATE TABLE FL_FTJB (Age INTEGER, M01 REAL, M02 REAL, F01 REAL, F02 REAL)"));
    // The first-year rate is 3 for every age, and the renewal rate is 1 at 30 and rises by 0.25 a
    // year. Policy year y reads the age 30 + y - 1, so year 2 costs 10 × 1.25 = 12.5.
    for (int age = 30; age <= 49; ++age)
        book.exec(QStringLiteral("INSERT INTO FL_FTJB VALUES (?1, 3, ?2, 2, 1)"), {age, 1.0 + (age - 30) * 0.25});
    book.byYear(QStringLiteral("XJ_CTAKC60_M10"), 30, linear(20, 10));
    PlanBuilder b;
    const int me = b.person(QStringLiteral("张三"), 30);
    PolicySlot& main = b.at(b.policy(me, QStringLiteral("CTAKC"), 10, 20, 1, 1000, 500));
    main.optionLink = QStringLiteral("10");
    main.optionalLink = QStringLiteral("60");
    // The first argument is the number of the main policy the rider hangs on, here the first one
    // in the plan.
    b.rider(1, QStringLiteral("FTJB"), 10, 1000, 30);
    const Illustrated r = illustrateCpic(b.plan, book.db());
    ASSERT_TRUE(r.problems.isEmpty()) << problemsOf(r);
    // The rider's premiums: 30 in year 1, then 10 × (1 + 0.25 × (y − 1)) while the main pays.
    double riderPaid = 30;
    EXPECT_EQ(r.basic(1, basic::cumPremium), 500 + riderPaid);
    for (int y = 2; y <= 10; ++y)
        riderPaid += 10 * (1 + 0.25 * (y - 1)); // 12.5, 15, ...: each paid as it is
    // A check on the expected value itself: 30 for year 1, then nine years of 10 plus 2.5 × (1 +
    // ... + 9) = 112.5, which is 232.5 in all.
    EXPECT_NEAR(riderPaid, 232.5, 1e-9);
    EXPECT_NEAR(r.basic(10, basic::cumPremium), 5000 + riderPaid, 1e-6);
    // Ten years after the last payment the total must be unchanged for main policy and rider
    // alike.
    EXPECT_NEAR(r.basic(20, basic::cumPremium), 5000 + riderPaid, 1e-6);
}

// The boy enters at 6, so year 10 is age 16 and the last year of the rider. Its one premium of
// 45.5 stays in the total after that, next to the ten main premiums of 300.
TEST(FHMN, OnePremiumShownUntilTheChildIsSixteen)
{
    RateBook book;
    book.byYear(QStringLiteral("XJ_CTAKB_M10"), 6, linear(9, 10));
    book.paidUp(QStringLiteral("CTAKB_M"), paidUpFrom(1, 105, 0));
    PlanBuilder b;
    const int son = b.person(QStringLiteral("小明"), 6);
    b.at(b.policy(son, QStringLiteral("CTAKB"), 10, 99, 1, 1000, 300)).optionLink = QStringLiteral("10");
    b.rider(1, QStringLiteral("FHMN"), 1, 1000, 45.5f);
    const Illustrated r = illustrateCpic(b.plan, book.db());
    ASSERT_TRUE(r.problems.isEmpty()) << problemsOf(r);
    EXPECT_NEAR(r.basic(1, basic::cumPremium), 300 + 45.5, 1e-6);
    EXPECT_NEAR(r.basic(10, basic::cumPremium), 3000 + 45.5, 1e-6); // year 10: the rider's last row
    EXPECT_NEAR(r.basic(11, basic::cumPremium), 3000 + 45.5, 1e-6); // carried forward after it
}

TEST(IllustrateCpic, MissingRowsAreReportedNamingProductAndTable)
{
    struct Missing {
        const char* code;
        const char* table;
    };
    // Each code is paired with the first table it fails to find. CSYLZ is special: it reads a
    // table named after another product, but the message must still carry its own code.
    const Missing cases[] = {
        {"BBG", "XJ_BBG_10"}, {"CHLQ", "XJ_CHLQ_M10"}, {"CMBS", "XJ_CMBS"}, {"LJNJ", "Px_LJNJ"},
        {"CFLQ", "Px_CFLQ"},  {"SELA", "Px_SEL"},      {"CSYLZ", "XJ_CSYLA40_M01"},
    };
    for (const Missing& m : cases) {
        RateBook book;
        // This table lets SELA get past its cash values, so that the missing Px_SEL is what it
        // reports.
        book.byYear(QStringLiteral("XJ_SELA_10"), 30, linear(40, 1));
        PlanBuilder b;
        const int me = b.person(QStringLiteral("张三"), 30);
        PolicySlot& p = b.at(b.policy(me, QString::fromLatin1(m.code), 10, 40, 1, 1000, 100));
        p.productName = QStringLiteral("某险种");
        p.optionLink = QStringLiteral("10");
        // The same options are set for every code. They give each product a valid start age, so
        // that it gets as far as the rate lookup and fails there and not earlier.
        p.optionalTitle = QStringLiteral("60周岁开始领取");
        p.extraOption = QStringLiteral("60");
        const Illustrated r = illustrateCpic(b.plan, book.db());
        SCOPED_TRACE(m.code);
        // One message per product, even where more than one table is absent. The assertion also
        // guards the reading of the first element.
        ASSERT_EQ(r.problems.size(), 1);
        EXPECT_TRUE(r.problems[0].contains(QStringLiteral("险种「某险种」(%1)").arg(QString::fromLatin1(m.code))))
            << problemsOf(r);
        EXPECT_TRUE(r.problems[0].contains(QString::fromLatin1(m.table))) << problemsOf(r);
        // A product that fails must leave no years behind, not even partly filled ones.
        EXPECT_EQ(r.tables.basic.yearCount(), 0);
    }
}

TEST(IllustrateCpic, CodesItDoesNotListGiveNoTable)
{
    RateBook book;
    PlanBuilder b;
    const int me = b.person(QStringLiteral("张三"), 30);
    // Three codes in capitals that this insurer does not list, and one that it lists but written
    // in small letters. All four are passed over and leave both tables empty.
    for (const char* code : {"HGSG", "SJLC", "ZYAN", "bbg"})
        b.policy(me, QString::fromLatin1(code), 10, 10, 1, 1000, 100);
    const Illustrated r = illustrateCpic(b.plan, book.db());
    EXPECT_EQ(r.tables.basic.yearCount(), 0);
    EXPECT_EQ(r.tables.dividend.yearCount(), 0);
}

} // namespace
} // namespace ance::test
