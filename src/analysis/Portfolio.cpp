/*
 * Copies policy templates from the analysis database into the open client plan and words the
 * outcome for the agent. addPortfolios resolves each request with findTemplate, reads its policies
 * and riders with readTemplate, and inserts them under new ids inside one write scope. After the
 * commit it reloads the session, because only the loader can tell which of the new rows it
 * refused. The result object collects what was missing, did not fit or was refused, and its notice
 * is empty when there is nothing to tell.
 */
#include "Portfolio.h"

#include "clients/Plans.h"
#include "core/Prompter.h"
#include "core/RecordId.h"
#include "core/Text.h"

#include <QSet>

#include <algorithm>

namespace ance {

namespace {

// Relies on the column order shared by both SELECTs in readTemplate: column 0 is the ID, and 1 to
// 5 are eName, Option, Optional, BF and Temp. A change to either list must be matched here.
TemplateItem itemOf(Statement& s)
{
    return TemplateItem{s.value(1).toString(), s.value(2).toString(), s.value(3).toString(), s.value(4).toDouble(),
                        s.value(5).toString()};
}

QString shownName(const PortfolioRequest& request)
{
    QString text = QStringLiteral("“") + request.name + QStringLiteral("”");
    if (request.variant > 0)
        text += QStringLiteral("（第%1种）").arg(request.variant);
    return text;
}

} // namespace

int quickVariant(int row)
{
    // Rows 0, 1, 2, 3 give variants 1, 2, 4, 4; 3 is never returned, and a negative row counts as
    // the first.
    return row <= 0 ? 1 : row == 1 ? 2 : 4;
}

QString PortfolioResult::notice() const
{
    QStringList parts;
    if (!missing.isEmpty())
        parts << QStringLiteral("需求分析数据库中没有以下组合的模板，未能生成：") + kLineBreak + missing.join(QStringLiteral("、"));
    if (leftOut > 0)
        parts << QStringLiteral("一个方案最多只能有%1份保单，还有%2份保单未能加入方案。").arg(kMaxPolicies).arg(leftOut);
    if (!setAside.isEmpty())
        parts << setAside.join(kLineBreak);
    return parts.join(kLineBreak + kLineBreak);
}

int findTemplate(Db& analysis, const QString& name, int variant)
{
    // A requested variant must match exactly. There is no fallback to another SOrder, so the
    // result can be 0 even though the name exists.
    if (variant > 0)
        return analysis
            .scalar(QStringLiteral("SELECT ID FROM TempProject WHERE Name=?1 AND SOrder=?2 ORDER BY rowid LIMIT 1"),
                    {name, variant}, 0)
            .toInt();
    return analysis.scalar(QStringLiteral("SELECT ID FROM TempProject WHERE Name=?1 ORDER BY rowid LIMIT 1"), {name}, 0)
        .toInt();
}

QVector<TemplatePolicy> readTemplate(Db& analysis, int templateId)
{
    QVector<TemplatePolicy> policies;
    // Runs parallel to policies: mainIds[i] is the TempMain ID whose riders belong to policies[i].
    QVector<int> mainIds;
    Statement& mains = analysis.query(
        QStringLiteral("SELECT ID, eName, \"Option\", \"Optional\", BF, Temp FROM TempMain WHERE PID=?1 ORDER BY rowid"),
        {templateId});
    // The limit is tested before next(), so no row beyond it is fetched.
    while (policies.size() < kMaxPolicies && mains.next()) {
        mainIds << int(mains.value(0).toLongLong());
        policies << TemplatePolicy{itemOf(mains), {}};
    }
    mains.reset();
    for (int i = 0; i < policies.size(); ++i) {
        Statement& riders = analysis.query(
            QStringLiteral(
                "SELECT ID, eName, \"Option\", \"Optional\", BF, Temp FROM TempAttachment WHERE MID=?1 ORDER BY rowid"),
            {mainIds[i]});
        while (policies[i].riders.size() < kMaxRiders && riders.next())
            policies[i].riders << itemOf(riders);
        riders.reset();
    }
    return policies;
}

namespace {

// What the loader set aside of the rows just written (policies `mains` and their riders).
QStringList setAsideOfTemplates(const LoadedPlan& plan, const QSet<int>& mains)
{
    // Gathered in a first pass, so that a rider's line is dropped when its policy was refused too,
    // whichever of the two the loader listed first.
    QSet<int> mainsSetAside;
    for (const SetAsideItem& item : plan.setAside)
        if (!item.isRider)
            mainsSetAside << item.recordId;
    QStringList lines;
    for (const SetAsideItem& item : plan.setAside) {
        // Keeps out rows that were in the plan before this call; a rider is matched through its
        // policy's id.
        if (!mains.contains(item.isRider ? item.policyRecordId : item.recordId))
            continue;
        if (item.isRider && mainsSetAside.contains(item.policyRecordId))
            continue; // its policy's line says it all
        const QString name = item.productName.isEmpty() ? item.productCode : item.productName;
        QString line = (item.isRider ? QStringLiteral("附加险“") : QStringLiteral("“")) + name + QStringLiteral("”");
        if (!item.isRider)
            for (int i = 1; i <= plan.personCount; ++i)
                if (plan.persons[i].id == item.insuredId)
                    line += QStringLiteral("（被保险人：") + plan.persons[i].name + QStringLiteral("）");
        lines << line + QStringLiteral("：") + item.reason + QStringLiteral("，未加入方案");
    }
    return lines;
}

} // namespace

PortfolioResult addPortfolios(Db& analysis, ClientSession& session, const QVector<PortfolioRequest>& requests)
{
    PortfolioResult result;
    LoadedPlan& plan = session.plan;
    if (plan.plan.id == 0)
        return result;
    Db& db = session.db;
    // Rows the loader set aside still count: it reads at most 15 of the plan's Main rows.
    int stored = db.scalar(QStringLiteral("SELECT COUNT(*) FROM Main WHERE PID=?1"), {plan.plan.id}, 0).toInt();
    WriteScope scope(db);
    QSet<int> addedMains;
    for (const PortfolioRequest& request : requests) {
        const int templateId = findTemplate(analysis, request.name, request.variant);
        if (templateId == 0) {
            result.missing << shownName(request);
            continue;
        }
        const QVector<TemplatePolicy> policies = readTemplate(analysis, templateId);
        // The floor at 0 covers a plan that already stores more rows than the limit. With 13
        // stored and a template of 4 policies, room is 2, taken is 2 and leftOut grows by 2.
        const int room = std::max(0, kMaxPolicies - stored);
        const int taken = std::min(room, int(policies.size()));
        result.leftOut += int(policies.size()) - taken;
        for (int i = 0; i < taken; ++i) {
            const TemplateItem& p = policies[i].item;
            const int mainId = int(NewRecordId(db, QStringLiteral("Main")));
            addedMains << mainId;
            // The holder goes to TBR and the insured to BBXR, the reverse of the field order in
            // PortfolioRequest.
            db.exec(QStringLiteral("INSERT INTO Main (ID, PID, TBR, BBXR, eName, \"Option\", \"Optional\", BF, Fee, Temp) "
                                   "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, -1, ?9)"),
                    {mainId, plan.plan.id, request.holderId, request.insuredId, p.code, p.option, p.optional, p.base,
                     p.extra});
            for (const TemplateItem& r : policies[i].riders)
                db.exec(QStringLiteral("INSERT INTO Attachment (ID, MID, eName, \"Option\", \"Optional\", BF, Fee, Temp) "
                                       "VALUES (?1, ?2, ?3, ?4, ?5, ?6, -1, ?7)"),
                        {int(NewRecordId(db, QStringLiteral("Attachment"))), mainId, r.code, r.option, r.optional,
                         r.base, r.extra});
        }
        // Keeps the count current without a new query, so the next template sees only the room
        // this one left.
        stored += taken;
        // Counts policies written, so one that the loader then sets aside is still included.
        result.added += taken;
    }
    scope.commit();
    // Must run before the next line, which reads the set-aside list that the reload leaves in
    // session.plan.
    LoadContract(session);
    result.setAside = setAsideOfTemplates(session.plan, addedMains);
    return result;
}

PortfolioResult addPortfoliosAndTell(Prompter& prompter, Db& analysis, ClientSession& session,
                                     const QVector<PortfolioRequest>& requests)
{
    const PortfolioResult result = addPortfolios(analysis, session, requests);
    if (const QString notice = result.notice(); !notice.isEmpty())
        prompter.showMessage(notice, kStyleInfo);
    return result;
}

} // namespace ance
