// The family needs analysis from the command line: the report figures as JSON, and the report
// as a Word document.
#include "Cli.h"

#include "analysis/AnalysisDb.h"
#include "analysis/NeedsReport.h"
#include "analysis/NeedsReportDocument.h"
#include "app/DataFolder.h"
#include "app/Environment.h"
#include "clients/Families.h"
#include "clients/Session.h"
#include "core/Sqlite.h"
#include "product/ProductDb.h"

#include <QDir>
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

} // namespace

int cmdAnalysis(Context& context)
{
    const auto familyKey = context.required(QStringLiteral("--family"));
    if (!familyKey)
        return 1;
    const auto out = context.option(QStringLiteral("--out"));
    const QString path = out ? QFileInfo(*out).absoluteFilePath() : QString();
    if (out && isDataFolderOwnPath(appState().paths.programFolder, path))
        return fail(dataFolderOwnPathMessage(path));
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
        AnalysisDb analysis(appState().databases.analysis);
        analysis.prepareRows(plan);
        const ReportInputs inputs = reportInputsFor(analysis, plan);
        const NeedsReport report = computeNeedsReport(inputs);
        QJsonObject json = reportJson(report, inputs, plan.family.name);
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
