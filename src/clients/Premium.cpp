#include "Premium.h"

#include "core/Rounding.h"
#include "core/Text.h"
#include "product/ProductDb.h"

#include <cmath>
#include <cstdlib>
#include <optional>

namespace ance {

namespace {

// What one item of the work policy offers to a pricing rule.
struct Item {
    QString code;
    QString optionTitle;
    QString optionalTitle;
    QString optionLink;
    QString optionalLink;
    QString extraOption;
    double baseValue = 0;
    bool isMain = false;
    // Written by main-policy rules only.
    std::optional<int> singleBaoE;
    std::optional<QString> newExtraOption;
};

struct Parties {
    const PersonSlot& insured;
    const PersonSlot& holder;
    ProductDb& product;
    QHash<QString, std::optional<JobFeeRow>> jobFees;  // read once per code and pricing

    std::optional<JobFeeRow> jobFee(const QString& code)
    {
        auto it = jobFees.constFind(code);
        if (it == jobFees.constEnd())
            it = jobFees.insert(code, product.jobFee(code));
        return *it;
    }
};

QString sexLetter(const PersonSlot& person) { return person.isMale ? QStringLiteral("M") : QStringLiteral("F"); }

// A non-empty cell of a row; nullopt when the column is absent or the cell is empty.
std::optional<double> cell(const std::optional<RateRow>& row, const QString& column)
{
    if (!row)
        return std::nullopt;
    const QStringList& names = row->columnNames();
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(column, Qt::CaseInsensitive) == 0)
            return row->has(i) ? std::optional(row->at(i)) : std::nullopt;
    return std::nullopt;
}

std::optional<double> lookup(ProductDb& product, const QString& table, const QString& keyColumn, const QVariant& key,
                             const QString& column)
{
    if (!isPlainIdentifier(table))
        return std::nullopt;
    return cell(product.row(table, keyColumn, key), column);
}

// "FL_" + code (+ "_" + secondary link), column sex letter + main link, row = insured's age.
QString generalTable(const Item& item, bool withSecondary = true)
{
    QString table = QStringLiteral("FL_") + item.code;
    if (withSecondary && !item.optionalLink.isEmpty())
        table += u'_' + item.optionalLink;
    return table;
}

std::optional<double> generalRate(ProductDb& product, const Item& item, Parties& who, const QString& table)
{
    return lookup(product, table, QStringLiteral("Age"), who.insured.age, sexLetter(who.insured) + item.optionLink);
}

// The occupation factor of a JobFee row for a class; nullopt for a class outside 1..6.
std::optional<double> jobFactor(const JobFeeRow& row, int jobClass)
{
    if (jobClass < 1 || jobClass > 6)
        return std::nullopt;
    return row.factors[jobClass];
}

std::optional<double> generalPremium(ProductDb& product, const Item& item, Parties& who)
{
    const std::optional<double> rate = generalRate(product, item, who, generalTable(item));
    if (!rate)
        return std::nullopt;
    double premium = *rate * item.baseValue;
    if (const std::optional<JobFeeRow> job = who.jobFee(item.code)) {
        const std::optional<double> factor = jobFactor(*job, job->byInsured ? who.insured.jobClass : who.holder.jobClass);
        if (!factor)
            return std::nullopt;
        premium = job->rate ? *factor * premium : *factor * item.baseValue;
    }
    return premium;
}

std::optional<double> premiumSJTX(ProductDb& product, Item& item, Parties& who)
{
    const PersonSlot& a = who.insured;
    const PersonSlot& b = who.holder;
    const int ageDif = std::abs(a.age - b.age);
    QString column;
    if (a.isMale == b.isMale) {
        column = a.isMale ? QStringLiteral("Males") : QStringLiteral("Female");
    } else {
        const PersonSlot& man = a.isMale ? a : b;
        const PersonSlot& woman = a.isMale ? b : a;
        const bool manOlder = man.age > woman.age || (man.age == woman.age && !a.isMale);
        column = manOlder ? QStringLiteral("MaleB") : QStringLiteral("FemaleB");
    }
    const std::optional<double> shift = lookup(product, QStringLiteral("Px_SJTX"), QStringLiteral("AgeDif"), ageDif, column);
    if (!shift)
        return std::nullopt;
    const int shiftYears = roundToInt(*shift);
    const int age = std::min(a.age, b.age) + shiftYears;
    const std::optional<double> rate =
        lookup(product, QStringLiteral("FL_SJTX"), QStringLiteral("Age"), age, QStringLiteral("R") + item.optionLink);
    if (!rate)
        return std::nullopt;
    item.newExtraOption = QString::number(shiftYears);
    return *rate * item.baseValue;
}

// The sum per unit read by age from a Px_ table, kept in singleBaoE of the main policy.
bool setSumPerUnit(ProductDb& product, Item& item, const QString& table, const QString& column, int age)
{
    const std::optional<double> sum = lookup(product, table, QStringLiteral("Age"), age, column);
    if (!sum)
        return false;
    if (item.isMain)
        item.singleBaoE = roundToInt(*sum);
    return true;
}

// Main premium rounded, then each earlier rider added with the sum rounded again.
double waiverBase(const LoadedPlan& plan, int waiverIndex)
{
    double total = roundHalfEven(plan.workPolicy.premium);
    const int last = plan.workPolicy.riderCount;
    for (int j = 1; j < last; ++j) {
        if (j == waiverIndex || plan.workRiders[j].productCode == kInvalidProduct)
            continue;
        total = roundHalfEven(total + plan.workRiders[j].premium);
    }
    return total;
}

std::optional<double> premiumWaiver(ProductDb& product, const Item& item, Parties& who, const LoadedPlan& plan,
                                    int riderIndex)
{
    const QString table = QStringLiteral("Px_") + item.code + u'_' + sexLetter(who.holder);
    if (!isPlainIdentifier(table))
        return std::nullopt;
    for (const RateRow& row : product.rows(table, QStringLiteral("PayTime"), plan.workPolicy.payYears)) {
        const std::optional<double> age = cell(row, QStringLiteral("Age"));
        if (!age || roundToInt(*age) != who.holder.age)
            continue;
        const std::optional<double> rate = cell(row, QStringLiteral("Rate"));
        if (!rate)
            return std::nullopt;
        return *rate * waiverBase(plan, riderIndex) / 1000.0;
    }
    return std::nullopt;
}

std::optional<double> premiumFHMN(ProductDb& product, Parties& who, const LoadedPlan& plan)
{
    const std::optional<double> rate =
        lookup(product, QStringLiteral("FL_FHMN"), QStringLiteral("Age"), who.insured.age, QStringLiteral("Rate"));
    const std::optional<JobFeeRow> job = who.jobFee(QStringLiteral("FHMN"));
    if (!rate || !job)
        return std::nullopt;
    const std::optional<double> factor = jobFactor(*job, who.holder.jobClass);
    if (!factor)
        return std::nullopt;
    return *rate * (double(plan.workPolicy.premium) / 100.0) * *factor;
}

std::optional<double> premiumAccidentMedical(ProductDb& product, const Item& item, Parties& who)
{
    QString key = item.code;
    if (item.code == u"FYWY")
        key += QStringLiteral("0") + QString::number(who.insured.jobClass);
    const std::optional<RateRow> row = product.row(QStringLiteral("Px_FYWYL"), QStringLiteral("eName"), key);
    const std::optional<double> rate = cell(row, QStringLiteral("Rate"));
    const std::optional<double> more = cell(row, QStringLiteral("More"));
    if (!rate || !more)
        return std::nullopt;
    return *rate * item.baseValue + *more;
}

std::optional<double> premiumCNGA(ProductDb& product, const Item& item, Parties& who)
{
    const QString table = QStringLiteral("FL_CNGA") + (item.extraOption == u"A款" ? u'A' : u'B');
    QString column = sexLetter(who.insured) + item.optionLink;
    if (item.optionalTitle != u"趸缴")
        column += QStringLiteral("AAA");
    const std::optional<double> rate = lookup(product, table, QStringLiteral("Age"), who.insured.age, column);
    if (!rate)
        return std::nullopt;
    return *rate * item.baseValue;
}

std::optional<double> premiumAJDQ(ProductDb& product, const Item& item, Parties& who)
{
    const int loanYears = roundToInt(val(item.extraOption));
    if (loanYears < 3 || loanYears > 20)
        return std::nullopt;
    const std::optional<double> rate = lookup(product, QStringLiteral("Px_AJDQ_") + item.optionLink, QStringLiteral("Age"),
                                              who.insured.age, QString::number(loanYears));
    if (!rate)
        return std::nullopt;
    return item.baseValue * *rate;
}

// The premium of one item by the first matching rule; nullopt when any step fails.
std::optional<double> itemPremium(ProductDb& product, Item& item, Parties& who, const LoadedPlan& plan,
                                  int riderIndex)
{
    const QString& code = item.code;
    const double bf = item.baseValue;
    const QString sex = sexLetter(who.insured);
    const int age = who.insured.age;
    if (code == u"SJTX")
        return premiumSJTX(product, item, who);
    if (code == u"SJLC") {
        if (!setSumPerUnit(product, item, QStringLiteral("Px_SJLC"), sex + item.optionLink, age))
            return std::nullopt;
        return bf * 1200 + 60;
    }
    if (code == u"CFLQ")
        return val(item.extraOption);
    if (code == u"HMNA" || code == u"HMNB")
        return premiumWaiver(product, item, who, plan, riderIndex);
    if (code == u"FHMN")
        return premiumFHMN(product, who, plan);
    if (code == u"FYWY" || code == u"FPYL" || code == u"FZYL")
        return premiumAccidentMedical(product, item, who);
    if (code == u"FFDA" || code == u"FFDB" || code == u"FFDC")
        return 0.0;
    if (code == u"LJNJ") {
        // The pension must start after the insured's age (a preset made for a younger
        // insured can carry a start age already passed): nothing to pay into otherwise.
        if (val(item.extraOption) <= age)
            return std::nullopt;
        return bf * 1000;
    }
    if (code == u"CNGA")
        return premiumCNGA(product, item, who);
    if (code == u"HLLA" || code == u"HLLB" || code == u"HLLC" || code == u"HLLD") {
        if (!setSumPerUnit(product, item, QStringLiteral("Px_") + code, sex + item.optionLink, age))
            return std::nullopt;
        return bf * (code == u"HLLB" ? 1200 : 1000);
    }
    if (code == u"HFXB") {
        const std::optional<double> sum = lookup(product, QStringLiteral("Px_HFXB"), QStringLiteral("Age"), age, QStringLiteral("BaoE"));
        if (!sum)
            return std::nullopt;
        if (item.isMain)
            item.newExtraOption = QString::number(*sum, 'g', 15);
        return bf;
    }
    if (code == u"HGTA") {
        if (!setSumPerUnit(product, item, QStringLiteral("Px_HGTA_") + item.optionalLink, QStringLiteral("M") + item.optionLink, age))
            return std::nullopt;
        return bf * (item.optionalTitle == u"月缴" ? 100 : 1000);
    }
    if (code == u"HXNG") {
        if (!setSumPerUnit(product, item, QStringLiteral("Px_HXNG"), QStringLiteral("M") + item.optionLink, age))
            return std::nullopt;
        return bf * 1000;
    }
    if (code == u"AJDQ")
        return premiumAJDQ(product, item, who);
    if (code == u"SYYCM" || code == u"SYYCF") {
        const std::optional<double> rate = generalRate(product, item, who, generalTable(item, false));
        return rate ? std::optional(*rate * bf) : std::nullopt;
    }
    if (code == u"CMBS") {
        if (age + val(item.optionLink) > val(item.optionalLink))
            return std::nullopt;
        return bf * (plan.workPolicy.payYears == 1 ? 12000 : 1200);
    }
    if (code == u"TKSHYN") {
        const std::optional<double> rate = generalRate(product, item, who, generalTable(item));
        if (!rate)
            return std::nullopt;
        if (item.isMain)
            item.singleBaoE = roundToInt(*rate);
        if (item.optionLink == u"01")
            return bf * 5000;
        return bf * (item.optionalLink == u"10" ? 1000 : 500);
    }
    if (code == u"TKAXRS") {
        const std::optional<double> rate = generalRate(product, item, who, generalTable(item) + item.extraOption);
        return rate ? std::optional(*rate * bf) : std::nullopt;
    }
    return generalPremium(product, item, who);
}

template <typename Slot>
Item itemOf(const Slot& slot, bool isMain)
{
    Item item;
    item.code = slot.productCode;
    item.optionTitle = slot.optionTitle;
    item.optionalTitle = slot.optionalTitle;
    item.optionLink = slot.optionLink;
    item.optionalLink = slot.optionalLink;
    item.extraOption = slot.extraOption;
    item.baseValue = slot.baseValue;
    item.isMain = isMain;
    return item;
}

// Prices one slot in place; marks it "None" when pricing fails.
template <typename Slot>
void priceSlot(ProductDb& product, Slot& slot, bool isMain, Parties& who, const LoadedPlan& plan, int riderIndex)
{
    if (slot.productCode == kInvalidProduct || slot.productCode.isEmpty())
        return;
    Item item = itemOf(slot, isMain);
    const std::optional<double> premium = itemPremium(product, item, who, plan, riderIndex);
    slot.premium = premium ? float(*premium) : 0.0f;
    if (!premium || !std::isfinite(*premium)) {
        slot.productCode = kInvalidProduct;
        return;
    }
    if constexpr (std::is_same_v<Slot, PolicySlot>) {
        if (item.singleBaoE)
            slot.singleBaoE = *item.singleBaoE;
        if (item.newExtraOption)
            slot.extraOption = *item.newExtraOption;
    }
}

} // namespace

void CalcFee(LoadedPlan& plan, ProductDb& product)
{
    PolicySlot& policy = plan.workPolicy;
    const PersonSlot* insured = plan.personById(policy.insuredId);
    const PersonSlot* holder = plan.personById(policy.holderId);
    if (!insured || !holder) {
        // Nobody to price for: the policy cannot stand.
        if (!policy.productCode.isEmpty())
            policy.productCode = kInvalidProduct;
        return;
    }
    Parties who{*insured, *holder, product, {}};
    priceSlot(product, policy, true, who, plan, 0);
    for (int i = 1; i <= policy.riderCount && i <= kMaxRiders; ++i)
        priceSlot(product, plan.workRiders[i], false, who, plan, i);
}

} // namespace ance
