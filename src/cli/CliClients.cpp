// Commands of families and plans: load (a plan file), show, families, plans, preset.
#include "Cli.h"

#include "app/Environment.h"
#include "clients/Families.h"
#include "clients/PlanFile.h"
#include "core/Text.h"
#include "clients/Plans.h"
#include "clients/Presets.h"
#include "clients/RecordList.h"
#include "core/Sqlite.h"
#include "product/ProductDb.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <QJsonArray>
#include <QJsonObject>

namespace ance::cli {

namespace {

// The client and product databases of the started program with an empty open plan.
struct Workspace {
    Db client{appState().databases.client};
    ProductDb product{appState().databases.product};
    LoadedPlan plan;
    ClientSession session{client, product, plan};
};

QJsonObject headerJson(const RecordHeader& header)
{
    return QJsonObject{{"id", header.id}, {"name", header.name}, {"date", header.date.toString(Qt::ISODate)}};
}

QJsonObject personJson(const PersonSlot& p)
{
    return QJsonObject{{"id", p.id},
                       {"name", p.name},
                       {"recordDate", p.recordDate.toString(Qt::ISODate)},
                       {"isMale", p.isMale},
                       {"hasBirthday", p.hasBirthday},
                       {"birthday", p.hasBirthday ? QJsonValue(p.birthday.toString(Qt::ISODate)) : QJsonValue()},
                       {"age", p.age},
                       {"jobClass", p.jobClass}};
}

template <typename Slot>
QJsonObject slotJson(const Slot& s)
{
    return QJsonObject{{"recordId", s.recordId},       {"productName", s.productName},   {"productCode", s.productCode},
                       {"payYears", s.payYears},       {"insureYears", s.insureYears},   {"optionTitle", s.optionTitle},
                       {"optionalTitle", s.optionalTitle}, {"optBaoE", s.optBaoE},       {"singleBaoE", s.singleBaoE},
                       {"baseValue", double(s.baseValue)}, {"premium", double(s.premium)}, {"optionLink", s.optionLink},
                       {"optionalLink", s.optionalLink}, {"extraOption", s.extraOption}};
}

QString gridKind(PlanGridRow::Kind kind)
{
    switch (kind) {
    case PlanGridRow::Kind::Policy: return QStringLiteral("policy");
    case PlanGridRow::Kind::Rider: return QStringLiteral("rider");
    case PlanGridRow::Kind::Subtotal: return QStringLiteral("subtotal");
    case PlanGridRow::Kind::Total: return QStringLiteral("total");
    }
    return {};
}

// The loaded plan: every member, policy and rider slot, and the plan grid.
QJsonObject planJson(LoadedPlan& plan)
{
    QJsonArray persons;
    for (int i = 1; i <= plan.personCount; ++i)
        persons << personJson(plan.persons[i]);
    QJsonArray policies;
    for (int i = 1; i <= plan.policyCount; ++i) {
        const PolicySlot& p = plan.policies[i];
        QJsonObject policy = slotJson(p);
        policy.insert("insuredId", p.insuredId);
        policy.insert("holderId", p.holderId);
        policy.insert("riderCount", p.riderCount);
        QJsonArray riders;
        for (int k = 1; k <= p.riderCount; ++k)
            riders << slotJson(plan.riders[i][k]);
        policy.insert("riders", riders);
        policies << policy;
    }
    QJsonArray grid;
    for (const PlanGridRow& row : planGridRows(plan)) {
        QJsonObject object{{"kind", gridKind(row.kind)}, {"被保险人", row.insured}, {"投保人", row.holder},
                           {"险种名称", row.product},     {"险种选项", row.option},  {"保费(元)", row.premium}};
        if (row.isSetAside())
            object.insert("setAside", true);
        grid << object;
    }
    // Stored rows the product book cannot use: kept, listed, left out of everything else.
    QJsonArray setAside;
    for (const SetAsideItem& item : plan.setAside)
        setAside << QJsonObject{{"id", item.recordId},
                                {"rider", item.isRider},
                                {"policyId", item.isRider ? item.policyRecordId : item.recordId},
                                {"productCode", item.productCode},
                                {"productName", item.productName},
                                {"reason", item.reason}};
    QJsonObject json{{"family", headerJson(plan.family)}, {"plan", headerJson(plan.plan)},
                     {"personCount", plan.personCount},   {"persons", persons},
                     {"policyCount", plan.policyCount},   {"policies", policies},
                     {"grid", grid},                      {"setAside", setAside}};
    if (const QString notice = setAsideNotice(plan); !notice.isEmpty())
        json.insert("notice", notice);
    return json;
}

int familyIdNamed(Db& db, const QString& name)
{
    return db.scalar(QStringLiteral("SELECT ID FROM Family WHERE Name=?1 ORDER BY rowid LIMIT 1"), {name}, 0).toInt();
}

// Opens --family and, when `withPlan`, --plan of that family; prints the failure otherwise.
bool openFromOptions(Context& context, Workspace& w, bool withPlan)
{
    const auto family = context.required(QStringLiteral("--family"));
    if (!family)
        return false;
    const int familyId = familyIdNamed(w.client, *family);
    if (familyId == 0 || !OpenFamily(w.session, familyId)) {
        fail(QStringLiteral("没有找到家庭：%1").arg(*family));
        return false;
    }
    if (!withPlan)
        return true;
    const auto planName = context.required(QStringLiteral("--plan"));
    if (!planName)
        return false;
    const int planId = w.client
                           .scalar(QStringLiteral("SELECT ID FROM Project WHERE FID=?1 AND Name=?2 ORDER BY rowid LIMIT 1"),
                                   {familyId, *planName}, 0)
                           .toInt();
    if (planId == 0 || !OpenPlan(w.session, planId)) {
        fail(QStringLiteral("没有找到方案：%1").arg(*planName));
        return false;
    }
    return true;
}

QJsonArray entriesJson(const QVector<ListEntry>& entries)
{
    QJsonArray array;
    for (const ListEntry& e : entries)
        array << QJsonObject{{"id", e.id}, {"name", e.name}};
    return array;
}

int presetExport(Context& context, Workspace& w)
{
    const auto name = context.required(QStringLiteral("--name"));
    if (!name || !openFromOptions(context, w, true))
        return 1;
    if (w.plan.policyCount == 0)
        return fail(QStringLiteral("方案中没有保单，无法导出为预组合。"));
    if (presetNames(w.client).contains(*name))
        return fail(QStringLiteral("该名称已经存在，请重新命名：%1").arg(*name));
    for (int i = 2; i <= w.plan.policyCount; ++i)
        if (w.plan.policies[i].insuredId != w.plan.policies[1].insuredId ||
            w.plan.policies[i].holderId != w.plan.policies[1].holderId)
            return fail(QStringLiteral("只有该方案中所有保单的投保人与被保险人都一致的情况下，才能导出为预组合。"));
    addPreset(w.session, *name);
    printJson(QJsonObject{{"preset", *name}, {"policies", w.plan.policyCount}});
    return 0;
}

int presetImport(Context& context, Workspace& w)
{
    const auto name = context.required(QStringLiteral("--name"));
    const auto insured = context.required(QStringLiteral("--insured"));
    const auto holder = context.required(QStringLiteral("--holder"));
    if (!name || !insured || !holder || !openFromOptions(context, w, true))
        return 1;
    if (!presetNames(w.client).contains(*name))
        return fail(QStringLiteral("没有找到预组合：%1").arg(*name));
    const int added = importPreset(context.prompter, w.session, *name, *insured, *holder);
    if (added < 0)
        return 1;
    QJsonObject result = planJson(w.plan);
    result.insert("added", added);
    printJson(result);
    return 0;
}

} // namespace

int cmdLoad(Context& context)
{
    const QStringList files = context.positional();
    if (files.size() != 1)
        return fail(QStringLiteral("用法：load FILE.json"));
    if (QFileInfo(files.first()).isDir())
        return fail(QStringLiteral("无法读取方案文件“%1”：这是一个文件夹，不是文件").arg(files.first()));
    QFile file(files.first());
    if (!file.open(QIODevice::ReadOnly)) {
        const int reason = errno;
        return fail(QStringLiteral("无法读取方案文件“%1”：%2").arg(files.first(), systemErrorText(reason)));
    }
    QString error;
    const std::optional<PlanFile> planFile = parsePlanFile(file.readAll(), &error);
    if (!planFile)
        return fail(QStringLiteral("%1：%2").arg(files.first(), error));
    Workspace w;
    error = loadPlanFile(w.session, *planFile);
    if (!error.isEmpty())
        return fail(error);
    printJson(planJson(w.plan));
    return 0;
}

int cmdShow(Context& context)
{
    Workspace w;
    if (!openFromOptions(context, w, true))
        return 1;
    printJson(planJson(w.plan));
    return 0;
}

int cmdFamilies(Context&)
{
    Workspace w;
    printJson(entriesJson(listAll(w.session, ListKind::Families)));
    return 0;
}

int cmdPlans(Context& context)
{
    Workspace w;
    if (!openFromOptions(context, w, false))
        return 1;
    printJson(entriesJson(listAll(w.session, ListKind::Plans)));
    return 0;
}

int cmdPreset(Context& context)
{
    const QStringList words = context.positional();
    Workspace w;
    if (words.value(0) == u"export")
        return presetExport(context, w);
    if (words.value(0) == u"import")
        return presetImport(context, w);
    return fail(QStringLiteral("用法：preset export|import --family F --plan P --name N [--insured M --holder M]"));
}

} // namespace ance::cli
