// The personal income tax of one income item, by the six categories of the tax window, with
// the window's texts (categories, panel labels, tips).
//
// The rules of the window are those of their time (a deduction of 800 a month, nine wage
// brackets). Wages may instead be taxed by today's monthly table (WageRules::Current: a
// deduction of 5,000 and seven brackets from 3 % to 45 %; source in data/tools/README.md).
//
// Warning: the tax is computed in single precision, as the window always did; show it with
// toolAmountText (two decimals).
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace ance {

enum class TaxCategory { Wages = 0, Business, Contract, Remuneration, PropertyTransfer, Interest };
inline constexpr int kTaxCategoryCount = 6;

// The option buttons of the remuneration panel, in order.
enum class RemunerationKind { Services = 0, Authors, RoyaltiesAndLeases };

// Which wage table applies: the window's own (default) or today's.
enum class WageRules { Described = 0, Current };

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
    double deduction = 800;   // 应减除费用额 (wages), 月允许减除费用额 (contract)
    double cost = 0;          // 成本
    double expenses = 0;      // 费用 (business), 合理费用 (property transfer)
    double loss = 0;          // 损失
    double original = 0;      // 财产原值
    int months = 12;          // 月份数
    RemunerationKind kind = RemunerationKind::Services;
    WageRules rules = WageRules::Described;
};

struct TaxResult {
    float tax = 0;             // never below 0
    float taxable = 0;         // T as the rule computes it (may be negative)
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
QStringList taxTipLines(TaxCategory category, WageRules rules = WageRules::Described);
// The tip text: the lines joined by CR LF.
QString taxTipText(TaxCategory category, WageRules rules = WageRules::Described);

} // namespace ance
