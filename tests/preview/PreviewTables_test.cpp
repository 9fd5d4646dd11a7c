// Post-processing of the plan tables for display, on small hand-made engine tables.
#include "preview/PlanDetail.h"
#include "preview/PreviewTables.h"

#include <gtest/gtest.h>

namespace ance {
namespace {

// Checks how raw engine figures become the text tables shown to the reader. The postProcessTables
// tests fill a PlanTables through engineTables or tenYearPayment, pick DisplayOptions, and read
// the resulting BenefitDisplay back as strings through column and columnCells. The remaining tests
// call DropEmptyColumns on hand-made cells and shortOptionText on option strings. Expected values
// are exact text, so a change to the rounding, dash or title rules shows up here.
const QString kZhang = QStringLiteral("张三保障");
const QString kLi = QStringLiteral("李四保障");

// Engine tables for members 张三 and 李四 and `years` basic rows.
PlanTables engineTables(int years = 0)
{
    PlanTables t;
    t.basic = BenefitTable(TableKind::Basic, {QStringLiteral("保单周年"), QStringLiteral("生存给付"), QStringLiteral("保费累积"),
                                              QStringLiteral("现金价值"), kZhang, kLi});
    t.dividend = BenefitTable(TableKind::Dividend, dividendTitles());
    t.universal = BenefitTable(TableKind::Universal, universalTitles());
    t.unitLinked = BenefitTable(TableKind::UnitLinked, unitLinkedTitles());
    // With the default of 0, no basic year is added here. The dividend, universal and unit-linked
    // tables get only their titles in either case, so a test that needs rows in them adds those
    // itself.
    if (years > 0)
        t.basic.extendTo(years);
    return t;
}

// A 20-year policy paying 3000 a year for 10 years, cash value 1000 a year, cover 200000 on 张三.
PlanTables tenYearPayment()
{
    PlanTables t = engineTables(20);
    for (int y = 1; y <= 20; ++y) {
        // The total stops growing after year 10: 3000 * 10 = 30000 in year 10 and still 30000 in
        // year 20. The per-year premium test relies on that flat stretch.
        t.basic.set(y, basic::cumPremium, 3000.0 * std::min(y, 10));
        t.basic.set(y, basic::cashValue, 1000.0 * y);
        // Only the first member gets cover. cover(2) is left unwritten, which lets the tests check
        // that 李四's column disappears.
        t.basic.set(y, basic::cover(1), 200000);
    }
    return t;
}

int column(const DisplayTable& table, const QString& title)
{
    // indexOf gives -1 for a missing title, and the tests use that value to assert that a column
    // was dropped. Titles are compared whole, so 现金价值 does not find 现金价值[高].
    return int(table.titles().indexOf(title));
}

QStringList columnCells(const DisplayTable& table, const QString& title)
{
    QStringList cells;
    const int c = column(table, title);
    // Rows are numbered from 1 by policy year, so the cell of year y lands at index y - 1 of the
    // list.
    for (int r = 1; r <= table.yearCount(); ++r)
        cells << table.cell(r, c);
    return cells;
}

// Ages at the start of the plan, in member order. A cover cell shows this age plus the policy
// year, so 张三 reads 36 in year 1 and 55 in year 20.
const QVector<int> kAges = {35, 8};

TEST(PreviewTables, DisplayYearsCutTheTables)
{
    struct Case {
        int setting;
        int policyYears;
        int shown;
    };
    // The setting is an upper limit, not a fixed length: setting 0 cuts 50 years to 40 but leaves
    // 30 years at 30. Setting 2 cuts 90 to 80, and the unlisted value 7 behaves like 3, keeping
    // all 105.
    const Case cases[] = {{0, 50, 40}, {1, 50, 50}, {2, 90, 80}, {3, 105, 105}, {7, 105, 105}, {0, 30, 30}};
    for (const Case& c : cases) {
        PlanTables t = engineTables(c.policyYears);
        t.dividend.extendTo(c.policyYears);
        for (int y = 1; y <= c.policyYears; ++y)
            t.basic.set(y, basic::cover(1), 1000);
        DisplayOptions options;
        options.years = c.setting;
        const BenefitDisplay d = postProcessTables(t, kAges, options);
        EXPECT_EQ(d.basic.yearCount(), c.shown) << c.setting;
        EXPECT_EQ(d.dividend.yearCount(), c.shown) << c.setting;
        EXPECT_EQ(d.simple.yearCount(), c.shown) << c.setting;
        // The last visible row still carries its own year number, so the cut removes the late
        // years: with setting 0 and 50 policy years, row 40 reads 40.
        EXPECT_EQ(d.basic.cell(c.shown, 0), QString::number(c.shown));
    }
}

TEST(PreviewTables, PremiumPerYearOfATenYearPayment)
{
    DisplayOptions options;
    options.premium = 1;
    const BenefitDisplay d = postProcessTables(tenYearPayment(), kAges, options);
    const QStringList premiums = columnCells(d.basic, kPremiumPerYearTitle);
    ASSERT_EQ(premiums.size(), 20);
    // The yearly figure is the growth of the cumulative column. Year 10 gives 30000 - 27000 =
    // 3000.0; year 11 gives 30000 - 30000 = 0, which is shown as a dash.
    for (int y = 1; y <= 20; ++y)
        EXPECT_EQ(premiums[y - 1], y <= 10 ? QStringLiteral("3000.0") : QStringLiteral("-")) << y;
    EXPECT_EQ(columnCells(d.simple, kPremiumPerYearTitle), premiums);
}

TEST(PreviewTables, CumulativePremiumIsTheDefault)
{
    const BenefitDisplay d = postProcessTables(tenYearPayment(), kAges, DisplayOptions());
    const QStringList premiums = columnCells(d.basic, QStringLiteral("保费累积"));
    EXPECT_EQ(premiums.front(), QStringLiteral("3000.0"));
    EXPECT_EQ(premiums.back(), QStringLiteral("30000.0"));
}

// Premiums are money to the jiao: 保费累积 shows the plan's own figure (2221.8 a year, not 2222),
// and a benefit that returns exactly the premiums paid shows the same text beside it.
TEST(PreviewTables, PremiumsShowToTheJiaoAndARefundOfThemReadsTheSame)
{
    PlanTables t = engineTables(10);
    for (int y = 1; y <= 10; ++y) {
        t.basic.set(y, basic::cumPremium, 2221.8 * y);
        t.basic.set(y, basic::cashValue, 1500.0 * y);
        // Cover matches the premiums paid through year 9, then jumps to 50000.4. Year 3 therefore
        // keeps its decimal as 6665.4, equal to 2221.8 * 3, while year 10 differs from the 22218.0
        // paid and is rounded to 50000.
        t.basic.set(y, basic::cover(1), y < 10 ? 2221.8 * y : 50000.4);
    }
    t.basic.set(10, basic::survivalBenefit, 22218.0);
    t.basic.set(5, basic::survivalBenefit, 1234.4); // any other benefit stays whole yuan
    const BenefitDisplay d = postProcessTables(t, kAges, DisplayOptions());
    const QStringList premiums = columnCells(d.basic, QStringLiteral("保费累积"));
    EXPECT_EQ(premiums.front(), QStringLiteral("2221.8"));
    EXPECT_EQ(premiums[1], QStringLiteral("4443.6"));
    EXPECT_EQ(premiums.back(), QStringLiteral("22218.0"));
    const int survival = column(d.basic, kSurvivalTitle);
    EXPECT_EQ(d.basic.cell(10, survival), QStringLiteral("22218.0"));
    EXPECT_EQ(d.basic.cell(5, survival), QStringLiteral("1234"));
    const int cover = column(d.basic, kZhang);
    EXPECT_EQ(d.basic.cell(3, cover), QStringLiteral("6665.4/38"));
    EXPECT_EQ(d.basic.cell(10, cover), QStringLiteral("50000/45"));
    EXPECT_EQ(d.basic.cell(3, column(d.basic, kCashValueTitle)), QStringLiteral("4500"));

    DisplayOptions perYear;
    perYear.premium = 1;
    const BenefitDisplay y = postProcessTables(t, kAges, perYear);
    for (const QString& cell : columnCells(y.basic, kPremiumPerYearTitle))
        EXPECT_EQ(cell, QStringLiteral("2221.8"));
}

TEST(PreviewTables, SurvivalColumnKeptWhenEmpty)
{
    // Setting 0 selects the cumulative survival column and 1 the yearly one. tenYearPayment pays
    // no survival benefit, so both are empty, yet either must stay in position 1, right after the
    // policy year.
    for (int survival : {0, 1}) {
        DisplayOptions options;
        options.survival = survival;
        const BenefitDisplay d = postProcessTables(tenYearPayment(), kAges, options);
        const QString title = survival == 0 ? kCumulativeSurvivalTitle : kSurvivalTitle;
        EXPECT_EQ(column(d.basic, title), 1) << survival;
        EXPECT_EQ(column(d.simple, title), 1) << survival;
        for (const QString& cell : columnCells(d.basic, title))
            EXPECT_EQ(cell, QStringLiteral("-"));
    }
}

TEST(PreviewTables, CumulativeSurvivalIsARunningTotal)
{
    PlanTables t = engineTables(4);
    // The running total carries the rounded figure forward. Adding the raw amounts would give
    // 1000.5 + 2000.25 = 3000.75 and show 3001 in year 4, so the expected 3000 tells the two
    // methods apart.
    const double paid[] = {0, 1000.5, 0, 2000.25};
    for (int y = 1; y <= 4; ++y) {
        t.basic.set(y, basic::survivalBenefit, paid[y - 1]);
        t.basic.set(y, basic::cover(1), 1);
    }
    DisplayOptions options;
    options.survival = 0;
    const BenefitDisplay d = postProcessTables(t, kAges, options);
    // 1000.5 rounds to the even 1000; 1000 + 2000.25 rounds to 3000.
    EXPECT_EQ(columnCells(d.basic, kCumulativeSurvivalTitle),
              (QStringList{"-", "1000", "1000", "3000"}));
}

TEST(PreviewTables, CoverCellsShowAmountAndAge)
{
    PlanTables t = tenYearPayment();
    const BenefitDisplay d = postProcessTables(t, kAges, DisplayOptions());
    EXPECT_EQ(d.basic.cell(1, column(d.basic, kZhang)), QStringLiteral("200000/36"));
    EXPECT_EQ(d.basic.cell(20, column(d.basic, kZhang)), QStringLiteral("200000/55"));
    // 李四 has no cover at all: his column is dropped from both tables.
    EXPECT_EQ(column(d.basic, kLi), -1);
    EXPECT_EQ(column(d.simple, kLi), -1);
    EXPECT_EQ(d.simple.cell(1, column(d.simple, kZhang)), QStringLiteral("200000/36"));
}

TEST(PreviewTables, CoverCellsNeverShowDash)
{
    PlanTables t = tenYearPayment();
    // A zero amount inside the basic years keeps the amount/age form. The column itself survives
    // because the other 19 years have cover.
    t.basic.set(20, basic::cover(1), 0);
    const BenefitDisplay d = postProcessTables(t, kAges, DisplayOptions());
    EXPECT_EQ(d.basic.cell(20, column(d.basic, kZhang)), QStringLiteral("0/55"));
}

TEST(PreviewTables, DisplayRounding)
{
    PlanTables t = engineTables(3);
    t.basic.set(1, basic::cashValue, 2.5);   // halves up
    t.basic.set(2, basic::cashValue, 0.4);   // rounds to 0: "-"
    t.basic.set(3, basic::cashValue, -2.5);  // halves up: -2
    t.basic.set(1, basic::cover(1), 1000.5);
    t.dividend.set(1, dividend::cumDividendMid, 2.5);   // halves away from zero
    t.dividend.set(2, dividend::cumDividendMid, -2.5);
    // Year 3 of the dividend table is written only through its premium. Its dividend stays 0,
    // which gives the dash in the third expected cell.
    t.dividend.set(3, dividend::cumPremium, 100);
    const BenefitDisplay d = postProcessTables(t, kAges, DisplayOptions());
    EXPECT_EQ(columnCells(d.basic, kCashValueTitle), (QStringList{"3", "-", "-2"}));
    EXPECT_EQ(d.basic.cell(1, column(d.basic, kZhang)), QStringLiteral("1001/36"));
    EXPECT_EQ(columnCells(d.dividend, QStringLiteral("累积红利[中]")), (QStringList{"3", "-3", "-"}));
}

TEST(PreviewTables, SimpleTableTakesTheChosenScenario)
{
    PlanTables t = tenYearPayment();
    t.dividend.extendTo(20);
    for (int y = 1; y <= 20; ++y) {
        t.dividend.set(y, dividend::cumPremium, 3000.0 * std::min(y, 10));
        t.dividend.set(y, dividend::cashValue, 1000.0 * y);
        // The three scenarios grow at different rates, 70, 50 and 30 a year, so a column copied
        // from the wrong one cannot match.
        t.dividend.set(y, dividend::cumDividendHigh, 70.0 * y);
        t.dividend.set(y, dividend::cumDividendMid, 50.0 * y);
        t.dividend.set(y, dividend::cumDividendLow, 30.0 * y);
    }
    struct Case {
        int setting;
        QString title;
    };
    // Settings 0, 1 and 2 pick high, middle and low; the unlisted value 9 falls back to middle.
    const Case cases[] = {{0, "累积红利[高]"}, {1, "累积红利[中]"}, {2, "累积红利[低]"}, {9, "累积红利[中]"}};
    for (const Case& c : cases) {
        DisplayOptions options;
        options.dividend = c.setting;
        const BenefitDisplay d = postProcessTables(t, kAges, options);
        // Position 4 follows the policy year, survival benefit, premium and cash value columns,
        // which fill 0 to 3.
        EXPECT_EQ(column(d.simple, c.title), 4) << c.setting;
        EXPECT_EQ(columnCells(d.simple, c.title), columnCells(d.dividend, c.title)) << c.setting;
    }
}

TEST(PreviewTables, SimpleTableWithoutAccountsDropsTheirColumns)
{
    const BenefitDisplay d = postProcessTables(tenYearPayment(), kAges, DisplayOptions());
    EXPECT_EQ(d.simple.titles(), (QStringList{"保单周年", "生存给付", "保费累积", "现金价值", kZhang}));
    EXPECT_EQ(d.dividend.yearCount(), 0);
    EXPECT_EQ(d.universal.yearCount(), 0);
    EXPECT_EQ(d.unitLinked.yearCount(), 0);
}

TEST(PreviewTables, SimpleTableRunsOnWithTheUnitLinkedAccount)
{
    PlanTables t = tenYearPayment(); // 20 basic years
    t.unitLinked.extendTo(30);       // 25 years of cover plus five
    for (int y = 1; y <= 30; ++y) {
        // This premium differs from the basic one on purpose: the simple table must still read
        // 30000.0 in year 25, the last basic total, and not a figure built from 500.
        t.unitLinked.set(y, unitLinked::cumPremium, 500);
        t.unitLinked.set(y, unitLinked::cashValueMid, 100.0 * y);
        t.unitLinked.set(y, unitLinked::accountMid, 110.0 * y);
    }
    const BenefitDisplay d = postProcessTables(t, kAges, DisplayOptions());
    ASSERT_EQ(d.simple.yearCount(), 25);
    const int cash = column(d.simple, kCashValueTitle);
    EXPECT_EQ(d.simple.cell(20, cash), QStringLiteral("20000"));     // from the basic table
    EXPECT_EQ(d.simple.cell(21, cash), QStringLiteral("2100"));      // unit-linked cash value [中]
    EXPECT_EQ(d.simple.cell(25, column(d.simple, QStringLiteral("投连账户[中]"))), QStringLiteral("2750"));
    EXPECT_EQ(d.simple.cell(25, column(d.simple, QStringLiteral("保费累积"))), QStringLiteral("30000.0"));
    // Past the basic years there is no cover row to read, so the cell is a bare dash without an
    // age, unlike the 0/55 form of a zero within those years.
    EXPECT_EQ(d.simple.cell(25, column(d.simple, kZhang)), QStringLiteral("-"));
}

TEST(DropEmptyColumns, KeepsColumnsWithANonZeroNumber)
{
    DisplayTable table({"保单周年", "生存给付", "现金价值", "现金价值[高]", "空", "12年", "有"});
    table.setYearCount(2);
    // For a cell such as 0/36 the part before the slash is what counts. The last column is kept
    // because row 2 holds 5/37, while 空 holds only a dash and a 0 and is dropped.
    const QStringList row1 = {"1", "-", "-", "-", "-", "-", "0/36"};
    const QStringList row2 = {"2", "-", "-", "-", "0", "-", "5/37"};
    for (int c = 0; c < row1.size(); ++c) {
        table.setCell(1, c, row1[c]);
        table.setCell(2, c, row2[c]);
    }
    DropEmptyColumns(table);
    // The survival and "现金价值" columns stay; a scenario cash value does not; a title that
    // begins with a number keeps its column.
    EXPECT_EQ(table.titles(), (QStringList{"保单周年", "生存给付", "现金价值", "12年", "有"}));
    // The remaining cells must move along with their titles: 5/37 shifts from index 6 to index 4
    // once two columns before it are gone.
    EXPECT_EQ(table.row(2), (QStringList{"2", "-", "-", "-", "5/37"}));
}

TEST(DropEmptyColumns, TableWithoutRows)
{
    // With no rows there is no number to keep a column, so only the policy year title remains.
    DisplayTable table(universalTitles());
    DropEmptyColumns(table);
    EXPECT_EQ(table.titles(), QStringList{"保单周年"});
    EXPECT_EQ(table.yearCount(), 0);
}

} // namespace
} // namespace ance

namespace ance {
namespace {

TEST(PlanDetailOption, ShortTextWithoutTheProductName)
{
    struct Case {
        const char* product;
        const char* option;
        const char* shown;
    };
    // The product name is cut from the front, a trailing .0 is dropped while 1.5 stays, and a
    // space separates the option from its amount. 附加险10.0份 has no option left before the amount,
    // so 10份 gets no leading space. Text without an amount passes through unchanged after the name
    // is removed.
    const Case cases[] = {
        {"意外伤害", "意外伤害一年期200.0份", "一年期 200份"},
        {"康宁定期", "康宁定期20年缴1.5份", "20年缴 1.5份"},
        {"松柏养老金", "松柏养老金55周岁领取缴至领取保额100000元", "55周岁领取缴至领取 保额100000元"},
        {"鑫账户", "鑫账户趸交保费50000元", "趸交 保费50000元"},
        // The chosen variant stays with the options in the documents.
        {"长寿年金", "长寿年金20年A款保额100000元", "20年A款 保额100000元"},
        {"附加险", "附加险10.0份", "10份"},
        {"康宁终身", "康宁终身（所属主险无法使用）", "（所属主险无法使用）"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shortOptionText(QString::fromUtf8(c.product), QString::fromUtf8(c.option)), QString::fromUtf8(c.shown)) << c.option;
}

} // namespace
} // namespace ance
