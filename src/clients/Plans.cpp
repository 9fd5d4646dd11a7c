/*
 * Loads a stored plan into memory, prices it, shows it as grid rows and changes it. LoadContract
 * is the core: it reads the Main and Attachment rows of the plan, puts usable ones into numbered
 * slots and the others into plan.setAside, sorts and prices the slots, and writes changed values
 * back. Adding, editing and deleting work on the database first and then load again, so the slots
 * are rebuilt from the rows instead of being patched. Policy and rider slots count from 1. The
 * work policy and its riders serve both as the edit buffer and as the place where pricing happens,
 * so a load that prices a policy overwrites them.
 */
#include "Plans.h"

#include "app/Company.h"
#include "clients/Premium.h"
#include "clients/Terms.h"
#include "core/Dates.h"
#include "core/Prompter.h"
#include "core/RecordId.h"
#include "core/Rounding.h"
#include "core/Text.h"
#include "product/ProductDb.h"

#include <cmath>
#include <limits>
#include <utility>

namespace ance {

namespace {

const QString kPlanHint = QStringLiteral("（比如“寿险方案”、“快乐天使方案”、“颐养天年方案”等）");

// A name has to be unique within its family only; two families may each have a plan of the same
// name. The query returns no row for a free name, which scalar turns into an invalid value.
bool planNameExists(Db& db, int familyId, const QString& name)
{
    return db.scalar(QStringLiteral("SELECT 1 FROM Project WHERE FID=?1 AND Name=?2 LIMIT 1"), {familyId, name}).isValid();
}

// A premium or a sum of premiums, to the jiao as the client pays it.
QString money(double yuan) { return QString::number(premiumInJiao(yuan), 'f', 1); }

// Why a stored row is set aside instead of used.
const QString kNoSuchProduct = QStringLiteral("当前产品库无此险种");
const QString kMemberMissing = QStringLiteral("被保险人或投保人已不是本家庭成员");
const QString kOptionGone = QStringLiteral("当前产品库无此选项，或选项不适合被保险人");
const QString kTermsClash = QStringLiteral("缴费期长于保障期");
const QString kRelativeMissing = QStringLiteral("所保的家属已不是本家庭成员");
const QString kUnpriceable = QStringLiteral("当前产品库无法计算保费");
const QString kMainSetAside = QStringLiteral("所属主险无法使用");
// The number 15 is part of the text here and in kBeyondRiders, so a change of kMaxPolicies or
// kMaxRiders needs these texts changed too.
const QString kBeyondPolicies = QStringLiteral("超过15张保单的上限");
const QString kBeyondRiders = QStringLiteral("超过15个附加险的上限");

// A policy made with another insurer's book: the same product code may mean another product
// there, so neither it nor its riders are looked up or priced in this book.
QString otherBookReason(const QString& insurer)
{
    return QStringLiteral("按“%1”的产品库制作，不属于当前产品库").arg(insurerShortName(insurer));
}

// The stored columns of a policy as a list, compared by writeBack before and after pricing. Names,
// units and terms taken from the catalogue are left out, so a change in those alone causes no
// write. A NaN base would differ from itself at every load, but such an entry is set aside before
// the comparison.
QVariantList policyRow(const PolicySlot& p)
{
    return {qlonglong(p.recordId), qlonglong(p.holderId), qlonglong(p.insuredId), p.productCode, p.optionTitle,
            p.optionalTitle, double(p.baseValue), double(p.premium), p.extraOption};
}

QVariantList riderRow(const RiderSlot& r)
{
    return {qlonglong(r.recordId), r.productCode, r.optionTitle, r.optionalTitle, double(r.baseValue), double(r.premium),
            r.extraOption};
}

// A stored Main row and its Attachment rows, as read.
struct StoredPolicy {
    // Stays as read during the whole load: the later steps work on copies, while set-aside entries
    // and the write-back comparison refer to this slot.
    PolicySlot slot;
    QVector<RiderSlot> riders;
    QString insurer;  // whose book the policy was made with (Main.Insurer; empty reads as China Life)
};

// A stored base value: empty reads as 0; text that is no number reads as NaN, so that the
// entry is set aside as unpriceable rather than priced from 0.
float storedBase(const QVariant& value)
{
    if (value.isNull())
        return 0;
    bool ok = false;
    const double base = value.toDouble(&ok);
    // A number beyond the range of a float, such as 1e39, ends up infinite here and is caught
    // later by finiteAmounts, like NaN.
    return ok ? float(base) : std::numeric_limits<float>::quiet_NaN();
}

// Step 1 of LoadContract: every stored policy of the plan and every rider of each, in
// stored order. Nothing is left unread, so nothing can be lost by the write-back.
QVector<StoredPolicy> readStoredPlan(Db& db, int planId)
{
    QVector<StoredPolicy> stored;
    // The values below are read by position, so the column list and the indexes must change
    // together. Temp comes before Fee here, while the INSERT and UPDATE statements name Fee first.
    Statement& s = db.query(QStringLiteral("SELECT ID, TBR, BBXR, eName, \"Option\", \"Optional\", BF, Temp, Fee, Insurer FROM Main "
                                           "WHERE PID=?1 ORDER BY rowid"),
                            {planId});
    while (s.next()) {
        PolicySlot p;
        p.recordId = int(s.value(0).toLongLong());
        p.holderId = int(s.value(1).toLongLong());
        p.insuredId = int(s.value(2).toLongLong());
        p.productCode = s.value(3).toString();
        p.optionTitle = s.value(4).toString();
        p.optionalTitle = s.value(5).toString();
        p.baseValue = storedBase(s.value(6));
        p.extraOption = s.value(7).toString();
        p.premium = float(s.value(8).toDouble());
        const QString insurer = s.value(9).toString();
        // Naming the first book here lets takeUsable compare insurers without a special case for
        // rows that carry no insurer.
        stored << StoredPolicy{p, {}, insurer.isEmpty() ? kFirstBookInsurer : insurer};
    }
    s.reset();
    // Riders are read in a second pass, after the policy statement has been read to its end and
    // reset. A policy without riders keeps an empty list.
    for (StoredPolicy& policy : stored) {
        Statement& r = db.query(QStringLiteral("SELECT ID, eName, \"Option\", \"Optional\", BF, Temp, Fee FROM Attachment "
                                               "WHERE MID=?1 ORDER BY rowid"),
                                {policy.slot.recordId});
        while (r.next()) {
            RiderSlot rider;
            rider.recordId = int(r.value(0).toLongLong());
            rider.productCode = r.value(1).toString();
            rider.optionTitle = r.value(2).toString();
            rider.optionalTitle = r.value(3).toString();
            rider.baseValue = storedBase(r.value(4));
            rider.extraOption = r.value(5).toString();
            rider.premium = float(r.value(6).toDouble());
            policy.riders << rider;
        }
        r.reset();
    }
    return stored;
}

// Riders whose extra choice is the id of the spouse or child they cover: all eight are checked,
// since any of them left with the id of a member who is gone would cover nobody (or, by the
// illustration's fallback, the insured) while still being priced.
bool isSpouseOrChildRiderChecked(const QString& code)
{
    static const QStringList codes = {QStringLiteral("YWSP"), QStringLiteral("FPYW"), QStringLiteral("YWPZ"),
                                      QStringLiteral("FPYL"), QStringLiteral("YWSZ"), QStringLiteral("FZYW"),
                                      QStringLiteral("YWZZ"), QStringLiteral("FZYL")};
    return codes.contains(code);
}

// Step 2: catalogue look-up and terms of a stored policy. Returns why it cannot be used, or
// an empty text.
QString checkPolicy(ProductDb& product, LoadedPlan& plan, PolicySlot& p)
{
    const PersonSlot* insured = plan.personById(p.insuredId);
    const PersonSlot* holder = plan.personById(p.holderId);
    // Besides checking, this leaves the plan's current insured and holder at the parties of the
    // policy. A party who is not found leaves the previous one in place.
    if (insured)
        plan.insured = *insured;
    if (holder)
        plan.holder = *holder;
    const std::optional<ProductInfo> mainInfo = product.mainProduct(p.productCode);
    if (!mainInfo)
        return kNoSuchProduct;
    // Name and units are filled in before the members are checked, so that a policy set aside for
    // a missing member still shows its product name and not just the code.
    p.productName = mainInfo->name;
    p.optBaoE = mainInfo->optBaoE;
    p.singleBaoE = mainInfo->singleBaoE;
    if (!insured || !holder)
        return kMemberMissing;
    // Fills in the paying and coverage terms, which the next check, the sort and the pricing rely
    // on.
    if (!deriveMainTerms(product, p, *insured))
        return kOptionGone;
    // Equal terms pass: paying 20 years for 20 years of cover is accepted, paying 20 years for 10
    // years of cover is not.
    if (p.insureYears < p.payYears)
        return kTermsClash;
    return {};
}

// Step 3: the same for a rider of a usable policy (`insuredAge` < 0: its policy is set aside,
// only the catalogue name is looked up).
QString checkRider(ProductDb& product, const LoadedPlan& plan, RiderSlot& r, const PolicySlot& p, int insuredAge,
                   RiderCatalogueCache& cache)
{
    // The name is looked up before the age is tested, so riders of a set-aside policy show their
    // product name too. With a negative age the result is either kNoSuchProduct or kMainSetAside
    // and so never empty, which gives such a rider a reason in every case.
    const std::optional<ProductInfo> info = riderInfo(product, r.productCode, &cache);
    if (!info)
        return kNoSuchProduct;
    r.productName = info->name;
    r.optBaoE = info->optBaoE;
    r.singleBaoE = info->singleBaoE;
    if (insuredAge < 0)
        return kMainSetAside;
    if (!deriveRiderTerms(product, r, insuredAge, &cache))
        return kOptionGone;
    // These two riders run exactly as long as the main policy is paid. This must follow
    // deriveRiderTerms, whose terms it replaces, and needs a policy that has passed checkPolicy. A
    // policy paid for 10 years gives the rider 10 and 10, which also passes the check below.
    // unpricedAmount repeats this rule and must be kept in step.
    if (r.productCode == u"HMNA" || r.productCode == u"HMNB")
        r.payYears = r.insureYears = p.payYears;
    if (r.insureYears < r.payYears)
        return kTermsClash;
    // The extra choice is text holding a member id; text that is no number is looked up as id 0.
    if (isSpouseOrChildRiderChecked(r.productCode) && !plan.personById(r.extraOption.toInt()))
        return kRelativeMissing;
    return {};
}

// A set-aside entry shows the stored row; the catalogue name and unit come from `known`
// when the book knows the product.
SetAsideItem setAsideOf(const PolicySlot& stored, const PolicySlot& known, const QString& reason)
{
    // Values the agent entered come from `stored`, because pricing may have replaced the product
    // code in the slot by kInvalidProduct. The premium is not carried over, since a set-aside
    // entry is not summed.
    SetAsideItem item;
    item.recordId = stored.recordId;
    item.insuredId = stored.insuredId;
    item.holderId = stored.holderId;
    item.productCode = stored.productCode;
    item.productName = known.productName;
    item.optionTitle = stored.optionTitle;
    item.optionalTitle = stored.optionalTitle;
    item.baseValue = stored.baseValue;
    item.singleBaoE = known.singleBaoE;
    item.reason = reason;
    return item;
}

SetAsideItem setAsideOf(const RiderSlot& stored, const RiderSlot& known, int policyRecordId, const QString& reason)
{
    SetAsideItem item;
    item.isRider = true;
    item.recordId = stored.recordId;
    // The only link from a set-aside rider to its policy, whether that policy is usable or set
    // aside itself. The grid and the delete functions find the rider through it.
    item.policyRecordId = policyRecordId;
    item.productCode = stored.productCode;
    item.productName = known.productName;
    item.optionTitle = stored.optionTitle;
    item.optionalTitle = stored.optionalTitle;
    item.baseValue = stored.baseValue;
    item.singleBaoE = known.singleBaoE;
    item.reason = reason;
    return item;
}

// Steps 2 to 4: the usable policies (at most 15, in stored order) and their usable riders (at
// most 15 each) fill the plan; every other stored row is set aside with its reason.
void takeUsable(ProductDb& product, LoadedPlan& plan, const QVector<StoredPolicy>& stored)
{
    plan.policyCount = 0;
    plan.setAside.clear();
    // One cache for the whole load, so that riders of different policies share their catalogue
    // look-ups.
    RiderCatalogueCache cache;
    for (const StoredPolicy& s : stored) {
        if (s.insurer != product.insurer()) {
            const QString reason = otherBookReason(s.insurer);
            // An empty slot is passed as the known one, so the entry has no product name and the
            // grid shows the stored code instead of a name from the wrong book.
            plan.setAside << setAsideOf(s.slot, PolicySlot(), reason);
            for (const RiderSlot& storedRider : s.riders)
                plan.setAside << setAsideOf(storedRider, RiderSlot(), s.slot.recordId, reason);
            continue;
        }
        // A copy, so that filling in names and terms leaves the stored row as it was read.
        PolicySlot p = s.slot;
        QString reason = checkPolicy(product, plan, p);
        // Tested after checkPolicy, so that only usable policies count towards the limit. Of 17
        // stored policies with 2 unusable ones, all 15 others are taken; with 16 usable ones the
        // last in stored order is set aside.
        if (reason.isEmpty() && plan.policyCount == kMaxPolicies)
            reason = kBeyondPolicies;
        if (!reason.isEmpty()) {
            plan.setAside << setAsideOf(s.slot, p, reason);
            for (const RiderSlot& storedRider : s.riders) {
                RiderSlot r = storedRider;
                const QString why = checkRider(product, plan, r, p, -1, cache);
                plan.setAside << setAsideOf(storedRider, r, p.recordId, why);
            }
            continue;
        }
        // Slots start at 1, so the count is raised first and then serves as the index. With the
        // limit tested above, the highest index is kMaxPolicies.
        const int i = ++plan.policyCount;
        p.riderCount = 0;
        // The insured is known to exist here, because checkPolicy returned no reason.
        const int age = plan.personById(p.insuredId)->age;
        for (const RiderSlot& storedRider : s.riders) {
            RiderSlot r = storedRider;
            QString why = checkRider(product, plan, r, p, age, cache);
            // As with policies, a rider that is unusable for another reason takes up no place and
            // keeps its own reason.
            if (why.isEmpty() && p.riderCount == kMaxRiders)
                why = kBeyondRiders;
            if (!why.isEmpty())
                plan.setAside << setAsideOf(storedRider, r, p.recordId, why);
            else
                plan.riders[i][++p.riderCount] = r;
        }
        // Stored only after the rider loop, when p.riderCount holds the number of riders taken.
        plan.policies[i] = p;
    }
}

// Finds the row a slot came from by record id, since sorting and closing gaps change the slot
// numbers. The callers use the result without testing it for null: each slot was copied from
// `stored` in the same load. Pricing must therefore leave the record ids alone.
const StoredPolicy* storedPolicy(const QVector<StoredPolicy>& stored, int recordId)
{
    for (const StoredPolicy& s : stored)
        if (s.slot.recordId == recordId)
            return &s;
    return nullptr;
}

const RiderSlot* storedRider(const StoredPolicy& policy, int recordId)
{
    for (const RiderSlot& r : policy.riders)
        if (r.recordId == recordId)
            return &r;
    return nullptr;
}

// Premiums and sums that arithmetic can hold: a huge base value gives an infinite premium; a
// negative base (or one stored as text) gives no premium at all.
template <typename Slot>
bool finiteAmounts(const Slot& slot)
{
    // The base value can fit a float while the sum assured does not, so that sum is tested as a
    // float too. Zero passes; NaN fails both tests on the base.
    return std::isfinite(slot.baseValue) && slot.baseValue >= 0 && std::isfinite(slot.premium)
           && std::isfinite(float(sumAssured(slot.baseValue, slot.singleBaoE)));
}

// Step 8: entries pricing marked "None" (or priced beyond what arithmetic holds) are set
// aside from their stored rows, keeping the order of the others.
void setAsideUnpriced(LoadedPlan& plan, const QVector<StoredPolicy>& stored)
{
    // Closes the gaps in place. With four policies of which the second has no premium, slot 1
    // stays, 3 moves to 2, 4 moves to 3, and the count becomes 3. Because `kept` never exceeds i,
    // no slot is overwritten before it has been looked at.
    int kept = 0;
    for (int i = 1; i <= plan.policyCount; ++i) {
        const PolicySlot& p = plan.policies[i];
        const StoredPolicy* s = storedPolicy(stored, p.recordId);
        if (p.productCode == kInvalidProduct || !finiteAmounts(p)) {
            plan.setAside << setAsideOf(s->slot, p, kUnpriceable);
            // The riders go along even when they were priced well, since they cannot stand without
            // their policy. Their reason points at the policy, not at themselves.
            for (int k = 1; k <= p.riderCount; ++k)
                plan.setAside << setAsideOf(*storedRider(*s, plan.riders[i][k].recordId), plan.riders[i][k], p.recordId,
                                            kMainSetAside);
            continue;
        }
        ++kept;
        if (kept != i) {
            plan.policies[kept] = plan.policies[i];
            plan.riders[kept] = plan.riders[i];
        }
    }
    plan.policyCount = kept;
    // A second pass over the policies that remain, now at their final numbers. A rider that fails
    // here is set aside alone and its policy stays. The gaps close in the same way as above, so
    // the waivers keep their place behind the others.
    for (int i = 1; i <= plan.policyCount; ++i) {
        PolicySlot& p = plan.policies[i];
        const StoredPolicy* s = storedPolicy(stored, p.recordId);
        int riders = 0;
        for (int k = 1; k <= p.riderCount; ++k) {
            const RiderSlot& r = plan.riders[i][k];
            if (r.productCode == kInvalidProduct || !finiteAmounts(r)) {
                plan.setAside << setAsideOf(*storedRider(*s, r.recordId), r, p.recordId, kUnpriceable);
                continue;
            }
            ++riders;
            if (riders != k)
                plan.riders[i][riders] = plan.riders[i][k];
        }
        p.riderCount = riders;
    }
}

// Step 5: longest coverage first, by the exchange sort the agent knows (equal terms are
// never exchanged, yet their stored order is not kept).
void sortPolicies(LoadedPlan& plan)
{
    // Policies with terms 10 (A), 10 (B) and 20 (C) end as C, B, A, because A changes places with
    // C across B. A stable sort would give C, A, B and so show the agent another order.
    const int n = plan.policyCount;
    for (int i = 1; i < n; ++i)
        for (int j = i; j <= n; ++j)
            if (plan.policies[i].insureYears < plan.policies[j].insureYears) {
                std::swap(plan.policies[i], plan.policies[j]);
                // Riders sit in a separate array under the number of their policy, so both must be
                // swapped together or the riders would end up with another policy.
                std::swap(plan.riders[i], plan.riders[j]);
            }
}

// Step 6: waiver riders go last.
void moveWaiversLast(LoadedPlan& plan)
{
    for (int i = 1; i <= plan.policyCount; ++i) {
        const int n = plan.policies[i].riderCount;
        for (int k = 1; k <= n; ++k)
            if (isWaiverRider(plan.riders[i][k].productCode))
                std::swap(plan.riders[i][k], plan.riders[i][n]);
    }
}

// Step 7: price each policy through the work records.
void pricePolicies(ProductDb& product, LoadedPlan& plan)
{
    // CalcFee works on the work policy and work riders, so each policy is copied in and the result
    // copied back out. Afterwards the work records hold the last policy priced, and an edit not
    // yet stored is lost.
    for (int i = 1; i <= plan.policyCount; ++i) {
        plan.workPolicy = plan.policies[i];
        plan.workRiders = plan.riders[i];
        CalcFee(plan, product);
        plan.policies[i] = plan.workPolicy;
        plan.riders[i] = plan.workRiders;
    }
}

// The caller must have given the policy its record id. The premium may still be out of date, as
// the next load prices the policy and writeBack corrects the row.
void insertPolicyRow(Db& db, int planId, const PolicySlot& p, const QString& insurer)
{
    db.exec(QStringLiteral("INSERT INTO Main (ID, PID, TBR, BBXR, eName, \"Option\", \"Optional\", BF, Fee, Temp, Insurer) "
                           "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)"),
            {p.recordId, planId, p.holderId, p.insuredId, p.productCode, p.optionTitle, p.optionalTitle,
             double(p.baseValue), double(p.premium), p.extraOption, insurer});
}

void insertRiderRow(Db& db, int policyId, const RiderSlot& r)
{
    db.exec(QStringLiteral("INSERT INTO Attachment (ID, MID, eName, \"Option\", \"Optional\", BF, Fee, Temp) "
                           "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"),
            {r.recordId, policyId, r.productCode, r.optionTitle, r.optionalTitle, double(r.baseValue),
             double(r.premium), r.extraOption});
}

// Step 9: every used policy and rider row whose values changed (the premium, or a value
// pricing sets) is updated in place, in one transaction. Rows are never deleted or moved:
// set-aside rows stay exactly as stored (a book that does not know a product, or a wrong
// date, must not cost the agent a stored policy), and since the plan order is derived from
// the stored order at every load, it needs no rewriting. Nothing changed, nothing is written.
void writeBack(Db& db, const LoadedPlan& plan, const QVector<StoredPolicy>& stored)
{
    // Pointers into the plan's slots, valid because the plan is not changed until the updates are
    // done.
    QVector<const PolicySlot*> policies;
    QVector<const RiderSlot*> riders;
    for (int i = 1; i <= plan.policyCount; ++i) {
        const PolicySlot& p = plan.policies[i];
        const StoredPolicy* s = storedPolicy(stored, p.recordId);
        if (policyRow(s->slot) != policyRow(p))
            policies << &p;
        for (int k = 1; k <= p.riderCount; ++k)
            if (riderRow(*storedRider(*s, plan.riders[i][k].recordId)) != riderRow(plan.riders[i][k]))
                riders << &plan.riders[i][k];
    }
    // Leaves before a transaction is opened, so loading a plan whose premiums are up to date
    // writes no policy or rider row.
    if (policies.isEmpty() && riders.isEmpty())
        return;
    WriteScope scope(db);
    // Insurer is not among the updated columns: a policy that gets this far already belongs to the
    // book in use.
    for (const PolicySlot* p : policies)
        db.exec(QStringLiteral("UPDATE Main SET TBR=?2, BBXR=?3, eName=?4, \"Option\"=?5, \"Optional\"=?6, BF=?7, Fee=?8, "
                               "Temp=?9 WHERE ID=?1"),
                {p->recordId, p->holderId, p->insuredId, p->productCode, p->optionTitle, p->optionalTitle,
                 double(p->baseValue), double(p->premium), p->extraOption});
    for (const RiderSlot* r : riders)
        db.exec(QStringLiteral("UPDATE Attachment SET eName=?2, \"Option\"=?3, \"Optional\"=?4, BF=?5, Fee=?6, Temp=?7 "
                               "WHERE ID=?1"),
                {r->recordId, r->productCode, r->optionTitle, r->optionalTitle, double(r->baseValue), double(r->premium),
                 r->extraOption});
    scope.commit();
}

// The variant an agent chose for a product sold as A款 or B款 (a different benefit, same options).
QString chosenVariant(const QString& extraOption)
{
    // Other extra choices give an empty text. For spouse and child riders the extra choice is a
    // member id, which would mean nothing to the reader of the list.
    return extraOption == u"A款" || extraOption == u"B款" ? extraOption : QString();
}

template <typename Slot>
QString optionTextOf(const Slot& slot)
{
    return slot.productName + slot.optionTitle + slot.optionalTitle + chosenVariant(slot.extraOption)
           + baseValueText(slot.baseValue, slot.singleBaoE);
}

} // namespace

// Checks neither the length of the name nor whether it is taken; NewProject does both before
// calling this.
int addProjectRow(Db& db, int familyId, const QString& name)
{
    const int id = int(NewRecordId(db, QStringLiteral("Project")));
    db.exec(QStringLiteral("INSERT INTO Project (ID, FID, Name, Date) VALUES (?1, ?2, ?3, ?4)"),
            {id, familyId, name, storedDate(programToday())});
    return id;
}

int NewProject(Prompter& prompter, ClientSession& session)
{
    const int familyId = session.plan.family.id;
    // With no family open the function ends without a message; 0 means that no plan was made, as
    // it does after a cancelled prompt.
    if (familyId == 0)
        return 0;
    const QString proposal = QStringLiteral("新方案 ") + formatDateCn(programToday());
    QString prompt = QStringLiteral("请输入新方案的名称：") + kLineBreak + kPlanHint + kLineBreak + kLineBreak;
    QString name;
    // Asks until the name is accepted or the answer is empty, which cancels. Each refusal puts its
    // reason into the next prompt, while the proposal stays the same. A second plan on the same
    // day under the proposed name is thus refused and asked for again.
    for (;;) {
        name = prompter.askText(prompt, {}, proposal);
        if (name.isEmpty())
            return 0;
        // Counts whole characters: a rare Chinese character outside the basic plane counts as 1
        // here, where QString::size() would give 2.
        if (name.toUcs4().size() > kMaxRecordName)
            prompt = kNameTooLong + kPlanHint + kLineBreak + kLineBreak;
        else if (!planNameExists(session.db, familyId, name))
            break;
        else
            prompt = QStringLiteral("该方案名称已经存在了，请重新输入！") + kPlanHint + kLineBreak + kLineBreak;
    }
    const int id = addProjectRow(session.db, familyId, name);
    OpenPlan(session, id);
    return id;
}

bool OpenPlan(ClientSession& session, int planId)
{
    LoadedPlan& plan = session.plan;
    // Only a plan of the open family: its policies name that family's members.
    Statement& s = session.db.query(QStringLiteral("SELECT ID, Name FROM Project WHERE ID=?1 AND FID=?2"),
                                    {planId, plan.family.id});
    // Returns before anything in the plan is changed, so a failed attempt leaves the plan that was
    // open as it is. The statement is reset on this path as well as on the successful one.
    if (plan.family.id == 0 || !s.next()) {
        s.reset();
        return false;
    }
    plan.plan.id = int(s.value(0).toLongLong());
    plan.plan.name = s.value(1).toString();
    plan.plan.date = programToday();
    s.reset();
    // Opening counts as use, so it updates the stored date. The delete functions reload through
    // OpenPlan and update it too; storeWorkPolicy calls LoadContract directly and does not.
    session.db.exec(QStringLiteral("UPDATE Project SET Date=?1 WHERE ID=?2"), {storedStamp(), planId});
    LoadContract(session);
    return true;
}

// Only the plan is closed: the family, its members and the work records stay. The old policy slots
// are not cleared, but with a count of 0 nothing here reads them.
void CloseProject(LoadedPlan& plan)
{
    plan.plan = RecordHeader();
    plan.policyCount = 0;
    plan.editPolicy = 0;
    plan.setAside.clear();
}

// Reloads the plan whose id is in plan.plan.id. The order of the steps matters: sorting needs the
// terms found by takeUsable, unpriced entries are known only after pricing, and they must be taken
// out before writeBack, or kInvalidProduct would replace the stored product code.
void LoadContract(ClientSession& session)
{
    LoadedPlan& plan = session.plan;
    const QVector<StoredPolicy> stored = readStoredPlan(session.db, plan.plan.id);
    takeUsable(session.product, plan, stored);
    sortPolicies(plan);
    moveWaiversLast(plan);
    pricePolicies(session.product, plan);
    setAsideUnpriced(plan, stored);
    writeBack(session.db, plan, stored);
    // The rows are not used here, but building them sets the plan's current insured and holder to
    // the parties of the last policy in sorted order. Without it they would be those of the last
    // stored policy for which they were found.
    planGridRows(plan);
}

// Riders are selected by their policy id, so set-aside riders go too, not only those in the slots.
// The slots still hold the policy afterwards; the caller has to reload.
void DeleteContract(Db& db, int policyId)
{
    WriteScope scope(db);
    db.exec(QStringLiteral("DELETE FROM Attachment WHERE MID=?1"), {policyId});
    db.exec(QStringLiteral("DELETE FROM Main WHERE ID=?1"), {policyId});
    scope.commit();
}

void DeleteRider(Db& db, int riderId)
{
    db.exec(QStringLiteral("DELETE FROM Attachment WHERE ID=?1"), {riderId});
}

void DeleteProject(Db& db, int planId)
{
    WriteScope scope(db);
    QVector<int> policies;
    // The ids are collected and the statement reset before the first delete, so no rows are
    // removed from Main while it is being read.
    Statement& s = db.query(QStringLiteral("SELECT ID FROM Main WHERE PID=?1 ORDER BY rowid"), {planId});
    while (s.next())
        policies << int(s.value(0).toLongLong());
    s.reset();
    // DeleteContract opens a scope of its own inside the one above, so WriteScope has to allow
    // nesting. The outer scope is there to make the plan and all its policies go together.
    for (int policyId : policies)
        DeleteContract(db, policyId);
    db.exec(QStringLiteral("DELETE FROM Project WHERE ID=?1"), {planId});
    scope.commit();
}

QString planHeading(const LoadedPlan& plan)
{
    return plan.plan.id != 0 ? plan.plan.name : QStringLiteral("请新建或者打开一个方案。");
}

QString optionText(const PolicySlot& policy) { return optionTextOf(policy); }
QString optionText(const RiderSlot& rider) { return optionTextOf(rider); }

namespace {

// `policy` is the number of the usable policy a rider belongs to, or 0 for a set-aside policy and
// its riders; editing and deleting tell the two cases apart by it. `index` points into
// plan.setAside, so rows built before a reload must not be used after it.
PlanGridRow setAsideRow(const LoadedPlan& plan, int index, int policy)
{
    const SetAsideItem& item = plan.setAside[index];
    PlanGridRow row;
    row.kind = item.isRider ? PlanGridRow::Kind::Rider : PlanGridRow::Kind::Policy;
    row.policy = policy;
    row.setAside = index;
    if (!item.isRider) {
        if (const PersonSlot* insured = plan.personById(item.insuredId))
            row.insured = insured->name;
        if (const PersonSlot* holder = plan.personById(item.holderId))
            row.holder = holder->name;
    }
    row.product = item.productName.isEmpty() ? item.productCode : item.productName;
    // For a product the book does not know there is no unit, so the base value is left out and
    // only the stored option titles are shown.
    const QString options = item.productName.isEmpty()
                                ? item.optionTitle + item.optionalTitle
                                : item.productName + item.optionTitle + item.optionalTitle
                                      + baseValueText(item.baseValue, item.singleBaoE);
    // The reason follows the options in brackets, or stands alone when there are no options.
    row.option = options.isEmpty() ? item.reason : options + QStringLiteral("（") + item.reason + QStringLiteral("）");
    return row;
}

} // namespace

QVector<PlanGridRow> planGridRows(LoadedPlan& plan)
{
    QVector<PlanGridRow> rows;
    double total = 0;
    for (int i = 1; i <= plan.policyCount; ++i) {
        const PolicySlot& p = plan.policies[i];
        // Like checkPolicy, this changes the plan's current insured and holder, which is why the
        // plan is not const here.
        if (const PersonSlot* insured = plan.personById(p.insuredId))
            plan.insured = *insured;
        if (const PersonSlot* holder = plan.personById(p.holderId))
            plan.holder = *holder;
        PlanGridRow row;
        row.kind = PlanGridRow::Kind::Policy;
        row.policy = i;
        row.insured = plan.insured.name;
        row.holder = plan.holder.name;
        row.product = p.productName;
        row.option = optionText(p);
        row.premiumYuan = premiumInJiao(p.premium);
        row.premium = money(p.premium);
        rows << row;
        // Sums of the premiums as shown, so that the parts add up to the subtotal and total.
        double subtotal = row.premiumYuan;
        for (int k = 1; k <= p.riderCount; ++k) {
            const RiderSlot& r = plan.riders[i][k];
            PlanGridRow riderRow;
            riderRow.kind = PlanGridRow::Kind::Rider;
            riderRow.policy = i;
            riderRow.product = r.productName;
            riderRow.option = optionText(r);
            riderRow.premiumYuan = premiumInJiao(r.premium);
            riderRow.premium = money(r.premium);
            rows << riderRow;
            // Rounded again after each addition, because amounts such as 0.1 and 0.2 have no exact
            // binary form and the remainders would add up over many riders.
            subtotal = premiumInJiao(subtotal + riderRow.premiumYuan);
        }
        // Stored riders of this policy the book cannot use, greyed and not summed.
        for (int n = 0; n < plan.setAside.size(); ++n)
            if (plan.setAside[n].isRider && plan.setAside[n].policyRecordId == p.recordId)
                rows << setAsideRow(plan, n, i);
        PlanGridRow sub;
        sub.kind = PlanGridRow::Kind::Subtotal;
        sub.policy = i;
        sub.option = QStringLiteral("小计：");
        sub.premium = money(subtotal);
        sub.premiumYuan = subtotal;
        rows << sub;
        total = premiumInJiao(total + subtotal);
    }
    // Stored policies the book cannot use, each with its riders, greyed after the others.
    for (int n = 0; n < plan.setAside.size(); ++n) {
        // Riders are skipped in the outer loop: those of a usable policy were listed above its
        // subtotal, and those of a set-aside policy follow it in the inner loop.
        if (plan.setAside[n].isRider)
            continue;
        rows << setAsideRow(plan, n, 0);
        for (int k = 0; k < plan.setAside.size(); ++k)
            if (plan.setAside[k].isRider && plan.setAside[k].policyRecordId == plan.setAside[n].recordId)
                rows << setAsideRow(plan, k, 0);
    }
    // Added even when the plan has no policies, so the list ends in a total of 0.0.
    PlanGridRow last;
    last.kind = PlanGridRow::Kind::Total;
    last.option = QStringLiteral("合计：");
    last.premium = money(total);
    last.premiumYuan = total;
    rows << last;
    return rows;
}

QString setAsideNotice(const LoadedPlan& plan)
{
    int policies = 0;
    int riders = 0;
    // The conditional yields one of the two counters itself, and that one is raised.
    for (const SetAsideItem& item : plan.setAside)
        ++(item.isRider ? riders : policies);
    if (policies + riders == 0)
        return {};
    QStringList parts;
    if (policies > 0)
        parts << QStringLiteral("%1张保单").arg(policies);
    if (riders > 0)
        parts << QStringLiteral("%1个附加险").arg(riders);
    // Both texts are passed in one call to arg, so a plan name that contains “%2” is not taken for
    // a placeholder. Two policies and one rider read “2张保单、1个附加险”.
    return QStringLiteral("方案“%1”中有%2在当前产品库中无法使用（方案列表中以灰色列出），未列入演示和方案书；"
                          "它们仍保存在方案中。")
        .arg(plan.plan.name, parts.join(QStringLiteral("、")));
}

int beginAddPolicy(Prompter& prompter, LoadedPlan& plan)
{
    if (plan.plan.id == 0) {
        prompter.showMessage(QStringLiteral("请先打开或者新建一个方案。"), kStyleWarning);
        return 0;
    }
    if (plan.policyCount >= kMaxPolicies) {
        prompter.showMessage(QStringLiteral("已经有15张保单了，达到了系统的最大值。"), kStyleWarning);
        return 0;
    }
    // The number after the last policy marks a new one. No slot is filled yet; storeWorkPolicy
    // sees a number above policyCount and inserts instead of updating.
    plan.editPolicy = plan.policyCount + 1;
    return plan.editPolicy;
}

int policyAtGridRow(const QVector<PlanGridRow>& rows, int row)
{
    if (row < 0 || row >= rows.size() || rows[row].kind == PlanGridRow::Kind::Total || rows[row].policy == 0)
        return 0;
    // Counts the usable policy rows down to the chosen one, so rider and subtotal rows lead to the
    // policy above them. With rows policy, rider, subtotal, policy, subtotal, total, row 1 gives
    // 1, row 4 gives 2 and the total row gives 0.
    int count = 0;
    for (int k = 0; k <= row; ++k)
        if (rows[k].kind == PlanGridRow::Kind::Policy && !rows[k].isSetAside() && !rows[k].holder.isEmpty())
            ++count;
    return count;
}

int beginEditPolicy(Prompter& prompter, LoadedPlan& plan, const QVector<PlanGridRow>& rows, int row)
{
    // Only rows of a set-aside policy are refused. A set-aside rider under a usable policy carries
    // that policy's number and opens it for editing.
    if (row >= 0 && row < rows.size() && rows[row].isSetAside() && rows[row].policy == 0) {
        prompter.showMessage(QStringLiteral("该保单在当前产品库中无法使用（") + plan.setAside.value(rows[row].setAside).reason
                                 + QStringLiteral("），不能修改，只能删除。"),
                             kStyleWarning);
        return 0;
    }
    const int policy = policyAtGridRow(rows, row);
    if (policy < 1 || policy > plan.policyCount) {
        prompter.showMessage(QStringLiteral("请先在左边的列表选中要修改资料的保单。"), kStyleWarning);
        return 0;
    }
    plan.editPolicy = policy;
    return policy;
}

namespace {

QString setAsideName(const SetAsideItem& item)
{
    return item.productName.isEmpty() ? item.productCode : item.productName;
}

// 删除保单 on a greyed row: a set-aside policy goes with all its riders, a set-aside rider
// of a usable policy goes alone.
bool deleteSetAsideAtRow(Prompter& prompter, ClientSession& session, const PlanGridRow& row)
{
    LoadedPlan& plan = session.plan;
    // Copied, because the reload at the end refills plan.setAside. For an index out of range,
    // value gives an empty item instead of failing.
    const SetAsideItem item = plan.setAside.value(row.setAside);
    QString question;
    if (item.isRider && row.policy != 0) {
        question = QStringLiteral("确定要删除如下附加险吗？") + kLineBreak + QStringLiteral("\t\t") + setAsideName(item)
                   + kLineBreak;
    } else {
        // A rider row under a set-aside policy stands for the whole policy, so the question names
        // the policy with all its riders.
        const int policyId = item.isRider ? item.policyRecordId : item.recordId;
        question = QStringLiteral("确定要删除如下保单吗？") + kLineBreak;
        for (const SetAsideItem& other : plan.setAside) {
            if (!other.isRider && other.recordId == policyId)
                question += u'\t' + setAsideName(other) + kLineBreak;
        }
        for (const SetAsideItem& other : plan.setAside)
            if (other.isRider && other.policyRecordId == policyId)
                question += QStringLiteral("\t\t") + setAsideName(other) + kLineBreak;
    }
    question += kLineBreak + kDeleteWarning;
    if (prompter.showMessage(question, kStyleYesNo) != kYes)
        return false;
    // Must be the same test as the one that chose the question, so that what is deleted is what
    // the agent agreed to.
    if (item.isRider && row.policy != 0)
        DeleteRider(session.db, item.recordId);
    else
        DeleteContract(session.db, item.isRider ? item.policyRecordId : item.recordId);
    OpenPlan(session, plan.plan.id);
    return true;
}

} // namespace

bool deletePolicyAtRow(Prompter& prompter, ClientSession& session, const QVector<PlanGridRow>& rows, int row)
{
    LoadedPlan& plan = session.plan;
    if (row >= 0 && row < rows.size() && rows[row].isSetAside() && rows[row].setAside < plan.setAside.size())
        return deleteSetAsideAtRow(prompter, session, rows[row]);
    const int policy = policyAtGridRow(rows, row);
    if (policy < 1 || policy > plan.policyCount) {
        prompter.showMessage(QStringLiteral("请先在左边的列表选中要删除的保单。"), kStyleWarning);
        return false;
    }
    // Refers to the slot itself, so it may be used only until OpenPlan refills the slots.
    const PolicySlot& p = plan.policies[policy];
    QString question = QStringLiteral("确定要删除如下保单吗？") + kLineBreak + u'\t' + p.productName + kLineBreak;
    for (int k = 1; k <= p.riderCount; ++k)
        question += QStringLiteral("\t\t") + plan.riders[policy][k].productName + kLineBreak;
    // DeleteContract removes the set-aside riders of this policy as well, so they are named in the
    // question.
    for (const SetAsideItem& item : plan.setAside)
        if (item.isRider && item.policyRecordId == p.recordId)
            question += QStringLiteral("\t\t") + setAsideName(item) + kLineBreak;
    question += kLineBreak + kDeleteWarning;
    if (prompter.showMessage(question, kStyleYesNo) != kYes)
        return false;
    DeleteContract(session.db, p.recordId);
    OpenPlan(session, plan.plan.id);
    return true;
}

// Editing works on a copy, so the plan keeps its values until storeWorkPolicy saves them. The copy
// carries the record id that the update needs. A number outside the loaded policies starts an
// empty policy.
void startWorkPolicy(LoadedPlan& plan, int editPolicy)
{
    plan.editPolicy = editPolicy;
    if (editPolicy >= 1 && editPolicy <= plan.policyCount) {
        plan.workPolicy = plan.policies[editPolicy];
        plan.workRiders = plan.riders[editPolicy];
    } else {
        plan.workPolicy = PolicySlot();
        plan.workRiders = {};
    }
}

namespace {

// The name of the first item of the work policy whose premium or sum assured is not a finite
// number once priced (a huge base value), or an empty text.
QString unpricedAmount(ClientSession& session)
{
    const auto nameOf = [](const auto& slot) { return slot.productName.isEmpty() ? slot.productCode : slot.productName; };
    // Priced as the load will price it: catalogue unit, terms and links first.
    LoadedPlan priced = session.plan;
    // Refers to the copy of the plan, so the trial pricing leaves the agent's entries and the
    // session's work records as they are.
    PolicySlot& p = priced.workPolicy;
    const int riders = qBound(0, p.riderCount, kMaxRiders);
    if (const std::optional<ProductInfo> info = session.product.mainProduct(p.productCode)) {
        p.productName = info->name;
        p.singleBaoE = info->singleBaoE;
    }
    for (int k = 1; k <= riders; ++k) {
        RiderSlot& r = priced.workRiders[k];
        if (const std::optional<ProductInfo> info = riderInfo(session.product, r.productCode)) {
            r.productName = info->name;
            r.singleBaoE = info->singleBaoE;
        }
    }
    // An infinite or NaN base is reported before the terms are derived, since a failure there
    // would end the check with an empty text.
    if (!std::isfinite(p.baseValue))
        return nameOf(p);
    for (int k = 1; k <= riders; ++k)
        if (!std::isfinite(priced.workRiders[k].baseValue))
            return nameOf(priced.workRiders[k]);
    const PersonSlot* insured = priced.personById(p.insuredId);
    // An empty result means only that no amount is too large. Missing members or options that do
    // not fit are left to the load, which sets the policy aside with its own reason.
    if (!insured || !deriveMainTerms(session.product, p, *insured))
        return {};
    for (int k = 1; k <= riders; ++k) {
        RiderSlot& r = priced.workRiders[k];
        deriveRiderTerms(session.product, r, insured->age);
        if (r.productCode == u"HMNA" || r.productCode == u"HMNB")
            r.payYears = r.insureYears = p.payYears;
    }
    CalcFee(priced, session.product);
    // An item marked kInvalidProduct has no premium for another reason than its size, so it does
    // not stop the saving here; the load sets it aside as unpriceable.
    if (p.productCode != kInvalidProduct && !finiteAmounts(p))
        return nameOf(p);
    for (int k = 1; k <= riders; ++k)
        if (priced.workRiders[k].productCode != kInvalidProduct && !finiteAmounts(priced.workRiders[k]))
            return nameOf(priced.workRiders[k]);
    return {};
}

} // namespace

int storeWorkPolicy(Prompter& prompter, ClientSession& session)
{
    LoadedPlan& plan = session.plan;
    PolicySlot& p = plan.workPolicy;
    if (plan.plan.id == 0) {
        prompter.showMessage(QStringLiteral("请先打开或者新建一个方案。"), kStyleWarning);
        return 0;
    }
    if (p.insuredId == 0 || p.holderId == 0) {
        prompter.showMessage(kChooseParties, kStyleWarning);
        return 0;
    }
    if (p.productCode.isEmpty() || p.productCode == kInvalidProduct) {
        prompter.showMessage(QStringLiteral("请选择险种，主险不能为空。"), kStyleWarning);
        return 0;
    }
    // Any number that matches no loaded policy means a new one, so 0 adds just as policyCount + 1
    // does.
    const bool adding = plan.editPolicy < 1 || plan.editPolicy > plan.policyCount;
    if (adding && plan.policyCount >= kMaxPolicies) {
        prompter.showMessage(QStringLiteral("已经有15张保单了，达到了系统的最大值。"), kStyleWarning);
        return 0;
    }
    // Limits the count before the rider loops below use it as an index bound.
    p.riderCount = qBound(0, p.riderCount, kMaxRiders);
    // Done before the transaction, so a refused policy has written nothing and the agent can
    // correct the entry.
    if (const QString item = unpricedAmount(session); !item.isEmpty()) {
        prompter.showMessage(QStringLiteral("“") + item + QStringLiteral("”的基本保额过大，保费或保险金额超出了可以计算的范围，请核对。"),
                             kStyleWarning);
        return 0;
    }
    // The riders this policy had when it was loaded; set-aside riders stay as they are.
    QVector<int> loadedRiders;
    // Taken from the loaded slots, not from the work riders, which the agent may have changed.
    // Set-aside riders are not in the slots and so keep their rows.
    if (!adding)
        for (int k = 1; k <= plan.policies[plan.editPolicy].riderCount; ++k)
            loadedRiders << plan.riders[plan.editPolicy][k].recordId;
    WriteScope scope(session.db);
    // One scope covers the policy row and the exchange of its riders, so they are committed
    // together.
    if (adding) {
        // The new id goes into the work policy, because both the row and its riders' MID are
        // written from there.
        p.recordId = int(NewRecordId(session.db, QStringLiteral("Main")));
        insertPolicyRow(session.db, plan.plan.id, p, session.product.insurer());
    } else {
        // Unlike writeBack, this also sets the insurer: the policy now holds choices made in the
        // book in use.
        session.db.exec(QStringLiteral("UPDATE Main SET TBR=?2, BBXR=?3, eName=?4, \"Option\"=?5, \"Optional\"=?6, BF=?7, "
                                       "Fee=?8, Temp=?9, Insurer=?10 WHERE ID=?1"),
                        {p.recordId, p.holderId, p.insuredId, p.productCode, p.optionTitle, p.optionalTitle,
                         double(p.baseValue), double(p.premium), p.extraOption, session.product.insurer()});
    }
    // Riders are replaced rather than matched one by one: a policy loaded with three riders and
    // saved with two loses three rows and gains two. Saved riders therefore get new record ids at
    // every save, and ids kept from before no longer find them.
    for (int riderId : loadedRiders)
        DeleteRider(session.db, riderId);
    for (int k = 1; k <= p.riderCount; ++k) {
        RiderSlot& r = plan.workRiders[k];
        r.recordId = int(NewRecordId(session.db, QStringLiteral("Attachment")));
        insertRiderRow(session.db, p.recordId, r);
    }
    // Kept aside because `p` refers to the work policy, which the load below overwrites with the
    // last policy it prices.
    const int recordId = p.recordId;
    scope.commit();
    // Committed first, so the load reads the stored rows and can write the new premiums in a
    // transaction of its own. Sorting may move the policy to another number, or the load may set
    // it aside, so the caller gets its record id and not its position.
    LoadContract(session);
    return recordId;
}

} // namespace ance
