// The family needs analysis from the command line: the report figures as JSON, and the report
// as a Word document.
#include "Cli.h"

#include "analysis/AnalysisDb.h"
#include "analysis/AnalysisInputFile.h"
#include "analysis/OfferedAnalysis.h"
#include "analysis/PlanCover.h"
#include "analysis/Questionnaire.h"
#include "analysis/NeedsReport.h"
#include "analysis/NeedsReportDocument.h"
#include "app/Environment.h"
#include "clients/Families.h"
#include "clients/Session.h"
#include "core/Sqlite.h"
#include "output/OutputWriter.h"
#include "product/ProductDb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

namespace ance::cli {
namespace {

// A row's figure with its bar: the amount, have, need, have / need (null without a need) and
// the bar's text.
QJsonObject rowJson(const ReportRow& row)
{
    const CoverageBar bar = row.bar();
    return QJsonObject{{"amount", row.amount},
                       {"have", row.have},
                       {"need", row.need},
                       {"ratio", row.need > 0 ? QJsonValue(row.have / row.need) : QJsonValue()},
                       {"bar", bar.text},
                       {"gap", bar.gap}};
}

// The row of `member` in a section, or null when the section has none for it (minors have no
// life or pension row).
QJsonValue memberRow(const NeedsReport& report, int section, const QString& member)
{
    for (const ReportRow& row : report.sections[size_t(section)])
        if (row.member == member)
            return rowJson(row);
    return QJsonValue();
}

QJsonObject reportJson(const NeedsReport& report, const ReportInputs& inputs, const QString& familyName)
{
    QJsonArray members;
    for (const ReportMember& m : inputs.members) {
        members.append(QJsonObject{{"name", m.name},
                                   {"age", m.age},
                                   {"adult", !m.inputs.minor()},
                                   {"life", memberRow(report, kLifeSection, m.name)},
                                   {"hospital", memberRow(report, kHealthSection, m.name)},
                                   {"criticalIllness", memberRow(report, kIllnessSection, m.name)},
                                   {"pension", memberRow(report, kPensionSection, m.name)}});
    }
    const auto& family = report.sections[kFamilySection];
    return QJsonObject{{"family", familyName},
                       {"goalCosts", report.goalCosts},
                       {"outgoings", report.outgoings},
                       {"income", report.income},
                       {"balance", report.balance},
                       {"balanceBar", rowJson(family[0])},
                       {"factor", report.factor},
                       {"existingPremium", report.existingPremium},
                       {"premium", report.premium},
                       {"premiumBar", rowJson(family[1])},
                       {"members", members},
                       {"skippedGoals", QJsonArray::fromStringList(report.skipped)}};
}

// Under China Life the analysis records are the questionnaire's: for every adult whether the
// questionnaire is answered, its kind, the five risk scores and the needs in their ranked order.
QJsonObject questionnaireJson(Db& analysis, const LoadedPlan& plan, const QString& insurer)
{
    QJsonArray members;
    for (int i = 1; i <= plan.personCount; ++i) {
        const PersonSlot& slot = plan.persons[size_t(i)];
        if (slot.age < 18)
            continue;
        QJsonObject member{{"name", slot.name}, {"age", slot.age}};
        const std::optional<QuestionnaireAnswers> answers = loadAnswers(analysis, slot.id);
        bool answered = answers.has_value();
        for (int step = 0; answered && step <= 4; ++step)
            answered = !checkStep(step, *answers);
        member.insert("answered", answered);
        if (answered) {
            member.insert("kind", questionnaireKindNames().value(answers->kind));
            const std::array<int, 5> scores = riskScores(*answers);
            QJsonObject byNeed;
            for (int n = 0; n < 5; ++n)
                byNeed.insert(riskNeedNames()[n], scores[size_t(n)]);
            member.insert("scores", byNeed);
            QJsonArray ranking;
            for (int need : rankRiskNeeds(scores))
                ranking.append(riskNeedNames().value(need - 1));
            member.insert("ranking", ranking);
        }
        members.append(member);
    }
    return QJsonObject{{"family", plan.family.name}, {"insurer", insurer}, {"analysis", "questionnaire"}, {"members", members}};
}

// Reads --set FILE.json and checks it against the stored inputs; false (message printed) when
// it cannot be read or is refused.
bool readInputFile(const QString& file, AnalysisDb& analysis, const LoadedPlan& plan, QByteArray& json,
                   AnalysisInputChanges& changes)
{
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("无法读取需求分析数据文件“%1”：%2").arg(file, input.errorString()));
        return false;
    }
    json = input.readAll();
    QString error;
    if (!readAnalysisInputs(json, analysis, plan, changes, &error)) {
        fail(QStringLiteral("%1：%2（没有保存任何数据）").arg(file, error));
        return false;
    }
    return true;
}

// --plan P: the cover of that plan replaces every member's 已有 figures; what was replaced is
// printed, so no figure changes unseen. nullopt (message printed) when the plan is unknown.
std::optional<QJsonObject> carryPlanCover(const QString& planKey, AnalysisDb& analysis, Db& client, ProductDb& product,
                                          const LoadedPlan& plan)
{
    const int planId = recordIdByKey(client, QStringLiteral("Project"), planKey, plan.family.id);
    const std::optional<PlanCover> cover =
        planId ? planCover(client, product, plan, planId, configuredCompanyName()) : std::nullopt;
    if (!cover) {
        fail(QStringLiteral("没有找到方案：%1").arg(planKey));
        return std::nullopt;
    }
    QJsonArray members;
    Transaction transaction(analysis.db());
    for (int i = 1; i <= plan.personCount; ++i) {
        const PersonSlot& member = plan.persons[size_t(i)];
        const PersonInputs stored = analysis.person(member.id);
        QJsonArray replaced;
        for (const CoverChange& change : planCoverChanges(stored, cover->of(member.id)))
            replaced.append(QJsonObject{{"field", QStringLiteral("P%1").arg(change.field, 2, 10, QLatin1Char('0'))},
                                        {"label", planCoverLabel(change.field)},
                                        {"from", change.from},
                                        {"to", change.to}});
        analysis.savePerson(withPlanCover(stored, cover->of(member.id)));
        members.append(QJsonObject{{"name", member.name}, {"replaced", replaced}});
    }
    transaction.commit();
    return QJsonObject{{"plan", cover->planName}, {"members", members}, {"problems", QJsonArray::fromStringList(cover->problems)}};
}

} // namespace

int cmdAnalysis(Context& context)
{
    const auto familyKey = context.required(QStringLiteral("--family"));
    if (!familyKey)
        return 1;
    // An option given last without its value would otherwise be passed over as if absent.
    for (const QString& name : {QStringLiteral("--plan"), QStringLiteral("--set"), QStringLiteral("--out")})
        if (context.flag(name) && !context.option(name))
            return fail(QStringLiteral("参数 %1 缺少取值").arg(name));
    const auto out = context.option(QStringLiteral("--out"));
    const OutputTarget target = out ? resolveOutputTarget(*out) : OutputTarget();
    if (!target.ok())
        return fail(target.refusal);
    const QString& path = target.path;
    const auto set = context.option(QStringLiteral("--set"));
    const auto planKey = context.option(QStringLiteral("--plan"));
    const auto company = ConfiguredCompany();
    const QString insurer = company ? company->shortName : configuredCompanyName();
    const bool questionnaire = offeredAnalysis(company) == OfferedAnalysis::Questionnaire;
    if (questionnaire && (out || set || planKey))
        return fail(familyAnalysisNotOfferedMessage(insurer));
    try {
        Db client(appState().databases.client);
        ProductDb product(appState().databases.product);
        LoadedPlan& plan = loadedPlan();
        ClientSession session{client, product, plan};
        const int familyId = recordIdByKey(client, QStringLiteral("Family"), *familyKey, 0);
        if (!familyId || !OpenFamily(session, familyId))
            return fail(QStringLiteral("没有找到家庭：%1").arg(*familyKey));
        if (const QString refusal = analysisEntryCheck(appState().databases.analysis, plan); !refusal.isEmpty())
            return fail(refusal);
        if (questionnaire) {
            Db analysis(appState().databases.analysis);
            printJson(questionnaireJson(analysis, plan, insurer));
            return 0;
        }
        AnalysisDb analysis(appState().databases.analysis);
        prepareRowsFromLatestPlan(analysis, client, product, plan, configuredCompanyName());
        // The file is checked before the plan's figures are carried in, so a refused file stores
        // nothing; its values are then applied over the carried ones (what the agent typed wins).
        QByteArray inputJson;
        AnalysisInputChanges changes;
        if (set && !readInputFile(*set, analysis, plan, inputJson, changes))
            return 1;
        std::optional<QJsonObject> carried;
        if (planKey && !(carried = carryPlanCover(*planKey, analysis, client, product, plan)))
            return 1;
        if (set) {
            if (planKey) {
                changes = AnalysisInputChanges();
                QString error;
                if (!readAnalysisInputs(inputJson, analysis, plan, changes, &error))
                    return fail(QStringLiteral("%1：%2").arg(*set, error));
            }
            writeAnalysisInputs(analysis, plan.family.id, changes);
        }
        const ReportInputs inputs = reportInputsFor(analysis, plan);
        const NeedsReport report = computeNeedsReport(inputs);
        QJsonObject json = reportJson(report, inputs, plan.family.name);
        json.insert("insurer", insurer);
        json.insert("analysis", "family");
        if (carried)
            json.insert("carried", *carried);
        if (out) {
            const BuildResult result = ExportNeedsReport(report, path);
            if (!result.ok)
                return fail(result.outcome + (result.error.isEmpty() ? QString() : QStringLiteral("\n") + result.error));
            json.insert("file", QDir::toNativeSeparators(result.path));
            json.insert("outcome", result.outcome);
        }
        printJson(json);
        return 0;
    } catch (const DbError& error) {
        return fail(error.message());
    }
}

} // namespace ance::cli
