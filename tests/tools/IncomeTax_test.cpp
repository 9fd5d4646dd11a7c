// Income tax of every category: the worked examples and every bracket edge.
#include "tools/IncomeTax.h"
#include "tools/ToolFields.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace ance {
namespace {

struct TaxCase {
    const char* name;
    TaxInput input;
    const char* tax;      // as the result field shows it
    double taxable;
    double rate;
    double quickDeduction;
};

TaxInput wages(double income, double deduction = 800, WageRules rules = WageRules::Described)
{
    TaxInput in;
    in.amount = income;
    in.deduction = deduction;
    in.rules = rules;
    return in;
}

TaxInput business(double income, double cost, double expenses = 0, double loss = 0)
{
    TaxInput in;
    in.category = TaxCategory::Business;
    in.amount = income;
    in.cost = cost;
    in.expenses = expenses;
    in.loss = loss;
    return in;
}

TaxInput contract(double income, double deduction, int months)
{
    TaxInput in;
    in.category = TaxCategory::Contract;
    in.amount = income;
    in.deduction = deduction;
    in.months = months;
    return in;
}

TaxInput remuneration(double income, RemunerationKind kind = RemunerationKind::Services)
{
    TaxInput in;
    in.category = TaxCategory::Remuneration;
    in.amount = income;
    in.kind = kind;
    return in;
}

TaxInput transfer(double income, double original, double expenses)
{
    TaxInput in;
    in.category = TaxCategory::PropertyTransfer;
    in.amount = income;
    in.original = original;
    in.expenses = expenses;
    return in;
}

TaxInput interest(double amount)
{
    TaxInput in;
    in.category = TaxCategory::Interest;
    in.amount = amount;
    return in;
}

class IncomeTaxTest : public ::testing::TestWithParam<TaxCase> {};

TEST_P(IncomeTaxTest, TaxTaxableRateAndQuickDeduction)
{
    const TaxCase& c = GetParam();
    const TaxResult result = CalcIncomeTax(c.input);
    EXPECT_EQ(toolAmountText(result.tax), QString::fromUtf8(c.tax));
    EXPECT_NEAR(result.taxable, c.taxable, 0.005);
    EXPECT_DOUBLE_EQ(result.rate, c.rate);
    EXPECT_DOUBLE_EQ(result.quickDeduction, c.quickDeduction);
}

std::string caseName(const ::testing::TestParamInfo<TaxCase>& info)
{
    return info.param.name;
}

// Wages by the window's nine brackets: the worked examples, then each bound and just above.
INSTANTIATE_TEST_SUITE_P(Wages, IncomeTaxTest, ::testing::Values(
    TaxCase{"Example2800", wages(2800), "175.00", 2000, 0.10, 25},
    TaxCase{"BelowDeduction", wages(500), "0.00", -300, 0, 0},
    TaxCase{"ZeroTaxable", wages(800), "0.00", 0, 0.05, 0},
    TaxCase{"Edge500", wages(1300), "25.00", 500, 0.05, 0},
    TaxCase{"Above500", wages(1310), "26.00", 510, 0.10, 25},
    TaxCase{"Edge5000", wages(5800), "625.00", 5000, 0.15, 125},
    TaxCase{"Above5000", wages(5810), "627.00", 5010, 0.20, 375},
    TaxCase{"Edge20000", wages(20800), "3625.00", 20000, 0.20, 375},
    TaxCase{"Above20000", wages(20810), "3627.50", 20010, 0.25, 1375},
    TaxCase{"Edge40000", wages(40800), "8625.00", 40000, 0.25, 1375},
    TaxCase{"Above40000", wages(40810), "8628.00", 40010, 0.30, 3375},
    TaxCase{"Edge60000", wages(60800), "14625.00", 60000, 0.30, 3375},
    TaxCase{"Above60000", wages(60810), "14628.50", 60010, 0.35, 6375},
    TaxCase{"Edge80000", wages(80800), "21625.00", 80000, 0.35, 6375},
    TaxCase{"Above80000", wages(80810), "21629.00", 80010, 0.40, 10375},
    TaxCase{"Edge100000", wages(100800), "29625.00", 100000, 0.40, 10375},
    TaxCase{"Above100000", wages(100810), "29629.50", 100010, 0.45, 15375},
    // The largest amount a field holds: single precision made this 449,984,288.00.
    TaxCase{"LargestAmount", wages(999999999.99), "449984265.00", 999999199.99, 0.45, 15375}),
    caseName);

// Today's monthly table: deduction 5,000, seven brackets, continuous at every bound.
INSTANTIATE_TEST_SUITE_P(CurrentWages, IncomeTaxTest, ::testing::Values(
    TaxCase{"Below", wages(4000, 5000, WageRules::Current), "0.00", -1000, 0, 0},
    TaxCase{"Edge3000", wages(8000, 5000, WageRules::Current), "90.00", 3000, 0.03, 0},
    TaxCase{"Above3000", wages(8100, 5000, WageRules::Current), "100.00", 3100, 0.10, 210},
    TaxCase{"Edge12000", wages(17000, 5000, WageRules::Current), "990.00", 12000, 0.10, 210},
    TaxCase{"Above12000", wages(17100, 5000, WageRules::Current), "1010.00", 12100, 0.20, 1410},
    TaxCase{"Edge25000", wages(30000, 5000, WageRules::Current), "3590.00", 25000, 0.20, 1410},
    TaxCase{"Above25000", wages(30100, 5000, WageRules::Current), "3615.00", 25100, 0.25, 2660},
    TaxCase{"Edge35000", wages(40000, 5000, WageRules::Current), "6090.00", 35000, 0.25, 2660},
    TaxCase{"Above35000", wages(40100, 5000, WageRules::Current), "6120.00", 35100, 0.30, 4410},
    TaxCase{"Edge55000", wages(60000, 5000, WageRules::Current), "12090.00", 55000, 0.30, 4410},
    TaxCase{"Above55000", wages(60100, 5000, WageRules::Current), "12125.00", 55100, 0.35, 7160},
    TaxCase{"Edge80000", wages(85000, 5000, WageRules::Current), "20840.00", 80000, 0.35, 7160},
    TaxCase{"Above80000", wages(85100, 5000, WageRules::Current), "20885.00", 80100, 0.45, 15160},
    TaxCase{"LargestAmount", wages(999999999.99, 5000, WageRules::Current), "449982590.00", 999994999.99, 0.45, 15160}),
    caseName);

// Business income and contract operations share the five brackets.
INSTANTIATE_TEST_SUITE_P(Business, IncomeTaxTest, ::testing::Values(
    TaxCase{"CostsAboveIncome", business(10000, 8000, 2000, 500), "0.00", -500, 0, 0},
    TaxCase{"Edge5000", business(9000, 2000, 1000, 1000), "250.00", 5000, 0.05, 0},
    TaxCase{"Above5000", business(5100, 0), "260.00", 5100, 0.10, 250},
    TaxCase{"Edge10000", business(10000, 0), "750.00", 10000, 0.10, 250},
    TaxCase{"Above10000", business(10100, 0), "770.00", 10100, 0.20, 1250},
    TaxCase{"Edge30000", business(30000, 0), "4750.00", 30000, 0.20, 1250},
    TaxCase{"Above30000", business(30100, 0), "4780.00", 30100, 0.30, 4250},
    TaxCase{"Edge50000", business(50000, 0), "10750.00", 50000, 0.30, 4250},
    TaxCase{"Above50000", business(50100, 0), "10785.00", 50100, 0.35, 6750}),
    caseName);

INSTANTIATE_TEST_SUITE_P(Contract, IncomeTaxTest, ::testing::Values(
    TaxCase{"TwelveMonths", contract(30000, 800, 12), "2830.00", 20400, 0.20, 1250},
    TaxCase{"ZeroMonthsWholeIncomeTaxable", contract(20000, 800, 0), "2750.00", 20000, 0.20, 1250},
    TaxCase{"DeductionAboveIncome", contract(5000, 800, 12), "0.00", -4600, 0, 0}),
    caseName);

// Services, author's remuneration, royalties and leases.
INSTANTIATE_TEST_SUITE_P(Remuneration, IncomeTaxTest, ::testing::Values(
    TaxCase{"Services4000", remuneration(4000), "640.00", 3200, 0.2, 0},
    TaxCase{"Services4000p01", remuneration(4000.01), "640.00", 3200.008, 0.2, 0},
    TaxCase{"Services30000", remuneration(30000), "5200.00", 24000, 0.3, 2000},
    TaxCase{"Authors30000", remuneration(30000, RemunerationKind::Authors), "3360.00", 24000, 0.2, 0},
    TaxCase{"Royalties30000", remuneration(30000, RemunerationKind::RoyaltiesAndLeases), "4800.00", 24000, 0.2, 0},
    TaxCase{"Income500", remuneration(500), "0.00", -300, 0.2, 0},
    TaxCase{"ServicesEdge20000", remuneration(25000), "4000.00", 20000, 0.2, 0},
    TaxCase{"ServicesAbove20000", remuneration(25100), "4024.00", 20080, 0.3, 2000},
    TaxCase{"ServicesEdge50000", remuneration(62500), "13000.00", 50000, 0.3, 2000},
    TaxCase{"ServicesAbove50000", remuneration(62600), "13032.00", 50080, 0.4, 7000},
    TaxCase{"AuthorsNoSurcharge", remuneration(62600, RemunerationKind::Authors), "7011.20", 50080, 0.2, 0}),
    caseName);

INSTANTIATE_TEST_SUITE_P(Flat, IncomeTaxTest, ::testing::Values(
    TaxCase{"Transfer", transfer(500000, 300000, 20000), "36000.00", 180000, 0.2, 0},
    TaxCase{"TransferLoss", transfer(100000, 120000, 1000), "0.00", -21000, 0.2, 0},
    TaxCase{"Interest", interest(1234.56), "246.91", 1234.56, 0.2, 0},
    TaxCase{"InterestZero", interest(0), "0.00", 0, 0.2, 0}),
    caseName);

TEST(IncomeTaxTexts, CategoriesAndTips)
{
    ASSERT_EQ(taxCategoryNames().size(), kTaxCategoryCount);
    EXPECT_EQ(taxCategoryNames()[3], QStringLiteral("劳务报酬所得、稿酬所得、特许权使用费所得、财产租赁所得"));
    EXPECT_EQ(taxTipText(TaxCategory::Interest), QStringLiteral("1、年应纳税额 = 每次收入额 * 20% ；\r\n2、适用税率 = 20%的比例税率。"));
    EXPECT_EQ(taxTipLines(TaxCategory::Remuneration).size(), 5);
    EXPECT_TRUE(taxTipText(TaxCategory::Wages, WageRules::Current).contains(QStringLiteral("七级")));
    EXPECT_EQ(wageDeduction(WageRules::Current), 5000);
}

// Wages default to today's rules; the earlier rules' formula names the 800 they deduct.
TEST(IncomeTaxTexts, WagesDefaultToTodaysRulesAndTheOldFormulaShowsItsDeduction)
{
    EXPECT_EQ(TaxInput().rules, WageRules::Current);
    EXPECT_EQ(TaxInput().deduction, 5000);
    EXPECT_EQ(taxTipText(TaxCategory::Wages), taxTipText(TaxCategory::Wages, WageRules::Current));
    const QString old = taxTipText(TaxCategory::Wages, WageRules::Described);
    EXPECT_FALSE(old.contains(QStringLiteral("880"))) << old.toStdString();
    EXPECT_TRUE(old.contains(QStringLiteral("月工资、薪金收入 - 800 ；"))) << old.toStdString();
    EXPECT_TRUE(old.contains(QStringLiteral("(月收入 - 800) * 适用税率"))) << old.toStdString();
    EXPECT_EQ(wageDeduction(WageRules::Described), 800);
}

// Large amounts keep their cents in every category (single precision lost them).
TEST(IncomeTaxPrecision, LargeAmountsKeepTheirCents)
{
    EXPECT_EQ(toolAmountText(CalcIncomeTax(transfer(987654321, 123456789, 0)).tax), QStringLiteral("172839506.40"));
    EXPECT_EQ(toolAmountText(CalcIncomeTax(interest(123456789.01)).tax), QStringLiteral("24691357.80"));
    EXPECT_EQ(toolAmountText(CalcIncomeTax(remuneration(123456789, RemunerationKind::Authors)).tax), QStringLiteral("13827160.37"));
}

// The current wage table in code is the one the data README cites.
TEST(IncomeTaxTexts, CurrentTableMatchesTheCitedTable)
{
    QFile readme(QStringLiteral(ANCE_SOURCE_DIR "/data/tools/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    static const QRegularExpression row(QStringLiteral("^\\| (\\d) \\| [^|]*\\| (\\d+) % \\| ([\\d,]+) \\|"), QRegularExpression::MultilineOption);
    QVector<TaxBracket> cited;
    for (auto it = row.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        cited.append({0, m.captured(2).toDouble() / 100, QString(m.captured(3)).remove(u',').toDouble()});
    }
    const QVector<TaxBracket>& table = wageBrackets(WageRules::Current);
    ASSERT_EQ(cited.size(), table.size());
    for (int i = 0; i < table.size(); ++i) {
        EXPECT_DOUBLE_EQ(cited[i].rate, table[i].rate) << i;
        EXPECT_DOUBLE_EQ(cited[i].quickDeduction, table[i].quickDeduction) << i;
    }
}

struct FieldCase {
    const char* text;
    bool ok;
    double value;
};

class AmountFieldTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(AmountFieldTest, ReadsOrRefusesWithAReason)
{
    const FieldCase& c = GetParam();
    const FieldValue field = readAmountField(QString::fromUtf8(c.text), QStringLiteral("每次收入额"), 9);
    EXPECT_EQ(field.ok(), c.ok) << c.text;
    if (c.ok)
        EXPECT_DOUBLE_EQ(field.value, c.value);
    else
        EXPECT_TRUE(field.error.contains(QStringLiteral("每次收入额"))) << field.error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Texts, AmountFieldTest, ::testing::Values(
    FieldCase{"4000", true, 4000}, FieldCase{" 4,000.50 ", true, 4000.5}, FieldCase{"999999999", true, 999999999},
    FieldCase{".5", true, 0.5}, FieldCase{"", false, 0}, FieldCase{"abc", false, 0}, FieldCase{"12abc", false, 0},
    FieldCase{"-5", false, 0}, FieldCase{"12345678901234567890", false, 0}, FieldCase{"1e5", false, 0},
    FieldCase{"nan", false, 0}),
    [](const ::testing::TestParamInfo<FieldCase>& info) { return "Case" + std::to_string(info.index); });

TEST(ToolFields, FocusOutNormalisation)
{
    EXPECT_EQ(normalizedAmountText(QStringLiteral("-1234.5"), true), QStringLiteral("1234.50"));
    EXPECT_EQ(normalizedAmountText(QStringLiteral("abc"), true), QStringLiteral("abc"));
    EXPECT_EQ(normalizedAmountText(QStringLiteral("abc"), false), QStringLiteral("0.00"));
    EXPECT_EQ(normalizedWholeText(QStringLiteral("-12.9"), true), QStringLiteral("12"));
    EXPECT_EQ(normalizedWholeText(QStringLiteral("x"), false), QStringLiteral("0"));
    // Two decimals, halves to the even neighbour as everywhere in the system.
    EXPECT_EQ(toolAmountText(0.125), QStringLiteral("0.12"));
    EXPECT_EQ(toolAmountText(0.375), QStringLiteral("0.38"));
    EXPECT_EQ(toolAmountText(-0.001), QStringLiteral("0.00"));
}

} // namespace
} // namespace ance
