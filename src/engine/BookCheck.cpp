/*
 * Walks a product book the way the policy editor would and collects the combinations that cannot
 * be priced or illustrated. CheckBook builds one BookChecker for the insurer, which loops over
 * main products, ages, sexes and option titles and passes a fresh plan for each combination
 * through checkCombination and illustrate. The order there matters: terms are derived first,
 * CalcFee then prices the working policy in place, and RunIllustration runs on the priced copy.
 * Results gather in one shared report, where a cell the book leaves empty is counted apart from a
 * gap. Combinations the editor would refuse do not become gaps.
 */
#include "BookCheck.h"

#include "Illustration.h"
#include "Insurers.h"
#include "clients/Premium.h"
#include "clients/Terms.h"
#include "clients/Records.h"
#include "core/Rounding.h"
#include "core/Text.h"
#include "product/ProductDb.h"

#include <QSet>

#include <array>

namespace ance {
namespace {

// Base value the check uses: one unit, or a round amount in yuan.
float checkBaseValue(int singleBaoE)
{
    // The two special values select a round amount, 100000 or 10000; other values count in units,
    // so the base is 1. checkWaiver relies on that last case when it multiplies the base by 100.
    if (singleBaoE == 0)
        return 100000.0f;
    if (singleBaoE == -1)
        return 10000.0f;
    return 1.0f;
}

// Both age limits are inclusive, so a product with minAge 18 and maxAge 60 is offered at 18 and at
// 60. Main products and riders go through the same test.
bool offeredTo(const ProductInfo& product, int age, bool male)
{
    return !product.disabled && product.minAge <= age && age <= product.maxAge && (male ? product.male : product.female);
}

// The premium cell an item is priced from, as the premium rules name it.
struct PremiumCell {
    QString table;
    QString column;
};

// Rebuilds the table and column names from the links that the terms derivation left on the item.
// The result serves to explain a failed price, not to compute one, so a new pricing rule in
// CalcFee with its own table name needs a matching case here, or its empty cells are reported as
// gaps.
PremiumCell premiumCellOf(const QString& code, const QString& optionLink, const QString& optionalLink,
                          const QString& extraOption, bool male)
{
    // The four cases before `sex` have columns that do not depend on it. For AJDQ the extra choice
    // is the column: "10年" is read as 10 and gives column "10".
    if (code == QStringLiteral("AJDQ"))
        return {QStringLiteral("Px_AJDQ_") + optionLink, QString::number(roundToInt(val(extraOption)))};
    if (code == QStringLiteral("HGTA"))
        return {QStringLiteral("Px_HGTA_") + optionalLink, QStringLiteral("M") + optionLink};
    if (code == QStringLiteral("HXNG"))
        return {QStringLiteral("Px_HXNG"), QStringLiteral("M") + optionLink};
    if (code == QStringLiteral("HFXB"))
        return {QStringLiteral("Px_HFXB"), QStringLiteral("BaoE")};
    const QString sex = male ? QStringLiteral("M") : QStringLiteral("F");
    // Two choices are folded into the names: the extra choice ends the table name with A or B, and
    // an optional link other than "01" adds "AAA" to the column. A man with option link "10",
    // optional link "02" and "A款" reads column M10AAA of FL_CNGAA.
    if (code == QStringLiteral("CNGA"))
        return {QStringLiteral("FL_CNGA") + (extraOption == QStringLiteral("A款") ? u'A' : u'B'),
                sex + optionLink + (optionalLink == QStringLiteral("01") ? QString() : QStringLiteral("AAA"))};
    // Kept apart from the general rule because the optional link is left out of the table name
    // here.
    if (code == QStringLiteral("SYYCM") || code == QStringLiteral("SYYCF"))
        return {QStringLiteral("FL_") + code, sex + optionLink};
    // A prefix test, so the whole family of codes starting with HLL reads Px_ tables, again
    // without the optional link.
    if (code.startsWith(QStringLiteral("HLL")))
        return {QStringLiteral("Px_") + code, sex + optionLink};
    // General rule: the optional link is appended only when there is one, so no trailing
    // underscore is left. Code X with optional link "60" and option link "10" gives a man column
    // M10 of FL_X_60.
    return {QStringLiteral("FL_") + code + (optionalLink.isEmpty() ? QString() : QStringLiteral("_") + optionalLink),
            (male ? QStringLiteral("M") : QStringLiteral("F")) + optionLink};
}

// True when the item's premium cell is present in its row but empty: the book's way of
// forbidding a combination of two independently offered options.
bool isEmptyCell(ProductDb& product, const PremiumCell& cell, int age)
{
    const std::optional<RateRow> row = product.row(cell.table, QStringLiteral("Age"), age);
    // A missing row is a hole in the book, not a forbidden combination, so the caller must report
    // it as a gap. The same goes for a column that is not found below.
    if (!row)
        return false;
    // Column names are compared without regard to case; the first match decides.
    for (int i = 0; i < row->columnNames().size(); ++i)
        if (row->columnNames()[i].compare(cell.column, Qt::CaseInsensitive) == 0)
            return !row->has(i);
    return false;
}

// Options of one item that are open at one age, parted by their `optional` flag into the two lists
// the editor combines.
struct OptionLists {
    QVector<ProductOption> main;
    QVector<ProductOption> secondary;
};

OptionLists split(const QVector<ProductOption>& options, int age)
{
    OptionLists lists;
    for (const ProductOption& o : options) {
        // Age limits are inclusive here too. Filtering at this point lets checkProduct fetch the
        // options once and split them again for each age.
        if (o.minAge > age || o.maxAge < age)
            continue;
        (o.optional ? lists.secondary : lists.main) << o;
    }
    return lists;
}

// Titles to try from a list: each entry, or one empty title when the list is empty.
QStringList titlesOf(const QVector<ProductOption>& options)
{
    QStringList titles;
    for (const ProductOption& o : options)
        titles << o.title;
    // The empty title keeps the nested loops of checkProduct running once for a product without
    // secondary options, and keeps the list sizes that illustrate divides by above zero.
    if (titles.isEmpty())
        titles << QString();
    return titles;
}

// A rider open to the insured with its titles to try. Both lists come from titlesOf and so hold at
// least one entry; illustrate depends on that for its division and remainder.
struct RiderChoice {
    ProductInfo info;
    QStringList mainTitles;
    QStringList secondaryTitles;
};

// Holds the state of one check: the book, the insurer's calculators and the growing report. The
// book and the calculator table are kept by reference and must outlive the checker.
class BookChecker {
public:
    BookChecker(ProductDb& product, const CalculatorTable& calculators, Calculator dispatcher)
        : m_product(product), m_calculators(calculators), m_dispatcher(dispatcher)
    {
    }

    void checkProduct(const ProductInfo& main)
    {
        // The product is still priced after this gap, so faults in its rates show up in the same
        // run. illustrate leaves out the "no data" gap for such a product, since this one already
        // explains it.
        if (!m_calculators.contains(main.code))
            gap(QStringLiteral("%1 %2：没有利益演示算法").arg(main.code, main.name));
        const QVector<ProductOption> options = m_product.allMainOptions(main.code);
        const QStringList riderCodes = m_product.ridersOf(main.code);
        for (int age = main.minAge; age <= main.maxAge; ++age) {
            for (const bool male : {true, false}) {
                if (!offeredTo(main, age, male))
                    continue;
                const OptionLists lists = split(options, age);
                if (lists.main.isEmpty()) {
                    gap(QStringLiteral("%1 %2 %3%4岁：没有主选项").arg(main.code, main.name, sexText(male)).arg(age));
                    continue;
                }
                // Riders depend on age and sex but not on the main policy's options, so they are
                // worked out once before the three title loops.
                const QVector<RiderChoice> riders = ridersFor(riderCodes, age, male);
                for (const QString& mainTitle : titlesOf(lists.main))
                    for (const QString& secondaryTitle : titlesOf(lists.secondary))
                        for (const QString& extra : extraOrNone(main.code, age))
                            checkCombination(main, age, male, mainTitle, secondaryTitle, extra, riders);
            }
        }
    }

    BookCheckReport report;

private:
    static QString sexText(bool male) { return male ? QStringLiteral("男") : QStringLiteral("女"); }

    // Gives one empty answer for a product without an extra choice, so that its combinations are
    // still visited once.
    static QStringList extraOrNone(const QString& code, int age)
    {
        const QStringList choices = extraChoicesFor(code, age);
        return choices.isEmpty() ? QStringList{QString()} : choices;
    }

    QVector<RiderChoice> ridersFor(const QStringList& codes, int age, bool male)
    {
        QVector<RiderChoice> riders;
        for (const QString& code : codes) {
            const std::optional<ProductInfo> info = m_product.rider(code);
            if (!info) {
                gap(QStringLiteral("%1：附加险不在目录中").arg(code));
                continue;
            }
            // A rider closed to this age or sex is skipped without a gap; only a code missing from
            // the catalogue is reported.
            if (!offeredTo(*info, age, male))
                continue;
            const OptionLists lists = split(m_product.riderOptions(code), age);
            riders << RiderChoice{*info, titlesOf(lists.main), titlesOf(lists.secondary)};
        }
        return riders;
    }

    void gap(const QString& text)
    {
        // The same gap turns up at many ages and for both sexes, for example a rider missing from
        // the catalogue. The set drops repeats while the list keeps the order of first appearance.
        if (!m_seen.contains(text)) {
            m_seen.insert(text);
            report.gaps << text;
        }
    }

    void checkCombination(const ProductInfo& main, int age, bool male, const QString& mainTitle,
                          const QString& secondaryTitle, const QString& extra, const QVector<RiderChoice>& riders)
    {
        // arg fills the lowest placeholders left, so the calls must follow the numbering: three
        // strings, then the age, then the three titles.
        const QString where = QStringLiteral("%1 %2 %3%4岁 「%5」「%6」%7")
                                  .arg(main.code, main.name, sexText(male))
                                  .arg(age)
                                  .arg(mainTitle, secondaryTitle, extra);
        LoadedPlan plan;
        plan.personCount = 1;
        // Slot 1 is the insured throughout this check; illustrate reads the age and sex from
        // there. The insured also starts out as the policyholder.
        PersonSlot& insured = plan.persons[1];
        insured.id = 1;
        insured.name = QStringLiteral("被保险人");
        insured.age = age;
        insured.isMale = male;
        plan.insured = insured;
        plan.holder = insured;

        PolicySlot& policy = plan.workPolicy;
        policy.insuredId = policy.holderId = insured.id;
        policy.productCode = main.code;
        policy.productName = main.name;
        policy.optionTitle = mainTitle;
        policy.optionalTitle = secondaryTitle;
        policy.extraOption = extra;
        policy.optBaoE = main.optBaoE;
        policy.singleBaoE = main.singleBaoE;
        policy.baseValue = checkBaseValue(main.singleBaoE);
        // Fills in what the rest of the method reads, such as the insured and paying years and the
        // option links. It needs the product code and titles set above.
        if (!deriveMainTerms(m_product, policy, insured)) {
            gap(where + QStringLiteral("：选项不在目录中"));
            return;
        }
        if (policy.insureYears < policy.payYears)
            return; // the editor refuses this combination
        // Counted with the empty cells, because the rule forbids the combination on purpose
        // whatever the rates say.
        if (refusedByPremiumRule(policy, age)) {
            ++report.emptyCells;
            return;
        }
        if (policy.insureYears <= 0) {
            gap(where + QStringLiteral("：保障期为%1年").arg(policy.insureYears));
            return;
        }
        // A policy on two lives: the policyholder is the insured's spouse of the same age.
        if (main.code == QStringLiteral("SJTX"))
            addHolder(plan, age, !male);
        // The waivers are offered only under their own conditions (see checkWaiver); the other
        // riders go in groups of as many as a policy holds.
        QVector<RiderChoice> others;
        for (const RiderChoice& r : riders) {
            if (isWaiverRider(r.info.code))
                checkWaiver(plan, where, r);
            else
                others << r;
        }
        // The lower bound of 1 lets the loop run once with an empty group when there are no
        // riders, so the main policy is still illustrated alone.
        for (int first = 0; first < std::max<int>(1, int(others.size())); first += kMaxRiders) {
            const QVector<RiderChoice> group = others.mid(first, kMaxRiders);
            // Each rider with each of its options: the k-th run takes option k (or its last).
            int runs = 1;
            // The largest number of title pairs sets the number of runs. Riders with 2 and 6 pairs
            // need 6 runs, in which the first takes its pairs 0, 1, 1, 1, 1, 1.
            for (const RiderChoice& r : group)
                runs = std::max<int>(runs, int(r.mainTitles.size() * r.secondaryTitles.size()));
            for (int k = 0; k < runs; ++k)
                illustrate(plan, where, group, k);
        }
    }

    // Makes member 2, of this age and sex, the policyholder.
    static void addHolder(LoadedPlan& plan, int age, bool male)
    {
        // The policyholder is recorded in three places, the person slot, plan.holder and the
        // policy's holderId, and they must agree: checkWaiver compares the holder's id with the
        // insured's.
        plan.personCount = 2;
        PersonSlot& holder = plan.persons[2];
        holder.id = 2;
        holder.name = QStringLiteral("投保人");
        holder.age = age;
        holder.isMale = male;
        plan.holder = holder;
        plan.workPolicy.holderId = holder.id;
    }

    // A premium waiver alone with its main policy, as the editor offers it: a main policy paid
    // over several years; the insured's own waiver when the insured holds the policy, the
    // other one for a policyholder of 20 to 50 (a spouse of 35 here).
    void checkWaiver(const LoadedPlan& plan, const QString& where, const RiderChoice& waiver)
    {
        if (plan.workPolicy.payYears <= 1)
            return;
        // Works on a copy, because the base value and the policyholder may change while the
        // caller's plan goes on to the other riders.
        LoadedPlan own = plan;
        // A waiver of a few fen rounds to nothing: the main policy of a hundred units.
        if (own.workPolicy.singleBaoE > 0)
            own.workPolicy.baseValue *= 100;
        // HMNA is the insured's own waiver; other waiver codes cover a separate policyholder. When
        // the plan has the wrong number of lives, a spouse of 35 is added for the second kind. A
        // plan already on two lives keeps its policyholder and that person's age.
        const bool forHolder = waiver.info.code != QStringLiteral("HMNA");
        if (forHolder != (own.holder.id != own.insured.id)) {
            if (!forHolder)
                return; // a policy on two lives is never its insured's alone
            addHolder(own, 35, !own.insured.isMale);
        }
        // Without the holder's rate row the editor does not offer the waiver.
        const QString table = QStringLiteral("Px_") + waiver.info.code + (own.holder.isMale ? QStringLiteral("_M") : QStringLiteral("_F"));
        bool rated = false;
        // The rows for the paying term are searched for the policyholder's age, not the insured's.
        // Without a match the waiver is passed over and no gap is recorded.
        for (const RateRow& row : m_product.rows(table, QStringLiteral("PayTime"), own.workPolicy.payYears))
            rated = rated || int(row.value(QStringLiteral("Age"))) == own.holder.age;
        if (rated)
            illustrate(own, where, {waiver}, 0);
    }

    // Prices and illustrates one plan with the given riders; `run` picks the title pair of each.
    // The plan is taken by value, since the rider slots and the pricing change it and the caller
    // reuses its own for the next run.
    void illustrate(LoadedPlan plan, const QString& where, const QVector<RiderChoice>& riders, int run)
    {
        int count = 0;
        // Rider codes by slot, kept because pricing may replace a rider's code with
        // kInvalidProduct, while the cell lookup and the gap text need the real one. Slots count
        // from 1, hence the extra element.
        std::array<QString, kMaxRiders + 1> codes;
        for (const RiderChoice& r : riders) {
            if (count == kMaxRiders)
                break;
            const int combos = int(r.mainTitles.size() * r.secondaryTitles.size());
            // A rider with fewer pairs than the longest one repeats its last pair. The quotient
            // gives the main title and the remainder the secondary one: with 2 main and 3
            // secondary titles, pick 4 means main title 1 and secondary title 1, counted from 0.
            const int pick = std::min(run, combos - 1);
            RiderSlot rider;
            rider.productCode = r.info.code;
            rider.productName = r.info.name;
            rider.optionTitle = r.mainTitles[pick / r.secondaryTitles.size()];
            rider.optionalTitle = r.secondaryTitles[pick % r.secondaryTitles.size()];
            rider.optBaoE = r.info.optBaoE;
            rider.singleBaoE = r.info.singleBaoE;
            rider.baseValue = checkBaseValue(r.info.singleBaoE);
            if (!deriveRiderTerms(m_product, rider, plan.persons[1].age)) {
                gap(where + QStringLiteral(" 附加险 %1「%2」：选项不在目录中").arg(rider.productCode, rider.optionTitle));
                continue;
            }
            // Skipped riders do not advance `count`, so the filled slots stay contiguous from 1.
            if (rider.insureYears < rider.payYears || rider.payYears > plan.workPolicy.payYears)
                continue; // refused by the rider dialog
            plan.workRiders[++count] = rider;
            codes[count] = rider.productCode;
        }
        plan.workPolicy.riderCount = count;
        const QString mainCode = plan.workPolicy.productCode; // CalcFee may turn it into "None"
        CalcFee(plan, m_product);
        const PersonSlot& insured = plan.persons[1];
        if (plan.workPolicy.productCode == kInvalidProduct) {
            const PolicySlot& p = plan.workPolicy;
            const PremiumCell cell = premiumCellOf(mainCode, p.optionLink, p.optionalLink,
                                                   p.extraOption, insured.isMale);
            // Tells a price withheld on purpose from a missing one. Either way the plan ends here
            // and is not counted in plansChecked.
            if (isEmptyCell(m_product, cell, insured.age))
                ++report.emptyCells;
            else
                gap(where + QStringLiteral("：主险无法计算保费（%1 %2）").arg(cell.table, cell.column));
            return;
        }
        plan.policyCount = 1;
        plan.policies[1] = plan.workPolicy;
        // Riders that could not be priced are dropped and the rest moved together, so one bad
        // rider does not stop the illustration of the others.
        int kept = 0;
        for (int i = 1; i <= count; ++i) {
            const RiderSlot& rider = plan.workRiders[i];
            if (rider.productCode == kInvalidProduct) {
                if (isEmptyCell(m_product, premiumCellOf(codes[i], rider.optionLink, rider.optionalLink, rider.extraOption,
                                                         insured.isMale),
                                insured.age)) {
                    ++report.emptyCells;
                    continue;
                }
                gap(where + QStringLiteral(" 附加险 %1「%2」：无法计算保费").arg(codes[i], rider.optionTitle));
                continue;
            }
            if (!m_calculators.contains(rider.productCode) && !paProducesNoTable(rider.productCode))
                gap(QStringLiteral("%1 %2：没有利益演示算法").arg(rider.productCode, rider.productName));
            plan.riders[1][++kept] = rider;
        }
        // Replaces the count copied from the working policy, which still includes dropped riders.
        // It is set before emptyPlanTables and RunIllustration read the plan.
        plan.policies[1].riderCount = kept;
        PlanTables tables = emptyPlanTables(plan);
        const ScenarioRates rates = ScenarioRates::forModel(1);
        const QStringList problems = RunIllustration(plan, m_product, rates, m_dispatcher, tables);
        ++report.plansChecked;
        for (const QString& problem : problems)
            gap(where + QStringLiteral("：") + problem);
        // Catches a run that reports no problem yet leaves the basic table empty, though the main
        // product has a calculator.
        if (problems.isEmpty() && tables.basic.isEmpty() && m_calculators.contains(plan.policies[1].productCode))
            gap(where + QStringLiteral("：没有演示数据"));
    }

    ProductDb& m_product;
    const CalculatorTable& m_calculators;
    Calculator m_dispatcher;
    QSet<QString> m_seen;
};

} // namespace

// The texts must match what the premium and calculator code compares or parses: premiumCellOf, for
// one, tests for "A款" and reads the number out of an AJDQ answer.
QStringList extraChoicesFor(const QString& productCode, int age)
{
    // AJDQ gets the 18 terms from 3 to 20 years. LJNJ start ages lie above the current age and not
    // below 30: at 40 they run from 41 to 75, and from age 75 on the list is empty.
    QStringList choices;
    if (productCode == QStringLiteral("AJDQ"))
        for (int years = 3; years <= 20; ++years)
            choices << QStringLiteral("%1年").arg(years);
    else if (productCode == QStringLiteral("CSYLA"))
        choices = {QStringLiteral("105"), QStringLiteral("01")};
    else if (productCode == QStringLiteral("LJNJ"))
        for (int start = std::max(30, age + 1); start <= 75; ++start)
            choices << QString::number(start);
    else if (productCode == QStringLiteral("SELB") || productCode == QStringLiteral("SELC"))
        choices = {QStringLiteral("按年领取"),
                   (productCode == QStringLiteral("SELB") ? QStringLiteral("15") : QStringLiteral("18")) + QStringLiteral("周岁一次性领取")};
    else if (productCode == QStringLiteral("CNGA"))
        choices = {QStringLiteral("A款"), QStringLiteral("B款")};
    else if (productCode == QStringLiteral("CMBS"))
        choices = {QStringLiteral("按年增额领取"), QStringLiteral("按月增额领取")};
    else if (productCode == QStringLiteral("CFLQ"))
        choices = {QStringLiteral("1000")};
    return choices;
}

// Paying up exactly at the start age is allowed: at age 50 with 10 years to pay, a start at 60
// passes and a start at 55 is refused.
bool refusedByPremiumRule(const PolicySlot& policy, int age)
{
    // The growing pension must be paid up by its start age.
    return policy.productCode == QStringLiteral("CMBS") && age + val(policy.optionLink) > val(policy.optionalLink);
}

BookCheckReport CheckBook(ProductDb& product, const QString& companyFullName)
{
    const CalculatorTable* calculators = calculatorsFor(companyFullName);
    // Without a calculator table no product is visited; the report holds this single gap and zero
    // counts.
    if (!calculators)
        return BookCheckReport{0, 0, {QStringLiteral("没有这家保险公司的利益演示算法：%1").arg(companyFullName)}};
    BookChecker checker(product, *calculators, dispatcherFor(companyFullName));
    for (const ProductInfo& main : product.allMainProducts())
        if (!main.disabled)
            checker.checkProduct(main);
    return checker.report;
}

} // namespace ance
