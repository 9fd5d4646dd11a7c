/*
 * Derives each member's existing cover and premiums from a stored plan and offers them as starting
 * values for the needs analysis. planCover loads the plan inside a savepoint that is rolled back,
 * classifies each policy and rider with coverOf, and sums premiums, hospital allowances and
 * illness amounts per member. Death cover is instead the difference of two illustration runs. The
 * results are then copied into a member's row by withPlanCover, or listed as differences by
 * planCoverChanges for a question to the user.
 */
#include "PlanCover.h"

#include "AnalysisFields.h"
#include "clients/Plans.h"
#include "clients/ProductHelp.h"
#include "clients/Session.h"
#include "core/Rounding.h"
#include "core/Sqlite.h"
#include "core/Text.h"
#include "engine/BenefitTable.h"
#include "engine/Illustration.h"
#include "engine/ScenarioRates.h"
#include "preview/Responsibilities.h"
#include "product/ProductDb.h"

#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace ance {
namespace {

// Column indexes into PersonInputs::p and MemberCover::p. They must stay the same set as
// kPlanCoverFields, which drives the rounding, copying and comparing; a column missing there would
// be summed but never applied.
constexpr int kLife = 3, kPremiums = 4, kHospital = 7, kHospitalPremium = 8, kIllness = 11, kIllnessPremium = 12;

// The cover classes of the book, as the product dialog names them.
const QString kDeathClass = QStringLiteral("身故赔付");
const QString kHospitalClass = QStringLiteral("住院医疗");
const QString kIllnessClass = QStringLiteral("重大疾病");

// Reads inside a savepoint that is always rolled back: LoadContract writes the rows it prices,
// and a plan that is only looked at must stay as stored.
class RolledBack {
public:
    explicit RolledBack(Db& db) : m_db(db) { m_db.exec(QStringLiteral("SAVEPOINT plan_cover")); }
    // ROLLBACK TO undoes the writes but leaves the savepoint open, so RELEASE has to follow.
    // Exceptions are swallowed because one leaving a destructor would end the program.
    ~RolledBack()
    {
        try {
            m_db.exec(QStringLiteral("ROLLBACK TO plan_cover"));
            m_db.exec(QStringLiteral("RELEASE plan_cover"));
        } catch (...) {
        }
    }
    RolledBack(const RolledBack&) = delete;
    RolledBack& operator=(const RolledBack&) = delete;

private:
    Db& m_db;
};

// One policy or rider as the responsibility texts read it (a rider carries its main policy's
// insured and holder).
struct Item {
    PolicySlot policy;
    bool isRider = false;
};

Item riderItem(const PolicySlot& main, const RiderSlot& r) { return Item{riderAsPolicy(main, r), true}; }

// What one item covers, from its product's responsibility texts.
struct ItemCover {
    bool life = false;
    std::optional<double> hospitalDaily;
    std::optional<double> illness;
};

// The amount ("100000元") `pattern` captures in a resolved text, or nullopt.
std::optional<double> amountIn(const QString& text, const QRegularExpression& pattern)
{
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toDouble();
}

// An unknown product, or one without any of the three classes, returns an empty cover; its premium
// still counts in the caller's yearly total.
ItemCover coverOf(ProductDb& product, const Item& item, const LoadedPlan& plan)
{
    ItemCover cover;
    const PolicySlot& p = item.policy;
    const std::optional<ProductInfo> info = item.isRider ? product.rider(p.productCode) : product.mainProduct(p.productCode);
    if (!info)
        return cover;
    // The classes the product dialog shows ("保障类型"): the gate for everything below.
    const QStringList kinds = productHelp(product, *info).kinds.split(QStringLiteral("、"), Qt::SkipEmptyParts);
    if (!kinds.contains(kDeathClass) && !kinds.contains(kHospitalClass) && !kinds.contains(kIllnessClass))
        return cover;

    ResponsibilityContext context;
    context.policy = p;
    // The texts are resolved for a particular insured and holder, matched here by id. Both may be
    // the same person, so the two tests are independent.
    for (int i = 1; i <= plan.personCount; ++i) {
        if (plan.persons[size_t(i)].id == p.insuredId) {
            context.insured = plan.persons[size_t(i)];
            context.insuredIndex = i;
        }
        if (plan.persons[size_t(i)].id == p.holderId) {
            context.holder = plan.persons[size_t(i)];
            context.holderIndex = i;
        }
    }
    static const QRegularExpression anyAmount(QStringLiteral("([0-9]+(?:\\.[0-9]+)?)元"));
    // Takes the first amount after "每日" with no digit, full stop, semicolon or comma between, so
    // that it belongs to the same clause: "每日给付100元" gives 100, while "每日给付，100元" does not match.
    static const QRegularExpression dailyAmount(QStringLiteral("每日[^0-9。；，]*([0-9]+(?:\\.[0-9]+)?)元"));
    // Stands in when a resolved text names no amount that the pattern can find.
    const double sumAssuredYuan = sumAssured(p.baseValue, p.singleBaoE);
    for (const DescriptionRow& d : product.descriptions(p.productCode)) {
        // A text tied to an option counts only if the policy chose that option; texts without one
        // apply to every policy.
        if (!d.optional.isEmpty() && d.optional != p.optionalTitle)
            continue;
        const QString kind = className(d.style);
        if (kind == kDeathClass) {
            // A death benefit paid only for accidental death is accident cover, not life cover.
            if (!d.text.contains(QStringLiteral("意外伤害身故")))
                cover.life = true;
        } else if (kind == kHospitalClass && d.text.contains(QStringLiteral("住院天数"))) {
            // An allowance paid by the days in hospital (not a refund of the bills).
            const QString text = ResolveResponsibilityText(product, d.text, context);
            // Several daily allowances of one product add up, so 100 and 50 give 150. For critical
            // illness only the first matching text counts.
            cover.hospitalDaily = cover.hospitalDaily.value_or(0) + amountIn(text, dailyAmount).value_or(sumAssuredYuan);
        } else if (kind == kIllnessClass && !cover.illness) {
            const QString text = ResolveResponsibilityText(product, d.text, context);
            cover.illness = amountIn(text, anyAmount).value_or(sumAssuredYuan);
        }
    }
    return cover;
}

// A premium paid once for a cover of more than a year is not paid every year.
bool yearlyPremium(const PolicySlot& p)
{
    // One payment for 20 years of cover is left out, but one payment for a single year counts as a
    // yearly premium.
    return !(p.payYears <= 1 && p.insureYears > 1);
}

// Year 1 of each member's cover column.
std::array<double, kMaxPersons + 1> firstYearCover(const LoadedPlan& plan, ProductDb& product, const ScenarioRates& rates,
                                                   const QString& company, QStringList& problems)
{
    // Indexed by person slot from 1, like the plan; entry 0 stays unused. A plan without policies
    // returns zeros without running the illustration.
    std::array<double, kMaxPersons + 1> cover{};
    if (plan.policyCount == 0)
        return cover;
    PlanTables tables = emptyPlanTables(plan);
    // planCover runs this twice on overlapping policies with the same list, so a problem already
    // noted is not added again.
    for (const QString& problem : RunIllustration(plan, product, rates, company, tables))
        if (!problems.contains(problem))
            problems << problem;
    for (int i = 1; i <= plan.personCount; ++i)
        cover[size_t(i)] = tables.basic.at(1, basic::cover(i));
    return cover;
}

} // namespace

QVector<PlanChoice> familyPlans(Db& client, int familyId)
{
    QVector<PlanChoice> plans;
    Statement& row = client.query(QStringLiteral("SELECT ID, Name FROM Project WHERE FID=?1 ORDER BY Date DESC, rowid DESC"), {familyId});
    while (row.next())
        plans << PlanChoice{int(row.value(0).toLongLong()), row.value(1).toString()};
    return plans;
}

std::optional<PlanCover> planCover(Db& client, ProductDb& product, const LoadedPlan& family, int planId,
                                   const QString& companyFullName)
{
    const QVariant name =
        client.scalar(QStringLiteral("SELECT Name FROM Project WHERE ID=?1 AND FID=?2"), {planId, family.family.id});
    // The query also matches the family id, so a plan of another family is treated as not found.
    if (!name.isValid() || family.family.id == 0)
        return std::nullopt;
    PlanCover result;
    result.planId = planId;
    result.planName = name.toString();

    LoadedPlan plan;
    plan.family = family.family;
    plan.persons = family.persons;
    plan.personCount = family.personCount;
    plan.plan = RecordHeader{planId, result.planName, {}};
    {
        // Must be constructed before LoadContract and destroyed right after it. Leaving the block,
        // also by an exception, undoes the database writes, while the loaded policies remain in
        // plan for the steps below.
        RolledBack untouched(client);
        ClientSession session{client, product, plan};
        LoadContract(session);
    }

    // Zero amounts and person id 0 are skipped, because indexing the hash would create an entry
    // for a member without cover.
    auto add = [&](int personId, int field, double yuan) {
        if (personId != 0 && yuan != 0)
            result.members[personId].p[size_t(field)] += yuan;
    };
    // The death cover comes from the illustration of the life items alone, less the main
    // policies that had to stay in for their riders but are no life cover themselves.
    LoadedPlan lifePlan = plan;
    // The baseline to subtract: only main policies that are no life cover, without riders.
    // lifePlan in turn keeps every main policy but only the life riders.
    LoadedPlan carriers = plan;
    carriers.policyCount = 0;
    bool anyLife = false;
    for (int m = 1; m <= plan.policyCount; ++m) {
        const PolicySlot& main = plan.policies[size_t(m)];
        const Item mainItem{main, false};
        const ItemCover mainCover = coverOf(product, mainItem, plan);
        anyLife = anyLife || mainCover.life;
        if (!mainCover.life) {
            carriers.policies[size_t(++carriers.policyCount)] = main;
            carriers.policies[size_t(carriers.policyCount)].riderCount = 0;
        }
        std::vector<std::pair<Item, ItemCover>> items{{mainItem, mainCover}};
        int lifeRiders = 0;
        for (int r = 1; r <= main.riderCount; ++r) {
            const Item rider = riderItem(main, plan.riders[size_t(m)][size_t(r)]);
            const ItemCover riderCover = coverOf(product, rider, plan);
            if (riderCover.life) {
                // Life riders are packed to the front, since the slots are read from 1 to
                // riderCount: if riders 1 and 3 are life cover, they land in slots 1 and 2. The
                // source is plan, which stays unchanged.
                lifePlan.riders[size_t(m)][size_t(++lifeRiders)] = plan.riders[size_t(m)][size_t(r)];
                anyLife = true;
            }
            items.emplace_back(rider, riderCover);
        }
        lifePlan.policies[size_t(m)].riderCount = lifeRiders;

        // The holder is credited with the premium of every item, main or rider, while the benefits
        // go to the insured. An item with both a hospital allowance and illness cover puts its
        // full premium into both columns, so these columns are not parts that add up to the yearly
        // total.
        for (const auto& [item, cover] : items) {
            const PolicySlot& p = item.policy;
            const double premium = yearlyPremium(p) ? double(p.premium) : 0.0;
            add(p.holderId, kPremiums, premium);
            if (cover.hospitalDaily) {
                add(p.insuredId, kHospital, *cover.hospitalDaily);
                add(p.insuredId, kHospitalPremium, premium);
            }
            if (cover.illness) {
                add(p.insuredId, kIllness, *cover.illness);
                add(p.insuredId, kIllnessPremium, premium);
            }
        }
    }
    if (anyLife) {
        const ScenarioRates rates = ScenarioRates::forModel(1);
        const auto withLife = firstYearCover(lifePlan, product, rates, companyFullName, result.problems);
        const auto withoutLife = firstYearCover(carriers, product, rates, companyFullName, result.problems);
        // With 300000 from the life plan and 50000 from the carriers alone, the member's life
        // cover is 250000. A negative difference is cut to 0.
        for (int i = 1; i <= plan.personCount; ++i)
            add(plan.persons[size_t(i)].id, kLife, std::max(0.0, withLife[size_t(i)] - withoutLife[size_t(i)]));
    }
    // Rounding comes after all items are summed, so fractions of single items do not build up an
    // error.
    for (MemberCover& member : result.members)
        for (int field : kPlanCoverFields)
            member.p[size_t(field)] = roundHalfEven(member.p[size_t(field)]);
    return result;
}

PersonInputs withPlanCover(PersonInputs inputs, const MemberCover& cover)
{
    // All six columns are replaced, zeros included: a member without cover in the plan loses the
    // earlier figures.
    for (int field : kPlanCoverFields)
        inputs.p[size_t(field)] = cover.p[size_t(field)];
    return inputs;
}

QVector<CoverChange> planCoverChanges(const PersonInputs& stored, const MemberCover& cover)
{
    QVector<CoverChange> changes;
    for (int field : kPlanCoverFields)
        if (stored.p[size_t(field)] != cover.p[size_t(field)])
            changes << CoverChange{field, stored.p[size_t(field)], cover.p[size_t(field)]};
    return changes;
}

QString planCoverLabel(int field)
{
    switch (field) {
    case kLife:
        return QStringLiteral("已有寿险保额：");
    case kPremiums:
        return QStringLiteral("年缴总保费：");
    case kHospital:
        return QStringLiteral("住院医疗的已有保险给付：");
    case kHospitalPremium:
        return QStringLiteral("住院医疗的年缴保费：");
    case kIllness:
        return QStringLiteral("已有重疾保额：");
    case kIllnessPremium:
        return QStringLiteral("重大疾病的年缴保费：");
    default:
        return {};
    }
}

QString planCoverQuestion(const QString& planName, const QString& memberName, const QVector<CoverChange>& changes)
{
    // Both names go into one arg call, which fills the places in a single pass; a "%2" inside the
    // plan name is therefore left as it is.
    QStringList lines{QStringLiteral("用方案“%1”中的保障替换 %2 的以下数字吗？").arg(planName, memberName)};
    for (const CoverChange& c : changes)
        lines << planCoverLabel(c.field) + fieldText(c.from, true) + QStringLiteral(" → ") + fieldText(c.to, true);
    return lines.join(kLineBreak);
}

void prepareRowsFromLatestPlan(AnalysisDb& analysis, Db& client, ProductDb& product, const LoadedPlan& family,
                               const QString& companyFullName)
{
    // The outer optional tells whether the plan was looked up, the inner one whether there was a
    // plan. A family without plans is thus queried once, not again for each new row.
    std::optional<std::optional<PlanCover>> latest;  // read once, when the first row is made
    analysis.prepareRows(family, [&](PersonInputs& inputs) {
        if (!latest) {
            const QVector<PlanChoice> plans = familyPlans(client, family.family.id);
            latest.emplace(plans.isEmpty() ? std::nullopt
                                           : planCover(client, product, family, plans.front().id, companyFullName));
        }
        // Without a plan the new row keeps the values it came with.
        if (*latest)
            inputs = withPlanCover(inputs, (*latest)->of(inputs.id));
    });
}

} // namespace ance
