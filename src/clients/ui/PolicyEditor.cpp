/*
 * Holds the working rules behind the policy, product and rider dialogs. The choice functions turn
 * the plan's people and the product catalogue into names, option lists and box texts.
 * acceptMainProduct and acceptRider check what was picked and write it into the plan's work policy
 * and rider slots, and LoadData then prices that state, removes what cannot be priced and builds
 * the view. Everything passes through one LoadedPlan, whose people and riders are counted from
 * slot 1, so riderCount must match the filled slots after each change.
 */
#include "PolicyEditor.h"

#include "clients/Premium.h"
#include "clients/Plans.h"
#include "clients/Terms.h"
#include "core/Pinyin.h"
#include "core/Prompter.h"
#include "core/Rounding.h"
#include "core/Text.h"

#include <algorithm>
#include <cmath>

namespace ance {
namespace {

// Membership in these two lists alone decides whether a rider asks for a spouse or a child; see
// extraKindForRider.
const QStringList kSpouseRiders = {QStringLiteral("YWSP"), QStringLiteral("FPYW"), QStringLiteral("YWPZ"), QStringLiteral("FPYL")};
const QStringList kChildRiders = {QStringLiteral("YWSZ"), QStringLiteral("FZYW"), QStringLiteral("YWZZ"), QStringLiteral("FZYL")};
// For these products the code itself serves as the extra-choice kind. A code added here also needs
// a branch in extraChoiceFor, or its dialog would have no prompt and no answers.
const QStringList kExtraMains = {QStringLiteral("CSYLA"), QStringLiteral("LJNJ"), QStringLiteral("SELB"),
                                 QStringLiteral("SELC"), QStringLiteral("AJDQ"), QStringLiteral("CNGA"),
                                 QStringLiteral("CMBS"), QStringLiteral("TKAXRS"), QStringLiteral("CFLQ")};

// Splits the options open at this age into a main and a secondary list. Several options may share
// a title, so each title enters its list once.
OptionLists optionLists(const QVector<ProductOption>& options, int age)
{
    OptionLists lists;
    for (const ProductOption& o : options) {
        // Both bounds are inclusive: an option for ages 18 to 50 is kept at 18 and at 50, and
        // skipped at 17 and 51.
        if (o.minAge > age || o.maxAge < age)
            continue;
        QStringList& target = o.optional ? lists.secondary : lists.main;
        if (!target.contains(o.title))
            target << o.title;
    }
    // Sorting must come before the defaults are picked, because these are positions in the sorted
    // list. The order is that of text, not of numbers: "10年缴" comes before "20年缴", and "5年缴" after
    // both.
    lists.main.sort();
    lists.secondary.sort();
    auto pick = [](const QStringList& list) {
        if (list.isEmpty())
            return -1;
        const int twenty = int(list.indexOf(QStringLiteral("20年缴")));
        return twenty >= 0 ? twenty : 0;
    };
    lists.mainDefault = pick(lists.main);
    lists.secondaryDefault = pick(lists.secondary);
    return lists;
}

// Drops the sign, so a typed -5 counts as 5. The accept functions and normalizedBase both read the
// box through here, which keeps the shown and the stored value in step.
double baseNumber(const QString& text)
{
    return std::fabs(val(text));
}

// Looks for HMNA and HMNB only; other riders that isWaiverRider may recognise do not count here.
bool hasWaiver(const LoadedPlan& plan)
{
    for (int r = 1; r <= plan.workPolicy.riderCount; ++r) {
        const QString& code = plan.workRiders[r].productCode;
        if (code == QStringLiteral("HMNA") || code == QStringLiteral("HMNB"))
            return true;
    }
    return false;
}

// Every chosen rider is paid over the main policy's term, and none is FNGA or FMZJ.
bool ridersSuitWaiver(const LoadedPlan& plan)
{
    // With no riders chosen the loop does not run and the answer is true, so a waiver can be the
    // first rider added.
    for (int r = 1; r <= plan.workPolicy.riderCount; ++r) {
        const RiderSlot& rider = plan.workRiders[r];
        if (rider.payYears != plan.workPolicy.payYears || rider.productCode == QStringLiteral("FNGA")
            || rider.productCode == QStringLiteral("FMZJ"))
            return false;
    }
    return true;
}

// The waiver's rate table "Px_" + code + "_M"/"_F" (holder's sex) has the holder's row.
bool waiverRateExists(ProductDb& product, const QString& code, const LoadedPlan& plan)
{
    const QString table = QStringLiteral("Px_") + code + (plan.holder.isMale ? QStringLiteral("_M") : QStringLiteral("_F"));
    if (!product.hasTable(table))
        return false;
    // The pay term selects the rows and the holder's age must then match one of them exactly;
    // there is no nearest-age fallback. For HMNA and a male holder the table is "Px_HMNA_M".
    for (const RateRow& row : product.rows(table, QStringLiteral("PayTime"), plan.workPolicy.payYears))
        if (row.hasColumn(QStringLiteral("Age")) && int(row.value(QStringLiteral("Age"))) == plan.holder.age)
            return true;
    return false;
}

// Judges a rider by the people, the main pay term and the riders already chosen. LoadData has by
// then checked the rider's own age range, sex and disabled flag against the insured. Codes without
// a special rule are offered.
bool riderOffered(ProductDb& product, const LoadedPlan& plan, const QString& code)
{
    const PolicySlot& main = plan.workPolicy;
    const bool samePerson = plan.holder.id == plan.insured.id;
    if (code == QStringLiteral("FHMN"))
        return plan.holder.age <= 50 && main.payYears > 1;
    // HMNA and HMNB exclude each other through samePerson: the first needs holder and insured to
    // be one person, the second two. Both need a main policy paid over more than one year.
    if (code == QStringLiteral("HMNA"))
        return samePerson && main.payYears > 1 && ridersSuitWaiver(plan) && waiverRateExists(product, code, plan);
    if (code == QStringLiteral("HMNB"))
        return !samePerson && main.payYears > 1 && plan.holder.age >= 20 && plan.holder.age <= 50
               && ridersSuitWaiver(plan) && waiverRateExists(product, code, plan);
    // The other half of the rule in ridersSuitWaiver: a chosen FNGA or FMZJ blocks the waiver, and
    // a chosen waiver blocks these two, so the order of adding does not matter.
    if (code == QStringLiteral("FNGA") || code == QStringLiteral("FMZJ"))
        return !hasWaiver(plan);
    return true;
}

// Closes the gaps in place and keeps the order. The write position never passes the read position,
// so no rider is overwritten before it is read. Slots A, invalid, B become A, B and an empty third
// slot, with riderCount 2.
void dropInvalidRiders(LoadedPlan& plan)
{
    int kept = 0;
    for (int r = 1; r <= plan.workPolicy.riderCount; ++r) {
        if (plan.workRiders[r].productCode == kInvalidProduct)
            continue;
        plan.workRiders[++kept] = plan.workRiders[r];
    }
    // Must run before riderCount shrinks, since the old count marks the end of the leftover copies
    // to clear.
    for (int r = kept + 1; r <= plan.workPolicy.riderCount; ++r)
        plan.workRiders[r] = RiderSlot();
    plan.workPolicy.riderCount = kept;
}

// Rounds to the jiao before formatting, so the text agrees with the rounded values that LoadData
// adds up.
QString amount(double value)
{
    return QString::number(premiumInJiao(value), 'f', 1);
}

} // namespace

QStringList insuredChoices(const LoadedPlan& plan)
{
    QStringList names;
    for (int i = 1; i <= plan.personCount; ++i)
        names << plan.persons[i].name;
    return names;
}

QStringList holderChoices(const LoadedPlan& plan)
{
    QStringList names;
    for (int i = 1; i <= plan.personCount; ++i)
        if (plan.persons[i].age > 17)
            names << plan.persons[i].name;
    return names;
}

// Names are the key here: when two members share one, the first is taken. The slot receives a
// copy, so a later change to the person needs another call. An unknown name leaves the plan as it
// was.
bool choosePerson(LoadedPlan& plan, const QString& name, bool asInsured)
{
    for (int i = 1; i <= plan.personCount; ++i) {
        if (plan.persons[i].name != name)
            continue;
        (asInsured ? plan.insured : plan.holder) = plan.persons[i];
        return true;
    }
    return false;
}

QVector<ProductInfo> offeredMainProductsFor(ProductDb& product, const LoadedPlan& plan)
{
    const PersonSlot& insured = plan.insured;
    const PersonSlot& holder = plan.holder;
    QVector<ProductInfo> offered;
    for (const ProductInfo& info : product.offeredMainProducts(insured.age, insured.isMale)) {
        if (info.code == QStringLiteral("SJTX")) {
            // Ages 22 and 74 differ by 52 and pass; 22 and 75 differ by 53 and do not. An age of
            // exactly 21 fails on either side.
            const bool suits = insured.id != holder.id && insured.age > 21 && holder.age > 21
                               && std::abs(insured.age - holder.age) < 53;
            if (!suits)
                continue;
        }
        offered << info;
    }
    // The stable sort leaves products that compare equal by name in the order the catalogue
    // returned them.
    std::stable_sort(offered.begin(), offered.end(),
                     [](const ProductInfo& a, const ProductInfo& b) { return pinyinLess(a.name, b.name); });
    return offered;
}

// The fixed case is tested first, so singleBaoE matters only for products whose amount may be
// chosen: 0 asks for a sum insured, -1 for a premium, and other values for a number of units.
BaseBox mainBaseBox(const ProductInfo& info)
{
    if (!info.optBaoE)
        return {false, QStringLiteral("份数："), QStringLiteral("1份")};
    if (info.singleBaoE == 0)
        return {true, QStringLiteral("保额："), QStringLiteral("0元")};
    if (info.singleBaoE == -1)
        return {true, QStringLiteral("保费："), QStringLiteral("0元")};
    return {true, QStringLiteral("份数："), QStringLiteral("1份")};
}

BaseBox riderBaseBox(const ProductInfo& info)
{
    // Unlike a main product, a rider with singleBaoE -1 is counted in units, not by premium.
    // normalizedBase needs isMain for the same reason.
    if (!info.optBaoE || info.singleBaoE != 0)
        return {info.optBaoE, QStringLiteral("份数："), QStringLiteral("1份")};
    return {true, QStringLiteral("保额："), QStringLiteral("0元")};
}

QString normalizedBase(const QString& text, int singleBaoE, bool isMain)
{
    const double value = baseNumber(text);
    const bool yuan = singleBaoE == 0 || (isMain && singleBaoE == -1);
    // Yuan amounts are rounded to whole numbers and units to one decimal: -10000.4 becomes
    // "10000元" and -2.54 becomes "2.5份".
    return yuan ? QString::number(value, 'f', 0) + QStringLiteral("元") : QString::number(value, 'f', 1) + QStringLiteral("份");
}

OptionLists mainOptionLists(ProductDb& product, const QString& code, int age)
{
    return optionLists(product.mainOptions(code, age), age);
}

OptionLists riderOptionLists(ProductDb& product, const QString& code, int age)
{
    // The rider query takes no age, so the filter in optionLists is what limits these options to
    // the insured's age.
    return optionLists(product.riderOptions(code), age);
}

// Entry i of choices is stored as entry i of answers, so both lists must grow together. Person
// kinds store the id, not the name. An unknown kind returns an empty choice with no text box.
ExtraChoice extraChoiceFor(const QString& kind, const LoadedPlan& plan)
{
    ExtraChoice c;
    if (kind == QStringLiteral("PeiOu")) {
        c.prompt = QStringLiteral("请选择被保险人的配偶：");
        for (int i = 1; i <= plan.personCount; ++i) {
            // Lists every member of the other sex, whatever their age; the insured drops out by
            // having the same sex.
            if (plan.persons[i].isMale != plan.insured.isMale) {
                c.choices << plan.persons[i].name;
                c.answers << QString::number(plan.persons[i].id);
            }
        }
    } else if (kind == QStringLiteral("ZiNv")) {
        c.prompt = QStringLiteral("请选择被保险人的子女：");
        for (int i = 1; i <= plan.personCount; ++i) {
            const PersonSlot& p = plan.persons[i];
            // A child is taken to be any other member younger than the insured, so a person of the
            // same age is left out.
            if (p.id != plan.insured.id && p.age < plan.insured.age) {
                c.choices << p.name;
                c.answers << QString::number(p.id);
            }
        }
    } else if (kind == QStringLiteral("CSYLA")) {
        c.prompt = QStringLiteral("请选择养老金领取方式：");
        c.choices = {QStringLiteral("按年领取"), QStringLiteral("一次性领取")};
        c.answers = {QStringLiteral("105"), QStringLiteral("01")};
    } else if (kind == QStringLiteral("LJNJ")) {
        c.prompt = QStringLiteral("请选择养老金领取起始年龄：");
        // The start age must lie after the insured's present age: at 40 the list runs from 41 to
        // 75, at 20 from 30 to 75, and from 75 on it is empty.
        for (int age = std::max(30, plan.insured.age + 1); age <= 75; ++age)
            c.choices << QString::number(age);
        c.answers = c.choices;
    } else if (kind == QStringLiteral("SELB") || kind == QStringLiteral("SELC")) {
        c.prompt = QStringLiteral("请选择教育金领取方式：");
        c.choices = {QStringLiteral("按年领取"),
                     (kind == QStringLiteral("SELB") ? QStringLiteral("15") : QStringLiteral("18")) + QStringLiteral("周岁一次性领取")};
        c.answers = c.choices;
    } else if (kind == QStringLiteral("CFLQ")) {
        // The only kind with typed input: choices and answers stay empty, and cflqAnswer produces
        // the stored text.
        c.prompt = QStringLiteral("请输入保费：");
        c.textBox = true;
        c.defaultText = QStringLiteral("1000");
    } else if (kind == QStringLiteral("CNGA")) {
        c.prompt = QStringLiteral("请选择保险金额计算方式：");
        c.choices = {QStringLiteral("A款"), QStringLiteral("B款")};
        c.answers = c.choices;
    } else if (kind == QStringLiteral("AJDQ")) {
        c.prompt = QStringLiteral("请选择住房贷款的还款期：");
        for (int years = 3; years <= 20; ++years)
            c.choices << QString::number(years) + QStringLiteral("年");
        c.answers = c.choices;
    } else if (kind == QStringLiteral("CMBS")) {
        c.prompt = QStringLiteral("请选择年金领取方式：");
        c.choices = {QStringLiteral("按年增额领取"), QStringLiteral("按月增额领取")};
        c.answers = c.choices;
    } else if (kind == QStringLiteral("TKAXRS")) {
        c.prompt = QStringLiteral("请选择领取比例：");
        c.choices = {QStringLiteral("70%保额"), QStringLiteral("80%保额"), QStringLiteral("90%保额")};
        c.answers = {QStringLiteral("70"), QStringLiteral("80"), QStringLiteral("90")};
    }
    return c;
}

QString cflqAnswer(Prompter& prompter, const QString& typed)
{
    // The integer part is taken before the sign is dropped: -1500.7 gives 1501.
    const double premium = std::fabs(std::floor(val(typed)));
    // The limit applies to the floored value: 999.9 becomes 999 and is refused, while -999.5
    // becomes -1000 and passes as 1000.
    if (premium < 1000) {
        prompter.showMessage(QStringLiteral("保费最少为人民币1000元。"), kStyleWarning);
        return {};
    }
    return QString::number(premium, 'f', 0);
}

QString extraKindForMain(const QString& code)
{
    return kExtraMains.contains(code) ? code : QString();
}

QString extraKindForRider(const QString& code)
{
    if (kSpouseRiders.contains(code))
        return QStringLiteral("PeiOu");
    if (kChildRiders.contains(code))
        return QStringLiteral("ZiNv");
    return {};
}

// Builds the policy on a copy and writes it back only after every check has passed, so a refusal
// or a cancelled extra choice leaves the work policy and its riders untouched.
bool acceptMainProduct(Prompter& prompter, ProductDb& product, LoadedPlan& plan, const ProductInfo& info,
                       const QString& optionTitle, const QString& optionalTitle, const QString& baseText,
                       const ExtraAsker& askExtra)
{
    PolicySlot p = plan.workPolicy;
    p.productCode = info.code;
    p.productName = info.name;
    p.optBaoE = info.optBaoE;
    p.singleBaoE = info.singleBaoE;
    p.baseValue = float(baseNumber(baseText));
    p.optionTitle = optionTitle;
    p.optionalTitle = optionalTitle;
    if (!deriveMainTerms(product, p, plan.insured))
        return false; // an option no longer in the catalogue: the dialog stays open
    // The extra choice comes before the term check, because the terms of these products
    // depend on it (an education plan without its answer would always look wrong).
    const QString kind = extraKindForMain(info.code);
    if (!kind.isEmpty()) {
        const QString answer = askExtra(kind);
        if (answer.isEmpty())
            return false;
        // For CFLQ the answer is the premium; the base value stays as typed.
        p.extraOption = answer;
        // The terms are derived again because the first pass ran before the new answer was stored
        // and may have used the one left from the previous product.
        deriveMainTerms(product, p, plan.insured);
    } else {
        // Without this the copy would carry the previous product's answer into one that asks for
        // none.
        p.extraOption.clear();
    }
    // Equal terms are allowed: 20 years of cover paid over 20 years passes, 10 years of cover paid
    // over 20 does not.
    if (p.insureYears < p.payYears) {
        prompter.showMessage(QStringLiteral("险种选项搭配有误，请核对。"), kStyleWarning);
        return false;
    }
    p.insuredId = plan.insured.id;
    p.holderId = plan.holder.id;
    p.riderCount = 0; // a new main product starts without riders
    plan.workPolicy = p;
    // Cleared together with riderCount, even when the same product is accepted again, because the
    // old riders were checked against the earlier main policy.
    plan.workRiders = {};
    return true;
}

bool acceptRider(Prompter& prompter, ProductDb& product, LoadedPlan& plan, const ProductInfo& info,
                 const QString& optionTitle, const QString& optionalTitle, const QString& baseText,
                 const ExtraAsker& askExtra)
{
    // Checked before anything is built, because the new rider goes to slot riderCount + 1 and must
    // still fit.
    if (plan.workPolicy.riderCount >= kMaxRiders) {
        prompter.showMessage(QStringLiteral("已经有15个附加险了，达到了系统的最大值。"), kStyleWarning);
        return false;
    }
    RiderSlot r;
    r.productCode = info.code;
    r.productName = info.name;
    r.optBaoE = info.optBaoE;
    r.singleBaoE = info.singleBaoE;
    r.baseValue = float(baseNumber(baseText));
    r.optionTitle = optionTitle;
    r.optionalTitle = optionalTitle;
    if (!deriveRiderTerms(product, r, plan.insured.age))
        return false;
    if (r.insureYears < r.payYears) {
        prompter.showMessage(QStringLiteral("缴费期长于保障期，选项搭配有误，请核对。"), kStyleWarning);
        return false;
    }
    // A rider may be paid over a shorter time than the main policy but not a longer one: 20 years
    // is refused when the main policy is paid over 10.
    if (r.payYears > plan.workPolicy.payYears) {
        prompter.showMessage(QStringLiteral("缴费期长于主险，选项搭配有误，请核对。"), kStyleWarning);
        return false;
    }
    // Asked after the term checks, so nobody answers the extra choice for a rider that would be
    // refused anyway.
    const QString kind = extraKindForRider(info.code);
    if (!kind.isEmpty()) {
        const QString answer = askExtra(kind);
        if (answer.isEmpty())
            return false;
        r.extraOption = answer;
    }
    // These riders take both terms from the main policy's pay term, replacing the derived ones:
    // with a main policy paid over 20 years they are paid and run for 20. HMN keeps its derived
    // terms.
    if (isWaiverRider(info.code) && info.code != QStringLiteral("HMN")) {
        r.payYears = plan.workPolicy.payYears;
        r.insureYears = plan.workPolicy.payYears;
    }
    const int slot = ++plan.workPolicy.riderCount;
    plan.workRiders[slot] = r;
    // A waiver rider stays last.
    for (int i = 1; i < slot; ++i) {
        const QString& code = plan.workRiders[i].productCode;
        if (code == QStringLiteral("HMNA") || code == QStringLiteral("HMNB")) {
            // Slots A, HMNA with B added become A, B, HMNA. One swap is enough because the waiver
            // was already last.
            std::swap(plan.workRiders[i], plan.workRiders[slot]);
            break;
        }
    }
    return true;
}

// Removes the first rider with this product name; an unknown name changes nothing. count refers to
// the plan's own riderCount, so lowering it updates the policy.
void removeRider(LoadedPlan& plan, const QString& name)
{
    int& count = plan.workPolicy.riderCount;
    for (int r = 1; r <= count; ++r) {
        if (plan.workRiders[r].productName != name)
            continue;
        for (int k = r; k < count; ++k)
            plan.workRiders[k] = plan.workRiders[k + 1];
        // After the shift the last slot still holds a copy of its neighbour's rider, so it is
        // reset before the count drops. Removing slot 2 of 3 moves slot 3 down and empties slot 3.
        plan.workRiders[count] = RiderSlot();
        --count;
        return;
    }
}

void removeAllRiders(LoadedPlan& plan)
{
    plan.workRiders = {};
    plan.workPolicy.riderCount = 0;
}

// Changes the plan as well as reading it: premiums are recalculated and riders may vanish, so slot
// numbers taken before the call may no longer fit.
PolicyView LoadData(LoadedPlan& plan, ProductDb& product)
{
    PolicyView view;
    view.mainPremium = QStringLiteral("0.0元");
    view.totalPremium = QStringLiteral("0.0元");
    if (plan.workPolicy.productCode.isEmpty())
        return view;
    CalcFee(plan, product);
    PolicySlot& main = plan.workPolicy;
    if (main.productCode == kInvalidProduct) {
        // An unpriceable main product empties the policy, riders included. With the code cleared,
        // the next call returns at the first check without pricing.
        main.productCode.clear();
        removeAllRiders(plan);
        return view;
    }
    // Must come before the total and the offer list: both walk the slots up to riderCount, and an
    // invalid rider would count as chosen.
    dropInvalidRiders(plan);

    view.hasMain = true;
    view.mainText = optionText(main);
    view.mainPremium = amount(main.premium) + QStringLiteral("元");
    // The sum as the plan grid's 小计 shows it: the premiums as paid (to the jiao), added.
    double total = premiumInJiao(main.premium);
    QStringList chosen;
    for (int r = 1; r <= main.riderCount; ++r) {
        const RiderSlot& rider = plan.workRiders[r];
        const QString base = rider.singleBaoE == 0
                                 ? QString::number(double(rider.baseValue), 'f', 0) + QStringLiteral("元")
                                 : QString::number(double(rider.baseValue), 'f', 1) + QStringLiteral("份");
        view.chosen.push_back({rider.productName, rider.optionTitle + rider.optionalTitle + base, amount(rider.premium)});
        // Each premium is rounded before it is added and the sum is rounded again, so fractions
        // below a jiao do not build up over the riders.
        total = premiumInJiao(total + premiumInJiao(rider.premium));
        chosen << rider.productCode;
    }
    view.totalPremium = amount(total) + QStringLiteral("元");

    const PersonSlot& insured = plan.insured;
    for (const QString& code : product.ridersOf(main.productCode)) {
        // A rider dropped as invalid is not in chosen, so it can appear here again if it passes
        // the other tests.
        if (chosen.contains(code))
            continue;
        const std::optional<ProductInfo> info = product.rider(code);
        // A code listed for the main product but without a rider record is skipped, as are
        // disabled riders and those outside the insured's age range, bounds included.
        if (!info || info->disabled || info->minAge > insured.age || info->maxAge < insured.age)
            continue;
        if (!(insured.isMale ? info->male : info->female))
            continue;
        if (riderOffered(product, plan, code))
            view.available << *info;
    }
    return view;
}

} // namespace ance
