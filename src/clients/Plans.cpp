#include "Plans.h"

#include "clients/Premium.h"
#include "clients/Terms.h"
#include "core/Dates.h"
#include "core/Prompter.h"
#include "core/RecordId.h"
#include "core/Text.h"
#include "engine/ProductDb.h"

#include <utility>

namespace ance {

namespace {

const QString kPlanHint = QStringLiteral("（比如“寿险方案”、“快乐天使方案”、“颐养天年方案”等）");

bool planNameExists(Db& db, int familyId, const QString& name)
{
    return db.scalar(QStringLiteral("SELECT 1 FROM Project WHERE FID=?1 AND Name=?2 LIMIT 1"), {familyId, name}).isValid();
}

QString money(double yuan) { return QString::number(yuan, 'f', 1); }

// The plan's rows as stored, or as they would be written, for a skip of a write-back that
// would change nothing.
struct StoredRows {
    QVector<QVariantList> rows;
    bool beyondLimits = false;  // rows past the 15th policy or rider exist
};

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

StoredRows rowsOf(const LoadedPlan& plan)
{
    StoredRows stored;
    for (int i = 1; i <= plan.policyCount; ++i) {
        stored.rows << policyRow(plan.policies[i]);
        for (int k = 1; k <= plan.policies[i].riderCount; ++k)
            stored.rows << riderRow(plan.riders[i][k]);
    }
    return stored;
}

// Step 1 of LoadContract: the stored policies (at most 15) and their riders (at most 15 each).
StoredRows readPolicies(Db& db, LoadedPlan& plan)
{
    StoredRows stored;
    plan.policyCount = 0;
    Statement& s = db.query(QStringLiteral("SELECT ID, TBR, BBXR, eName, \"Option\", \"Optional\", BF, Temp, Fee FROM Main "
                                           "WHERE PID=?1 ORDER BY rowid"),
                            {plan.plan.id});
    while (s.next()) {
        if (plan.policyCount == kMaxPolicies) {
            stored.beyondLimits = true;
            break;
        }
        PolicySlot& p = plan.policies[++plan.policyCount];
        p = PolicySlot();
        p.recordId = int(s.value(0).toLongLong());
        p.holderId = int(s.value(1).toLongLong());
        p.insuredId = int(s.value(2).toLongLong());
        p.productCode = s.value(3).toString();
        p.optionTitle = s.value(4).toString();
        p.optionalTitle = s.value(5).toString();
        p.baseValue = float(s.value(6).toDouble());
        p.extraOption = s.value(7).toString();
        p.premium = float(s.value(8).toDouble());
    }
    s.reset();
    for (int i = 1; i <= plan.policyCount; ++i) {
        PolicySlot& p = plan.policies[i];
        Statement& r = db.query(QStringLiteral("SELECT ID, eName, \"Option\", \"Optional\", BF, Temp, Fee FROM Attachment "
                                               "WHERE MID=?1 ORDER BY rowid"),
                                {p.recordId});
        while (r.next()) {
            if (p.riderCount == kMaxRiders) {
                stored.beyondLimits = true;
                break;
            }
            RiderSlot& rider = plan.riders[i][++p.riderCount];
            rider = RiderSlot();
            rider.recordId = int(r.value(0).toLongLong());
            rider.productCode = r.value(1).toString();
            rider.optionTitle = r.value(2).toString();
            rider.optionalTitle = r.value(3).toString();
            rider.baseValue = float(r.value(4).toDouble());
            rider.extraOption = r.value(5).toString();
            rider.premium = float(r.value(6).toDouble());
        }
        r.reset();
    }
    stored.rows = rowsOf(plan).rows;
    return stored;
}

bool isSpouseOrChildRiderChecked(const QString& code) { return code == u"YWSP" || code == u"YWSZ"; }

// Steps 2 and 3: catalogue look-ups and terms; invalid items get "None".
void validatePolicy(ProductDb& product, LoadedPlan& plan, int i, RiderCatalogueCache& cache)
{
    PolicySlot& p = plan.policies[i];
    const PersonSlot* insured = plan.personById(p.insuredId);
    const PersonSlot* holder = plan.personById(p.holderId);
    if (insured)
        plan.insured = *insured;
    if (holder)
        plan.holder = *holder;
    const std::optional<ProductInfo> mainInfo = product.mainProduct(p.productCode);
    if (!insured || !holder || !mainInfo) {
        p.productCode = kInvalidProduct;
        return;
    }
    p.productName = mainInfo->name;
    p.optBaoE = mainInfo->optBaoE;
    p.singleBaoE = mainInfo->singleBaoE;
    if (!deriveMainTerms(product, p, *insured) || p.insureYears < p.payYears) {
        p.productCode = kInvalidProduct;
        return;
    }
    for (int k = 1; k <= p.riderCount; ++k) {
        RiderSlot& r = plan.riders[i][k];
        const std::optional<ProductInfo> info = riderInfo(product, r.productCode, &cache);
        if (!info) {
            r.productCode = kInvalidProduct;
            continue;
        }
        r.productName = info->name;
        r.optBaoE = info->optBaoE;
        r.singleBaoE = info->singleBaoE;
        if (!deriveRiderTerms(product, r, insured->age, &cache)) {
            r.productCode = kInvalidProduct;
            continue;
        }
        if (r.productCode == u"HMNA" || r.productCode == u"HMNB")
            r.payYears = r.insureYears = p.payYears;
        if (r.insureYears < r.payYears)
            r.productCode = kInvalidProduct;
        else if (isSpouseOrChildRiderChecked(r.productCode) && !plan.personById(r.extraOption.toInt()))
            r.productCode = kInvalidProduct;
    }
}

// Steps 4 and 8: remove invalid policies, then invalid riders, keeping the order.
void dropInvalid(LoadedPlan& plan)
{
    int kept = 0;
    for (int i = 1; i <= plan.policyCount; ++i) {
        if (plan.policies[i].productCode == kInvalidProduct)
            continue;
        ++kept;
        if (kept != i) {
            plan.policies[kept] = plan.policies[i];
            plan.riders[kept] = plan.riders[i];
        }
    }
    plan.policyCount = kept;
    for (int i = 1; i <= plan.policyCount; ++i) {
        PolicySlot& p = plan.policies[i];
        int riders = 0;
        for (int k = 1; k <= p.riderCount; ++k) {
            if (plan.riders[i][k].productCode == kInvalidProduct)
                continue;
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
    const int n = plan.policyCount;
    for (int i = 1; i < n; ++i)
        for (int j = i; j <= n; ++j)
            if (plan.policies[i].insureYears < plan.policies[j].insureYears) {
                std::swap(plan.policies[i], plan.policies[j]);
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
    for (int i = 1; i <= plan.policyCount; ++i) {
        plan.workPolicy = plan.policies[i];
        plan.workRiders = plan.riders[i];
        CalcFee(plan, product);
        plan.policies[i] = plan.workPolicy;
        plan.riders[i] = plan.workRiders;
    }
}

void insertPolicyRow(Db& db, int planId, const PolicySlot& p)
{
    db.exec(QStringLiteral("INSERT INTO Main (ID, PID, TBR, BBXR, eName, \"Option\", \"Optional\", BF, Fee, Temp) "
                           "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)"),
            {p.recordId, planId, p.holderId, p.insuredId, p.productCode, p.optionTitle, p.optionalTitle,
             double(p.baseValue), double(p.premium), p.extraOption});
}

void insertRiderRow(Db& db, int policyId, const RiderSlot& r)
{
    db.exec(QStringLiteral("INSERT INTO Attachment (ID, MID, eName, \"Option\", \"Optional\", BF, Fee, Temp) "
                           "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"),
            {r.recordId, policyId, r.productCode, r.optionTitle, r.optionalTitle, double(r.baseValue),
             double(r.premium), r.extraOption});
}

// Step 9: the plan's stored rows become exactly the loaded plan, in one transaction. Rows
// the loader did not read (past the 15th) go too, so the database matches what is shown.
// When the stored rows already are the loaded plan, nothing is written.
void writeBack(Db& db, const LoadedPlan& plan, const StoredRows& before)
{
    const StoredRows after = rowsOf(plan);
    if (!before.beyondLimits && before.rows == after.rows)
        return;
    WriteScope scope(db);
    db.exec(QStringLiteral("DELETE FROM Attachment WHERE MID IN (SELECT ID FROM Main WHERE PID=?1)"), {plan.plan.id});
    db.exec(QStringLiteral("DELETE FROM Main WHERE PID=?1"), {plan.plan.id});
    for (int i = 1; i <= plan.policyCount; ++i) {
        const PolicySlot& p = plan.policies[i];
        insertPolicyRow(db, plan.plan.id, p);
        for (int k = 1; k <= p.riderCount; ++k)
            insertRiderRow(db, p.recordId, plan.riders[i][k]);
    }
    scope.commit();
}

template <typename Slot>
QString optionTextOf(const Slot& slot)
{
    return slot.productName + slot.optionTitle + slot.optionalTitle + baseValueText(slot.baseValue, slot.singleBaoE);
}

} // namespace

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
    if (familyId == 0)
        return 0;
    const QString proposal = QStringLiteral("新方案 ") + formatDateCn(programToday());
    QString prompt = QStringLiteral("请输入新方案的名称：") + kLineBreak + kPlanHint + kLineBreak + kLineBreak;
    QString name;
    for (;;) {
        name = prompter.askText(prompt, {}, proposal);
        if (name.isEmpty())
            return 0;
        if (!planNameExists(session.db, familyId, name))
            break;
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
    if (plan.family.id == 0 || !s.next()) {
        s.reset();
        return false;
    }
    plan.plan.id = int(s.value(0).toLongLong());
    plan.plan.name = s.value(1).toString();
    plan.plan.date = programToday();
    s.reset();
    session.db.exec(QStringLiteral("UPDATE Project SET Date=?1 WHERE ID=?2"), {storedDate(programToday()), planId});
    LoadContract(session);
    return true;
}

void CloseProject(LoadedPlan& plan)
{
    plan.plan = RecordHeader();
    plan.policyCount = 0;
    plan.editPolicy = 0;
}

void LoadContract(ClientSession& session)
{
    LoadedPlan& plan = session.plan;
    const StoredRows stored = readPolicies(session.db, plan);
    RiderCatalogueCache cache;
    for (int i = 1; i <= plan.policyCount; ++i)
        validatePolicy(session.product, plan, i, cache);
    dropInvalid(plan);
    sortPolicies(plan);
    moveWaiversLast(plan);
    pricePolicies(session.product, plan);
    dropInvalid(plan);
    writeBack(session.db, plan, stored);
    planGridRows(plan);
}

void DeleteContract(Db& db, int policyId)
{
    WriteScope scope(db);
    db.exec(QStringLiteral("DELETE FROM Attachment WHERE MID=?1"), {policyId});
    db.exec(QStringLiteral("DELETE FROM Main WHERE ID=?1"), {policyId});
    scope.commit();
}

void DeleteProject(Db& db, int planId)
{
    WriteScope scope(db);
    QVector<int> policies;
    Statement& s = db.query(QStringLiteral("SELECT ID FROM Main WHERE PID=?1 ORDER BY rowid"), {planId});
    while (s.next())
        policies << int(s.value(0).toLongLong());
    s.reset();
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

QVector<PlanGridRow> planGridRows(LoadedPlan& plan)
{
    QVector<PlanGridRow> rows;
    double total = 0;
    for (int i = 1; i <= plan.policyCount; ++i) {
        const PolicySlot& p = plan.policies[i];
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
        row.premiumYuan = p.premium;
        row.premium = money(p.premium);
        rows << row;
        double subtotal = p.premium;
        for (int k = 1; k <= p.riderCount; ++k) {
            const RiderSlot& r = plan.riders[i][k];
            PlanGridRow riderRow;
            riderRow.kind = PlanGridRow::Kind::Rider;
            riderRow.policy = i;
            riderRow.product = r.productName;
            riderRow.option = optionText(r);
            riderRow.premiumYuan = r.premium;
            riderRow.premium = money(r.premium);
            rows << riderRow;
            subtotal += r.premium;
        }
        PlanGridRow sub;
        sub.kind = PlanGridRow::Kind::Subtotal;
        sub.policy = i;
        sub.option = QStringLiteral("小计：");
        sub.premium = money(subtotal);
        sub.premiumYuan = subtotal;
        rows << sub;
        total += subtotal;
    }
    PlanGridRow last;
    last.kind = PlanGridRow::Kind::Total;
    last.option = QStringLiteral("合计：");
    last.premium = money(total);
    last.premiumYuan = total;
    rows << last;
    return rows;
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
    plan.editPolicy = plan.policyCount + 1;
    return plan.editPolicy;
}

int policyAtGridRow(const QVector<PlanGridRow>& rows, int row)
{
    if (row < 0 || row >= rows.size() || rows[row].kind == PlanGridRow::Kind::Total)
        return 0;
    int count = 0;
    for (int k = 0; k <= row; ++k)
        if (!rows[k].holder.isEmpty())
            ++count;
    return count;
}

int beginEditPolicy(Prompter& prompter, LoadedPlan& plan, const QVector<PlanGridRow>& rows, int row)
{
    const int policy = policyAtGridRow(rows, row);
    if (policy < 1 || policy > plan.policyCount) {
        prompter.showMessage(QStringLiteral("请先在左边的列表选中要修改资料的保单。"), kStyleWarning);
        return 0;
    }
    plan.editPolicy = policy;
    return policy;
}

bool deletePolicyAtRow(Prompter& prompter, ClientSession& session, const QVector<PlanGridRow>& rows, int row)
{
    LoadedPlan& plan = session.plan;
    const int policy = policyAtGridRow(rows, row);
    if (policy < 1 || policy > plan.policyCount) {
        prompter.showMessage(QStringLiteral("请先在左边的列表选中要删除的保单。"), kStyleWarning);
        return false;
    }
    const PolicySlot& p = plan.policies[policy];
    QString question = QStringLiteral("确定要删除如下保单吗？") + kLineBreak + u'\t' + p.productName + kLineBreak;
    for (int k = 1; k <= p.riderCount; ++k)
        question += QStringLiteral("\t\t") + plan.riders[policy][k].productName + kLineBreak;
    question += kLineBreak + kDeleteWarning;
    if (prompter.showMessage(question, kStyleYesNo) != kYes)
        return false;
    DeleteContract(session.db, p.recordId);
    OpenPlan(session, plan.plan.id);
    return true;
}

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
    const bool adding = plan.editPolicy < 1 || plan.editPolicy > plan.policyCount;
    if (adding && plan.policyCount >= kMaxPolicies) {
        prompter.showMessage(QStringLiteral("已经有15张保单了，达到了系统的最大值。"), kStyleWarning);
        return 0;
    }
    p.riderCount = qBound(0, p.riderCount, kMaxRiders);
    WriteScope scope(session.db);
    if (adding) {
        p.recordId = int(NewRecordId(session.db, QStringLiteral("Main")));
        insertPolicyRow(session.db, plan.plan.id, p);
    } else {
        session.db.exec(QStringLiteral("UPDATE Main SET TBR=?2, BBXR=?3, eName=?4, \"Option\"=?5, \"Optional\"=?6, BF=?7, "
                                       "Fee=?8, Temp=?9 WHERE ID=?1"),
                        {p.recordId, p.holderId, p.insuredId, p.productCode, p.optionTitle, p.optionalTitle,
                         double(p.baseValue), double(p.premium), p.extraOption});
    }
    session.db.exec(QStringLiteral("DELETE FROM Attachment WHERE MID=?1"), {p.recordId});
    for (int k = 1; k <= p.riderCount; ++k) {
        RiderSlot& r = plan.workRiders[k];
        r.recordId = int(NewRecordId(session.db, QStringLiteral("Attachment")));
        insertRiderRow(session.db, p.recordId, r);
    }
    const int recordId = p.recordId;
    scope.commit();
    LoadContract(session);
    return recordId;
}

} // namespace ance
