// Annuity conversion and bank deposit illustration: the window's modes and choices, the age
// limits, and the three calculations as year-by-year grids of display texts.
//
// Notation: A entry age, P single premium, y year (1..N), D yearly deposit, n years of
// deposits, r the rate's number (1.75 for 1.75 %).
//
// Warning: the annuity rates come from the configured insurer's product book (Px_NJPO and
// Px_NJZN for China Pacific, Px_NianJin_M and Px_NianJin_F for Ping An). A book without the
// row for the entry age makes the calculation fail with a message naming the age; it never
// yields a grid of zeros. Amounts are computed in double precision and shown rounded to the
// cent: single precision would invent cents the client sees (115,454.03 for 115,454.00).
#pragma once

#include "preview/DisplayTable.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

namespace ance {

class ProductDb;

// The panel the window shows.
enum class ToolMode { ChinaLifeAnnuity, PacificAnnuity, PingAnAnnuity, Bank };

// "年金" selects the annuity of the insurer at `insurerIndex` (0 China Life, 1 China Pacific,
// 2 Ping An; anything else counts as China Life); any other marker the bank deposit.
ToolMode toolModeFor(const QString& marker, int insurerIndex);
bool isAnnuity(ToolMode mode);
// The position of an insurer's full name in the insurer table (0 when it is none of them).
int insurerIndexOf(const QString& companyFullName);

// Fixed lists of the panels.
const QStringList& yearChoices();       // "10年" .. "105年"
const QStringList& rateChoices();       // "1.00%" .. "5.00%"
const QStringList& sexChoices();        // "男", "女"
const QStringList& frequencyChoices();  // "每年领取", "每月领取"
const QStringList& methodChoices();     // "方式一", "方式二", "方式三"
inline const QString kDefaultYears = QStringLiteral("40年");
inline const QString kDefaultRate = QStringLiteral("1.75%");

// The tax on bank interest by the years it applied: 20 % (1999–2007, the bank panel's
// default), 5 % (2007–2008), none since October 2008. The choices name the years; the
// percents follow them in the same order.
const QStringList& interestTaxChoices();  // "20%（1999—2007年）", "5%（2007—2008年）", "0（2008年10月起免征）"
const QVector<int>& interestTaxPercents();  // 20, 5, 0
inline constexpr int kDefaultInterestTaxPercent = 20;
inline const QString kInterestTaxLabel = QStringLiteral("利息税：");
// The choice of a percent (empty when it is none of them), and the percent of a choice (-1).
QString interestTaxChoiceOf(int percent);
int interestTaxOfChoice(const QString& choice);
// The China Life panel's only content.
inline const QString kAnnuityInProgress = QStringLiteral("正在制作中...");

// Age limits applied when the age field is left: China Pacific takes 0-17 and 50-70 (18-49
// become 17, above 70 becomes 70); Ping An takes up to 80.
int pacificAgeLimit(int age);
int pingAnAgeLimit(int age);

struct AnnuityInput {
    int age = 0;
    bool male = true;
    double premium = 100000;
    int years = 40;        // the chosen number of years
    bool monthly = false;  // Ping An: 每月领取
    int method = 2;        // Ping An: 0 方式一, 1 方式二, 2 方式三
};

struct BankInput {
    double deposit = 1000;  // 每年追加本金
    int depositYears = 20;  // 追加本金年数
    double rate = 1.75;     // 年利率 in per cent
    int years = 40;         // 计算年数
    int interestTaxPercent = kDefaultInterestTaxPercent;  // 利息税: 20, 5 or 0
};

// A rate of the product book: the value of `column` in the row of `table` whose Age is `age`;
// nullopt when the table, the row or the value is missing.
using AnnuityRateLookup = std::function<std::optional<double>(const QString& table, int age, const QString& column)>;
AnnuityRateLookup rateLookupFrom(ProductDb& product);

// A calculation's grid (row 0 the titles), or the reason it could not be made.
struct ToolGrid {
    DisplayTable table;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// Titles of the result grid of a mode.
QStringList toolGridTitles(ToolMode mode);

ToolGrid PacificAnnuity(const AnnuityInput& input, const AnnuityRateLookup& rates);
ToolGrid PingAnAnnuity(const AnnuityInput& input, const AnnuityRateLookup& rates);
ToolGrid BankDeposit(const BankInput& input);

// The panel's entries as the window shows them (field texts and chosen list entries).
struct PanelEntries {
    QString age, sex, premium, frequency, method;  // annuity panels
    QString deposit, depositYears, rate, years;    // bank panel (years also annuity panels)
    QString interestTax;                           // bank panel: the chosen 利息税 (default when empty)
};
// The input lines of the document: label, tab, value, with the tab runs that line the values
// up ("年利率：\t1.75%\t\t\t\t\t\t计算年数：\t\t\t40年"); the bank's last line states the tax
// on interest used ("利息税：\t20%（1999—2007年）"). None for China Life.
QStringList documentInputLines(ToolMode mode, const PanelEntries& entries);

// The number of years of a choice such as "40年" (0 when it is none of the list).
int yearsOfChoice(const QString& choice);
// The number of a rate choice such as "1.75%".
double rateOfChoice(const QString& choice);

} // namespace ance
