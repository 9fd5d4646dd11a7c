// Annuity conversion and bank deposit: grids from small hand-made rate tables, age limits,
// the chart geometry and the document's input lines.
#include "tools/Annuity.h"
#include "tools/ToolChart.h"

#include <QMap>

#include <cmath>

#include <gtest/gtest.h>

namespace ance {
namespace {

// A rate book of a few rows: (table, age, column) -> value.
AnnuityRateLookup handMadeRates()
{
    // The missing-rate tests rely on there being no Px_NJPO row for 65 and no MC column for men,
    // so adding either breaks them. Being static, the map outlives the returned function and needs
    // no capture.
    static const QMap<QString, double> rates = {
        {QStringLiteral("Px_NJPO/60/MFee"), 560},  {QStringLiteral("Px_NJPO/60/FFee"), 500},
        {QStringLiteral("Px_NJPO/50/MFee"), 420},  {QStringLiteral("Px_NJZN/5/MFee"), 210},
        {QStringLiteral("Px_NJZN/17/FFee"), 300},  {QStringLiteral("Px_NianJin_M/40/YA"), 400},
        {QStringLiteral("Px_NianJin_M/40/YB"), 500}, {QStringLiteral("Px_NianJin_M/40/YC"), 350},
        {QStringLiteral("Px_NianJin_F/40/MC"), 30},  {QStringLiteral("Px_NianJin_M/80/YA"), 900},
    };
    return [](const QString& table, int age, const QString& column) -> std::optional<double> {
        const QString key = QStringLiteral("%1/%2/%3").arg(table).arg(age).arg(column);
        // QMap::value would give 0 for an unknown key, and a rate of 0 would make a grid of wrong
        // amounts instead of the error that names table and age.
        if (!rates.contains(key))
            return std::nullopt;
        return rates.value(key);
    };
}

// method counts from 0, so 0, 1 and 2 are 方式一, 方式二 and 方式三 and read the columns YA, YB and YC;
// monthly reads an M column, such as MC for 2. The sex picks Px_NianJin_M or Px_NianJin_F, and in
// the Px_NJ tables the column MFee or FFee.
AnnuityInput annuity(int age, bool male, double premium, int years, int method = 2, bool monthly = false)
{
    AnnuityInput in;
    in.age = age;
    in.male = male;
    in.premium = premium;
    in.years = years;
    in.method = method;
    in.monthly = monthly;
    return in;
}

TEST(BankDeposit, DepositsEarnFromTheNextYearLessTax)
{
    const ToolGrid grid = BankDeposit(BankInput{1000, 20, 1.75, 40});
    ASSERT_TRUE(grid.ok());
    const DisplayTable& t = grid.table;
    EXPECT_EQ(t.titles(), QStringList({"年数", "增加本金", "累积本金", "当年利息(税后)", "账户总额"}));
    ASSERT_EQ(t.yearCount(), 40);
    EXPECT_EQ(t.row(1), QStringList({"1", "1000.00", "1000.00", "0.00", "1000.00"}));
    // A deposit earns nothing in the year it is made. Year 2 pays 1000 × 1.75 % × 0.8 = 14.00 on
    // the balance of year 1, and the new balance is 1000 + 1000 + 14 = 2014.
    EXPECT_EQ(t.row(2), QStringList({"2", "1000.00", "2000.00", "14.00", "2014.00"}));
    // Year 3: 2014 × 1.75 × 0.008 = 28.196 -> 28.20.
    EXPECT_EQ(t.row(3), QStringList({"3", "1000.00", "3000.00", "28.20", "3042.20"}));
    // From year 21 no deposit, only interest on the balance.
    EXPECT_EQ(t.cell(21, 1), QStringLiteral("0.00"));
    EXPECT_EQ(t.cell(21, 2), QStringLiteral("20000.00"));
    // The 20 % tax leaves 0.8, so before × 1.75 × 0.8 is the interest in hundredths of a yuan. The
    // tolerance of 0.02 leaves room for rounding in the balances.
    const double before = t.number(20, 4);
    EXPECT_NEAR(t.number(21, 4), before + std::round(before * 1.75 * 0.8) / 100, 0.02);
}

// The interest is taxed at the rate of the chosen years; 20 % unless another is chosen.
TEST(BankDeposit, InterestTaxOfTheChosenYears)
{
    struct Case {
        int percent;
        const char* year2Interest;  // 1000 × 1.75 % less the tax
        const char* year2Balance;
    };
    // At 5 % the interest is 17.50 × 0.95 = 16.625, exactly half a cent, and 16.62 is expected
    // rather than 16.63. A change in the rounding or in the order of the factors can show up here.
    const Case cases[] = {{20, "14.00", "2014.00"}, {5, "16.62", "2016.62"}, {0, "17.50", "2017.50"}};
    for (const Case& c : cases) {
        BankInput in{1000, 20, 1.75, 40};
        in.interestTaxPercent = c.percent;
        const DisplayTable t = BankDeposit(in).table;
        EXPECT_EQ(t.cell(2, 3), QString::fromUtf8(c.year2Interest)) << c.percent;
        EXPECT_EQ(t.cell(2, 4), QString::fromUtf8(c.year2Balance)) << c.percent;
    }
    EXPECT_EQ(BankInput().interestTaxPercent, 20);
    EXPECT_EQ(interestTaxChoices(),
              QStringList({"20%（1999—2007年）", "5%（2007—2008年）", "0（2008年10月起免征）"}));
    for (int percent : {20, 5, 0})
        EXPECT_EQ(interestTaxOfChoice(interestTaxChoiceOf(percent)), percent);
    // -1 marks an unknown label, since 0 is a real choice that means no tax.
    EXPECT_EQ(interestTaxOfChoice(QStringLiteral("10%")), -1);
    EXPECT_TRUE(interestTaxChoiceOf(10).isEmpty());
}

// Amounts of nine digits keep their cents: single precision rounded them to whole or even
// tens of yuan.
TEST(ToolPrecision, LargeAmountsKeepTheirCents)
{
    // Neighbouring float values near 123,456,789 are 8 apart, so the cents expected here need
    // double precision through the whole calculation.
    const DisplayTable bank = BankDeposit(BankInput{123456789, 20, 1.75, 40}).table;
    // 123,456,789 × 1.75 % × 0.8 = 1,728,395.046.
    EXPECT_EQ(bank.row(2), QStringList({"2", "123456789.00", "246913578.00", "1728395.05", "248641973.05"}));

    // China Pacific: 0.3 × 123,456,789 in year 1, then 560 × 123,456,789 × 0.7 / 7000 a year.
    const DisplayTable pacific = PacificAnnuity(annuity(60, true, 123456789, 10), handMadeRates()).table;
    EXPECT_EQ(pacific.row(1), QStringList({"1/60", "37037036.70", "37037036.70"}));
    EXPECT_EQ(pacific.row(2), QStringList({"2/61", "6913580.18", "43950616.88"}));

    // Ping An 方式一: 400 × 123,456,789 / 10000 a year.
    const DisplayTable pingAn = PingAnAnnuity(annuity(40, true, 123456789, 10, 0), handMadeRates()).table;
    EXPECT_EQ(pingAn.cell(1, 2), QStringLiteral("4938271.56"));
    EXPECT_EQ(pingAn.cell(10, 3), QStringLiteral("49382715.60"));
}

TEST(BankDeposit, RowsAreTheLongerOfDepositAndShownYears)
{
    EXPECT_EQ(BankDeposit(BankInput{1000, 30, 2, 20}).table.yearCount(), 30);
    EXPECT_EQ(BankDeposit(BankInput{1000, 5, 2, 10}).table.yearCount(), 10);
    // No deposits at all: a grid of zeros, not a failure.
    const ToolGrid none = BankDeposit(BankInput{0, 0, 5, 10});
    EXPECT_EQ(none.table.cell(10, 4), QStringLiteral("0.00"));
}

TEST(PacificAnnuity, FirstYearThirtyPerCentThenYearly)
{
    // Y = 560 × 100000 × 0.7 / 7000 = 5600.
    const ToolGrid grid = PacificAnnuity(annuity(60, true, 100000, 40), handMadeRates());
    ASSERT_TRUE(grid.ok()) << grid.error.toStdString();
    const DisplayTable& t = grid.table;
    EXPECT_EQ(t.titles(), QStringList({"年数/年龄", "年龄金额", "累积领取"}));
    ASSERT_EQ(t.yearCount(), 40);  // an adult of 60 with "40年" gets 40 rows
    EXPECT_EQ(t.row(1), QStringList({"1/60", "30000.00", "30000.00"}));
    EXPECT_EQ(t.row(2), QStringList({"2/61", "5600.00", "35600.00"}));
    // The first row carries the entry age, so row 40 is age 99. The total is 30000 + 39 × 5600 =
    // 248400, as the first year pays the 30 % in place of the yearly amount.
    EXPECT_EQ(t.row(40), QStringList({"40/99", "5600.00", "248400.00"}));
}

TEST(PacificAnnuity, RowCountsByAge)
{
    // An adult is paid the chosen years up to age 105.
    EXPECT_EQ(PacificAnnuity(annuity(60, true, 100000, 105), handMadeRates()).table.yearCount(), 46);
    // Age 60 above gives 105 - 60 + 1 = 46 rows, both ends counted. Age 50 would have 56, so here
    // the chosen 10 years decide.
    EXPECT_EQ(PacificAnnuity(annuity(50, true, 100000, 10), handMadeRates()).table.yearCount(), 10);
    // A child of 5 gets rows to age 25 whatever the years chosen; the child table is used.
    const ToolGrid child = PacificAnnuity(annuity(5, true, 100000, 105), handMadeRates());
    ASSERT_TRUE(child.ok());
    EXPECT_EQ(child.table.yearCount(), 21);
    EXPECT_EQ(child.table.cell(21, 0), QStringLiteral("21/25"));
    EXPECT_EQ(child.table.cell(2, 1), QStringLiteral("2100.00"));
    // 17 is still a child (Px_NJZN).
    EXPECT_TRUE(PacificAnnuity(annuity(17, false, 100000, 40), handMadeRates()).ok());
}

TEST(PacificAnnuity, MissingRateRowNamesTheAge)
{
    // With no rate for 65 the error must name the table and the age, and the grid must stay empty
    // rather than keep the first-year row, which needs no rate.
    const ToolGrid grid = PacificAnnuity(annuity(65, true, 100000, 40), handMadeRates());
    EXPECT_FALSE(grid.ok());
    EXPECT_TRUE(grid.error.contains(QStringLiteral("Px_NJPO"))) << grid.error.toStdString();
    EXPECT_TRUE(grid.error.contains(QStringLiteral("65 岁"))) << grid.error.toStdString();
    EXPECT_EQ(grid.table.yearCount(), 0);
}

struct AgeCase {
    int typed;
    int pacific;
    int pingAn;
};

class AgeLimitTest : public ::testing::TestWithParam<AgeCase> {};

TEST_P(AgeLimitTest, AppliedWhenTheFieldIsLeft)
{
    EXPECT_EQ(pacificAgeLimit(GetParam().typed), GetParam().pacific);
    EXPECT_EQ(pingAnAgeLimit(GetParam().typed), GetParam().pingAn);
}

// For pacificAgeLimit 18, 30 and 49 go down to 17, 50 and 70 stay, and higher ages become 70;
// pingAnAgeLimit only cuts at 80. Test names are made from the typed age and must be unique, so a
// typed age can be listed only once.
INSTANTIATE_TEST_SUITE_P(Ages, AgeLimitTest, ::testing::Values(
    AgeCase{0, 0, 0}, AgeCase{17, 17, 17}, AgeCase{18, 17, 18}, AgeCase{30, 17, 30}, AgeCase{49, 17, 49},
    AgeCase{50, 50, 50}, AgeCase{70, 70, 70}, AgeCase{71, 70, 71}, AgeCase{75, 70, 75}, AgeCase{80, 70, 80},
    AgeCase{81, 70, 80}, AgeCase{99, 70, 80}),
    [](const ::testing::TestParamInfo<AgeCase>& info) { return "Age" + std::to_string(info.param.typed); });

TEST(PingAnAnnuity, MethodThreeRisesEveryTenYears)
{
    // Q = 350 × 100000 / 10000 = 3500.
    const ToolGrid grid = PingAnAnnuity(annuity(40, true, 100000, 40, 2), handMadeRates());
    ASSERT_TRUE(grid.ok()) << grid.error.toStdString();
    const DisplayTable& t = grid.table;
    EXPECT_EQ(t.titles(), QStringList({"年数/年龄", "月领金额", "年龄金额", "累积领取", "身故给付"}));
    for (int y : {1, 9})
        EXPECT_EQ(t.cell(y, 2), QStringLiteral("3500.00")) << y;
    // The rise comes in row 10, not 11, and is 10 % of the first amount: 3500 + 350 = 3850. It is
    // not compounded, so row 20 is 3500 + 700 = 4200 and not 3850 × 1.1 = 4235.
    for (int y : {10, 19})
        EXPECT_EQ(t.cell(y, 2), QStringLiteral("3850.00")) << y;
    for (int y : {20, 29})
        EXPECT_EQ(t.cell(y, 2), QStringLiteral("4200.00")) << y;
    EXPECT_EQ(t.cell(1, 1), QStringLiteral("0.00"));
    // Received after 9 years: 31500; the death benefit is what is left of the premium.
    EXPECT_EQ(t.cell(9, 3), QStringLiteral("31500.00"));
    EXPECT_EQ(t.cell(9, 4), QStringLiteral("68500.00"));
}

TEST(PingAnAnnuity, MethodTwoDeathBenefitFallsToZero)
{
    // Q = 500 × 100000 / 10000 = 5000 a year: the premium is paid back after 20 years.
    const ToolGrid grid = PingAnAnnuity(annuity(40, true, 100000, 40, 1), handMadeRates());
    ASSERT_TRUE(grid.ok());
    const DisplayTable& t = grid.table;
    EXPECT_EQ(t.cell(1, 4), QStringLiteral("95000.00"));
    EXPECT_EQ(t.cell(19, 4), QStringLiteral("5000.00"));
    // 20 × 5000 uses up the premium. The payments go on after that, and the benefit is held at
    // zero instead of reaching -100000 in row 40.
    EXPECT_EQ(t.cell(20, 4), QStringLiteral("0.00"));
    EXPECT_EQ(t.cell(40, 4), QStringLiteral("0.00"));
    EXPECT_EQ(t.cell(40, 2), QStringLiteral("5000.00"));  // no rise outside 方式三
}

TEST(PingAnAnnuity, MethodOneHasNoDeathBenefitMonthlyPaysTwelveTimes)
{
    const ToolGrid one = PingAnAnnuity(annuity(40, true, 100000, 10, 0), handMadeRates());
    ASSERT_TRUE(one.ok());
    // Zero even in the first year, when only 4000 of the 100000 has been paid back.
    EXPECT_EQ(one.table.cell(1, 4), QStringLiteral("0.00"));
    EXPECT_EQ(one.table.yearCount(), 10);
    // Monthly, 方式三: q = 30 × 100000 / 10000 = 300 a month.
    const ToolGrid monthly = PingAnAnnuity(annuity(40, false, 100000, 20, 2, true), handMadeRates());
    ASSERT_TRUE(monthly.ok()) << monthly.error.toStdString();
    // Paid monthly, the yearly column is zero and the total grows by 12 × 300 = 3600, which leaves
    // 96400 of the premium. The rise of 方式三 applies to the monthly amount, so row 10 shows 330.
    EXPECT_EQ(monthly.table.row(1), QStringList({"1/40", "300.00", "0.00", "3600.00", "96400.00"}));
    EXPECT_EQ(monthly.table.cell(10, 1), QStringLiteral("330.00"));
    // Rows stop at age 105.
    EXPECT_EQ(PingAnAnnuity(annuity(80, true, 100000, 105, 0), handMadeRates()).table.yearCount(), 26);
}

TEST(PingAnAnnuity, MissingColumnNamesTheAge)
{
    // The table for men has age 40, but only with the yearly columns, while monthly 方式三 asks for
    // MC. The message has to name the column too, or the row would seem to be there.
    const ToolGrid grid = PingAnAnnuity(annuity(40, true, 100000, 40, 2, true), handMadeRates());
    EXPECT_FALSE(grid.ok());
    EXPECT_TRUE(grid.error.contains(QStringLiteral("Px_NianJin_M"))) << grid.error.toStdString();
    EXPECT_TRUE(grid.error.contains(QStringLiteral("40 岁")));
    EXPECT_TRUE(grid.error.contains(QStringLiteral("MC")));
}

TEST(ToolModes, MarkerAndInsurer)
{
    EXPECT_EQ(toolModeFor(QStringLiteral("年金"), 0), ToolMode::ChinaLifeAnnuity);
    EXPECT_EQ(toolModeFor(QStringLiteral("年金"), 1), ToolMode::PacificAnnuity);
    EXPECT_EQ(toolModeFor(QStringLiteral("年金"), 2), ToolMode::PingAnAnnuity);
    // Without the annuity marker the insurer does not matter: an empty marker with insurer 1 gives
    // the bank as well.
    EXPECT_EQ(toolModeFor(QStringLiteral("银行"), 2), ToolMode::Bank);
    EXPECT_EQ(toolModeFor(QString(), 1), ToolMode::Bank);
    EXPECT_EQ(yearsOfChoice(QStringLiteral("105年")), 105);
    // 0 means that the text is not an accepted choice. It does hold a number, so this is more than
    // a conversion, and the bank command refuses --years 30 too.
    EXPECT_EQ(yearsOfChoice(QStringLiteral("30年")), 0);
    EXPECT_DOUBLE_EQ(rateOfChoice(QStringLiteral("1.75%")), 1.75);
}

TEST(ToolChart, SeriesOfEachMode)
{
    const ToolGrid bank = BankDeposit(BankInput{1000, 20, 1.75, 40});
    const ChartGeometry g = toolChartGeometry(bank.table, ToolMode::Bank);
    EXPECT_TRUE(g.drawable);
    EXPECT_EQ(g.title, QStringLiteral("银行存款演示图"));
    ASSERT_EQ(g.series.size(), 4);
    EXPECT_TRUE(g.series[0].bars);
    EXPECT_EQ(g.series[0].colour, QColor(255, 0, 0));
    EXPECT_EQ(g.series[1].colour, QColor(128, 128, 128));
    EXPECT_EQ(g.series[2].colour, QColor(255, 128, 0));
    EXPECT_EQ(g.series[3].colour, QColor(255, 0, 255));
    EXPECT_FALSE(g.series[3].bars);
    EXPECT_EQ(g.horizontal.step, 4);
    // The largest amount is the last balance; eight lines cover it.
    EXPECT_GE(8 * g.vertical.step, bank.table.number(40, 4));

    // Method index 1 pays 5000 a year, so the total after 40 years, 200000, is the largest amount.
    // A twentieth more is 210000, an eighth of that is 26250, and the step is rounded up to 30000.
    const ToolGrid pingAn = PingAnAnnuity(annuity(40, true, 100000, 40, 1), handMadeRates());
    const ChartGeometry p = toolChartGeometry(pingAn.table, ToolMode::PingAnAnnuity);
    EXPECT_EQ(p.title, QStringLiteral("年金利益演示图"));
    ASSERT_EQ(p.series.size(), 4);
    EXPECT_TRUE(p.series[0].bars);
    EXPECT_TRUE(p.series[1].bars);
    EXPECT_EQ(p.series[1].colour, QColor(0, 0, 0));
    EXPECT_EQ(p.series[2].colour, QColor(0, 0, 255));
    EXPECT_EQ(p.series[3].colour, QColor(128, 128, 128));
    // Largest 200000 with a twentieth of headroom: s = 26250, step 30000, labels in 万元.
    EXPECT_EQ(p.vertical.step, 30000);
    EXPECT_EQ(p.vertical.unit, QStringLiteral("万元"));

    // One year row: nothing to draw.
    EXPECT_FALSE(toolChartGeometry(BankDeposit(BankInput{1000, 1, 2, 0}).table, ToolMode::Bank).drawable);
}

TEST(ToolDocument, InputLinesAsTheWindowShowsThem)
{
    // The entries are texts as typed or chosen, and they go into the lines unchanged. The tabs are
    // part of the layout and are compared exactly; the document tests of the commands look for the
    // same strings.
    PanelEntries e;
    e.deposit = QStringLiteral("1000");
    e.depositYears = QStringLiteral("20");
    e.rate = QStringLiteral("1.75%");
    e.years = QStringLiteral("40年");
    // The bank's last line states the tax on interest: the default when none was chosen.
    EXPECT_EQ(documentInputLines(ToolMode::Bank, e),
              QStringList({"每年追加本金：\t1000\t\t\t\t追加本金年数：\t20", "年利率：\t1.75%\t\t\t\t\t\t计算年数：\t\t\t40年",
                           "利息税：\t20%（1999—2007年）"}));
    e.interestTax = QStringLiteral("5%（2007—2008年）");
    EXPECT_EQ(documentInputLines(ToolMode::Bank, e).back(), QStringLiteral("利息税：\t5%（2007—2008年）"));
    e.age = QStringLiteral("40");
    e.sex = QStringLiteral("女");
    e.premium = QStringLiteral("100000");
    e.frequency = QStringLiteral("每月领取");
    e.method = QStringLiteral("方式二");
    EXPECT_EQ(documentInputLines(ToolMode::PingAnAnnuity, e),
              QStringList({"投保年龄：\t40\t\t\t\t性别：\t女", "领取频率：\t每月领取\t\t领取方式：\t方式二", "趸缴保费：\t100000"}));
    // Frequency and method are filled in but get no line in this mode, so two of the three lines
    // remain.
    EXPECT_EQ(documentInputLines(ToolMode::PacificAnnuity, e).size(), 2);
    EXPECT_TRUE(documentInputLines(ToolMode::ChinaLifeAnnuity, e).isEmpty());
}

} // namespace
} // namespace ance
