#include "IncomeTax.h"

#include "core/Text.h"

#include <limits>

namespace ance {
namespace {

constexpr double kNoBound = std::numeric_limits<double>::infinity();

double progressive(const QVector<TaxBracket>& table, double taxable, TaxResult& result)
{
    if (taxable < 0)
        return 0;
    const TaxBracket& bracket = bracketOf(table, taxable);
    result.rate = bracket.rate;
    result.quickDeduction = bracket.quickDeduction;
    return taxable * bracket.rate - bracket.quickDeduction;
}

// Services, author's remuneration, royalties and leases: 20 % of the payment less 800 (up to
// 4,000) or less a fifth; large service fees pay a surcharge, author's fees 30 % less.
double remuneration(const TaxInput& in, TaxResult& result)
{
    const double income = in.amount;
    const double taxable = income <= 4000 ? income - 800 : income * 0.8;
    result.taxable = taxable;
    result.rate = 0.2;
    double tax = taxable * 0.2;
    if (in.kind == RemunerationKind::Services && taxable > 20000) {
        if (taxable <= 50000) {
            result.rate = 0.3;
            result.quickDeduction = 2000;
        } else {
            result.rate = 0.4;
            result.quickDeduction = 7000;
        }
        tax = taxable * result.rate - result.quickDeduction;
    } else if (in.kind == RemunerationKind::Authors) {
        result.reduction = 0.3;
        tax = tax * 0.7;
    }
    return tax;
}

} // namespace

const QVector<TaxBracket>& wageBrackets(WageRules rules)
{
    static const QVector<TaxBracket> described = {
        {500, 0.05, 0},          {2000, 0.10, 25},        {5000, 0.15, 125},
        {20000, 0.20, 375},      {40000, 0.25, 1375},     {60000, 0.30, 3375},
        {80000, 0.35, 6375},     {100000, 0.40, 10375},   {kNoBound, 0.45, 15375},
    };
    // The monthly table of comprehensive income (see data/tools/README.md).
    static const QVector<TaxBracket> current = {
        {3000, 0.03, 0},    {12000, 0.10, 210},  {25000, 0.20, 1410}, {35000, 0.25, 2660},
        {55000, 0.30, 4410}, {80000, 0.35, 7160}, {kNoBound, 0.45, 15160},
    };
    return rules == WageRules::Current ? current : described;
}

const QVector<TaxBracket>& businessBrackets()
{
    static const QVector<TaxBracket> table = {
        {5000, 0.05, 0}, {10000, 0.10, 250}, {30000, 0.20, 1250}, {50000, 0.30, 4250}, {kNoBound, 0.35, 6750},
    };
    return table;
}

const TaxBracket& bracketOf(const QVector<TaxBracket>& table, double taxable)
{
    for (const TaxBracket& bracket : table)
        if (taxable <= bracket.upTo)
            return bracket;
    return table.back();
}

double wageDeduction(WageRules rules)
{
    return rules == WageRules::Current ? 5000 : 800;
}

TaxResult CalcIncomeTax(const TaxInput& in)
{
    TaxResult result;
    double tax = 0;
    switch (in.category) {
    case TaxCategory::Wages:
        result.taxable = in.amount - in.deduction;
        tax = progressive(wageBrackets(in.rules), result.taxable, result);
        break;
    case TaxCategory::Business:
        result.taxable = in.amount - (in.cost + in.expenses + in.loss);
        tax = progressive(businessBrackets(), result.taxable, result);
        break;
    case TaxCategory::Contract:
        result.taxable = in.amount - in.deduction * in.months;
        tax = progressive(businessBrackets(), result.taxable, result);
        break;
    case TaxCategory::Remuneration:
        tax = remuneration(in, result);
        break;
    case TaxCategory::PropertyTransfer:
        result.taxable = in.amount - in.original - in.expenses;
        result.rate = 0.2;
        tax = result.taxable * 0.2;
        break;
    case TaxCategory::Interest:
        result.taxable = in.amount;
        result.rate = 0.2;
        tax = result.taxable * 0.2;
        break;
    }
    result.tax = tax > 0 ? tax : 0.0;
    return result;
}

const QStringList& taxCategoryNames()
{
    static const QStringList names = {
        QStringLiteral("工资、薪金所得"),
        QStringLiteral("个体工商户的生产、经营所得"),
        QStringLiteral("对企事业单位的承包经营、承租经营所得"),
        QStringLiteral("劳务报酬所得、稿酬所得、特许权使用费所得、财产租赁所得"),
        QStringLiteral("财产转让所得"),
        QStringLiteral("利息、股息、红利所得，偶然所得和其他所得"),
    };
    return names;
}

const QStringList& remunerationKindNames()
{
    static const QStringList names = {QStringLiteral("劳务报酬所得"), QStringLiteral("稿酬所得"),
                                      QStringLiteral("特许权使用费所得、财产租赁所得")};
    return names;
}

const QStringList& wageRuleNames()
{
    static const QStringList names = {QStringLiteral("原税制"), QStringLiteral("现行税制")};
    return names;
}

QStringList taxTipLines(TaxCategory category, WageRules rules)
{
    switch (category) {
    case TaxCategory::Wages:
        if (rules == WageRules::Current)
            return {QStringLiteral("1、应税前扣除的项目：基本养老保险、基本医疗保险、失业保险、住房公积金及专项附加扣除；"),
                    QStringLiteral("2、应税所得额 = 月工资、薪金收入 - 5000 - 上述扣除 ；"),
                    QStringLiteral("3、应纳税额  = 应税所得额 * 适用税率 - 速算扣除数 ；"),
                    QStringLiteral("4、适用税率 = 3%至45%的七级超额累进税率（按月换算后的综合所得税率表）。")};
        return {QStringLiteral("1、应税前扣除的项目：[1]独子女费[2] 住房增量贴 [3]公积金 [4]教育费 [5]医疗保险；"),
                QStringLiteral("2、应税所得额 = 月工资、薪金收入 - 800 ；"),
                QStringLiteral("3、应纳税额  = 应税所得额 * 适用税率 - 速算扣除数 = (月收入 - 800) * 适用税率 - 速算扣除数 ；"),
                QStringLiteral("4、适用税率 = 5%至45%的九级超额累进税率。")};
    case TaxCategory::Business:
        return {QStringLiteral("1、年应纳税额 = (纳税年度收入总额 - (成本 + 费用 + 损失)) * 适用税率 - 速算扣除数 ；"),
                QStringLiteral("2、适用税率 = 5%至35%的五级超额累进税率。")};
    case TaxCategory::Contract:
        return {QStringLiteral("1、年应纳税额 = (纳税年度收入总额 - (月允许减除费用额 * 月份数)) * 适用税率 - 速算扣除数 ；"),
                QStringLiteral("2、适用税率 = 5%至35%的五级超额累进税率。")};
    case TaxCategory::Remuneration:
        return {QStringLiteral("1、每次收入不超过4000元的，应纳税额 = (每次收入额 - 800) * 20% ；"),
                QStringLiteral("2、每次收入超过4000元的，  应纳税额 = (每次收入额 * 80%) * 20% ；"),
                QStringLiteral("3、稿酬所得，按上述公式计算后再减征30%；"),
                QStringLiteral("4、劳务报酬所得一次收入超过20000元的实行加成征收；"),
                QStringLiteral("5、适用税率 = 20%的比例税率。")};
    case TaxCategory::PropertyTransfer:
        return {QStringLiteral("1、年应纳税额 = (财产转让收入额 - 财产原值 - 合理费用) * 20% ；"),
                QStringLiteral("2、适用税率 = 20%的比例税率。")};
    case TaxCategory::Interest:
        return {QStringLiteral("1、年应纳税额 = 每次收入额 * 20% ；"), QStringLiteral("2、适用税率 = 20%的比例税率。")};
    }
    return {};
}

QString taxTipText(TaxCategory category, WageRules rules)
{
    return taxTipLines(category, rules).join(kLineBreak);
}

} // namespace ance
