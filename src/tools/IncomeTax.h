// The personal income tax of one income item, by the six categories of the tax window, with
// the window's texts (categories, panel labels, tips).
//
// Wages are taxed by today's monthly table unless the earlier rules are chosen
// (WageRules::Current, the default: a deduction of 5,000 and seven brackets from 3 % to 45 %,
// source in data/tools/README.md; WageRules::Described: 800 a month and nine brackets). The
// other categories keep the rules of their time.
//
// The tax is computed in double precision and shown with toolAmountText (two decimals):
// single precision would invent yuan on large amounts (449,984,288.00 for 449,984,265.00).
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace ance {

enum class TaxCategory { Wages = 0, Business, Contract, Remuneration, PropertyTransfer, Interest };
inline constexpr int kTaxCategoryCount = 6;

// The option buttons of the remuneration panel, in order.
enum class RemunerationKind { Services = 0, Authors, RoyaltiesAndLeases };

// Which wage table applies: the earlier one ("原税制") or today's ("现行税制", the default).
enum class WageRules { Described = 0, Current };
inline constexpr WageRules kDefaultWageRules = WageRules::Current;

// One bracket of a progressive table: taxable amounts up to and including `upTo` (the last
// bracket has no bound).
struct TaxBracket {
    double upTo;
    double rate;
    double quickDeduction;
};

const QVector<TaxBracket>& wageBrackets(WageRules rules);
const QVector<TaxBracket>& businessBrackets();
// The bracket of taxable amount `taxable` (T <= 0 falls in the first one).
const TaxBracket& bracketOf(const QVector<TaxBracket>& table, double taxable);

// Monthly deduction of the wages panel: 800 by the window's rules, 5,000 by today's.
double wageDeduction(WageRules rules);

struct TaxInput {
    TaxCategory category = TaxCategory::Wages;
    double amount = 0;        // the panel's first amount (income; the one amount of panel 5)
    double deduction = 5000;  // 应减除费用额 (wages), 月允许减除费用额 (contract)
    double cost = 0;          // 成本
    double expenses = 0;      // 费用 (business), 合理费用 (property transfer)
    double loss = 0;          // 损失
    double original = 0;      // 财产原值
    int months = 12;          // 月份数
    RemunerationKind kind = RemunerationKind::Services;
    WageRules rules = kDefaultWageRules;
};

struct TaxResult {
    double tax = 0;            // never below 0
    double taxable = 0;        // T as the rule computes it (may be negative)
    double rate = 0;           // the rate applied to T
    double quickDeduction = 0;
    double reduction = 0;      // 0.3 for author's remuneration
};

TaxResult CalcIncomeTax(const TaxInput& input);

// Texts of the window.
const QStringList& taxCategoryNames();
const QStringList& remunerationKindNames();
// "原税制", "现行税制" (the choice of the wages panel).
const QStringList& wageRuleNames();
// The tip lines of a panel (wages by the chosen rules).
QStringList taxTipLines(TaxCategory category, WageRules rules = kDefaultWageRules);
// The tip text: the lines joined by CR LF.
QString taxTipText(TaxCategory category, WageRules rules = kDefaultWageRules);

} // namespace ance
