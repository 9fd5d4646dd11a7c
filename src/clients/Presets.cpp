#include "Presets.h"

#include "clients/Plans.h"
#include "core/Dates.h"
#include "core/Pinyin.h"
#include "core/Prompter.h"
#include "core/RecordId.h"
#include "core/Text.h"
#include "product/ProductDb.h"

namespace ance {

namespace {

int presetId(Db& db, const QString& name)
{
    return db.scalar(QStringLiteral("SELECT ID FROM TempProject WHERE Name=?1 ORDER BY rowid LIMIT 1"), {name}, 0).toInt();
}

const PersonSlot* memberNamed(const LoadedPlan& plan, const QString& name)
{
    for (int i = 1; i <= plan.personCount; ++i)
        if (plan.persons[i].name == name)
            return &plan.persons[i];
    return nullptr;
}

struct StoredRow {
    int id = 0;
    QVariantList columns;  // eName, Option, Optional, BF, Temp
};

QVector<StoredRow> readRows(Db& db, const QString& sql, int ownerId, int limit)
{
    QVector<StoredRow> rows;
    Statement& s = db.query(sql, {ownerId});
    while (rows.size() < limit && s.next())
        rows << StoredRow{int(s.value(0).toLongLong()), {s.value(1), s.value(2), s.value(3), s.value(4), s.value(5), s.value(6)}};
    s.reset();
    return rows;
}

} // namespace

int addPreset(ClientSession& session, const QString& name)
{
    Db& db = session.db;
    const LoadedPlan& plan = session.plan;
    WriteScope scope(db);
    const int id = int(NewRecordId(db, QStringLiteral("TempProject")));
    db.exec(QStringLiteral("INSERT INTO TempProject (ID, Name, Date, Memo) VALUES (?1, ?2, ?3, NULL)"),
            {id, name, storedDate(programToday())});
    for (int i = 1; i <= plan.policyCount; ++i) {
        const PolicySlot& p = plan.policies[i];
        const int mainId = int(NewRecordId(db, QStringLiteral("TempMain")));
        db.exec(QStringLiteral("INSERT INTO TempMain (ID, PID, TBR, BBXR, eName, \"Option\", \"Optional\", BF, Fee, Temp, "
                               "Insurer) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)"),
                {mainId, id, p.holderId, p.insuredId, p.productCode, p.optionTitle, p.optionalTitle, double(p.baseValue),
                 double(p.premium), p.extraOption, session.product.insurer()});
        for (int k = 1; k <= p.riderCount; ++k) {
            const RiderSlot& r = plan.riders[i][k];
            db.exec(QStringLiteral("INSERT INTO TempAttachment (ID, MID, eName, \"Option\", \"Optional\", BF, Fee, Temp) "
                                   "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"),
                    {int(NewRecordId(db, QStringLiteral("TempAttachment"))), mainId, r.productCode, r.optionTitle,
                     r.optionalTitle, double(r.baseValue), double(r.premium), r.extraOption});
        }
    }
    scope.commit();
    return id;
}

bool exportPreset(Prompter& prompter, ClientSession& session)
{
    const LoadedPlan& plan = session.plan;
    if (plan.plan.id == 0 || plan.policyCount == 0)
        return false;
    for (int i = 2; i <= plan.policyCount; ++i) {
        if (plan.policies[i].insuredId != plan.policies[1].insuredId || plan.policies[i].holderId != plan.policies[1].holderId) {
            prompter.showMessage(QStringLiteral("只有该方案中所有保单的投保人与被保险人都一致的情况下，才能导出为预组合。"),
                                 kStyleWarning);
            return false;
        }
    }
    const QString proposal = QStringLiteral("预组合 ") + formatDateCn(programToday());
    QString prompt = QStringLiteral("请为该预组合命名：");
    QString name;
    for (;;) {
        name = prompter.askText(prompt, {}, proposal);
        if (name.isEmpty())
            return false;
        if (presetId(session.db, name) == 0)
            break;
        prompt = QStringLiteral("该名称已经存在，请重新命名：");
    }
    addPreset(session, name);
    prompter.showMessage(QStringLiteral("本方案已经成功导出为预组合《") + name + QStringLiteral("》。"), kStyleWarning);
    return true;
}

QStringList presetNames(Db& db)
{
    QStringList names;
    Statement& s = db.query(QStringLiteral("SELECT Name FROM TempProject ORDER BY Name, rowid"));
    while (s.next())
        names << s.value(0).toString();
    s.reset();
    sortByPinyin(names);
    return names;
}

QString presetMemo(Db& db, const QString& name)
{
    return db.scalar(QStringLiteral("SELECT Memo FROM TempProject WHERE Name=?1 ORDER BY rowid LIMIT 1"), {name}).toString();
}

void savePresetMemo(Db& db, const QString& name, const QString& memo)
{
    db.exec(QStringLiteral("UPDATE TempProject SET Memo=?1 WHERE ID=?2"), {memo, presetId(db, name)});
}

bool renamePreset(Prompter& prompter, Db& db, const QString& name)
{
    const int id = presetId(db, name);
    if (id == 0)
        return false;
    QString prompt = QStringLiteral("请输入新名称：");
    QString newName;
    for (;;) {
        newName = prompter.askText(prompt, {}, name);
        if (newName.isEmpty() || newName == name)
            return false;
        if (presetId(db, newName) == 0)
            break;
        prompt = QStringLiteral("该名称已经存在了，请重新输入：");
    }
    db.exec(QStringLiteral("UPDATE TempProject SET Name=?1 WHERE ID=?2"), {newName, id});
    return true;
}

bool deletePreset(Prompter& prompter, Db& db, const QString& name)
{
    const int id = presetId(db, name);
    if (id == 0)
        return false;
    const QString question = QStringLiteral("确定要删除该预组合吗？") + kLineBreak + u'\t' + name + kLineBreak + kLineBreak +
                             kDeleteWarning;
    if (prompter.showMessage(question, kStyleYesNo) != kYes)
        return false;
    WriteScope scope(db);
    db.exec(QStringLiteral("DELETE FROM TempAttachment WHERE MID IN (SELECT ID FROM TempMain WHERE PID=?1)"), {id});
    db.exec(QStringLiteral("DELETE FROM TempMain WHERE PID=?1"), {id});
    db.exec(QStringLiteral("DELETE FROM TempProject WHERE ID=?1"), {id});
    scope.commit();
    return true;
}

int importPreset(Prompter& prompter, ClientSession& session, const QString& presetName, const QString& insuredName,
                 const QString& holderName)
{
    LoadedPlan& plan = session.plan;
    Db& db = session.db;
    const int preset = presetId(db, presetName);
    if (plan.plan.id == 0 || preset == 0)
        return -1;
    const PersonSlot* insured = memberNamed(plan, insuredName);
    const PersonSlot* holder = memberNamed(plan, holderName);
    if (!insured || !holder || holder->age < 18) {
        prompter.showMessage(QStringLiteral("请先选择投保人与被保险人。"), kStyleWarning);
        return -1;
    }
    const int room = qMax(0, kMaxPolicies - plan.policyCount);
    const QVector<StoredRow> policies = readRows(
        db, QStringLiteral("SELECT ID, eName, \"Option\", \"Optional\", BF, Temp, Insurer FROM TempMain WHERE PID=?1 "
                           "ORDER BY rowid"),
        preset, room);
    WriteScope scope(db);
    for (const StoredRow& policy : policies) {
        const int mainId = int(NewRecordId(db, QStringLiteral("Main")));
        const QVariantList& c = policy.columns;
        // The policy keeps the insurer of the book the preset was made with.
        db.exec(QStringLiteral("INSERT INTO Main (ID, PID, TBR, BBXR, eName, \"Option\", \"Optional\", BF, Fee, Temp, Insurer) "
                               "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, -1, ?9, ?10)"),
                {mainId, plan.plan.id, holder->id, insured->id, c[0], c[1], c[2], c[3], c[4], c[5]});
        const QVector<StoredRow> riders = readRows(
            db, QStringLiteral("SELECT ID, eName, \"Option\", \"Optional\", BF, Temp, NULL FROM TempAttachment WHERE MID=?1 "
                               "ORDER BY rowid"),
            policy.id, kMaxRiders);
        for (const StoredRow& rider : riders) {
            const QVariantList& r = rider.columns;
            db.exec(QStringLiteral("INSERT INTO Attachment (ID, MID, eName, \"Option\", \"Optional\", BF, Fee, Temp) "
                                   "VALUES (?1, ?2, ?3, ?4, ?5, ?6, -1, ?7)"),
                    {int(NewRecordId(db, QStringLiteral("Attachment"))), mainId, r[0], r[1], r[2], r[3], r[4]});
        }
    }
    scope.commit();
    OpenPlan(session, plan.plan.id);
    return int(policies.size());
}

} // namespace ance
