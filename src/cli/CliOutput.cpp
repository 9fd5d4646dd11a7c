// Commands of the document output: the Word proposal of a stored plan, its PDF, and the
// proposal as a web page.
#include "Cli.h"

#include "app/Environment.h"
#include "clients/Families.h"
#include "clients/Plans.h"
#include "core/Dates.h"
#include "core/Sqlite.h"
#include "product/ProductDb.h"
#include "output/HtmlProposal.h"
#include "output/OutputWriter.h"
#include "output/PdfExport.h"
#include "output/Proposal.h"
#include "output/ProposalSource.h"
#include "product/ProductDb.h"
#include "preview/Preview.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonObject>

#include <algorithm>
#include <memory>

namespace ance::cli {
namespace {

std::optional<int> choice(const Context& context, const QString& name, int last)
{
    const auto text = context.option(name);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const int value = text->toInt(&ok);
    if (!ok || value < 0 || value > last)
        return -1;
    return value;
}

} // namespace

int cmdProposal(Context& context)
{
    const auto familyKey = context.required(QStringLiteral("--family"));
    const auto planKey = context.required(QStringLiteral("--plan"));
    const auto out = context.required(QStringLiteral("--out"));
    if (!familyKey || !planKey || !out)
        return 1;
    ProposalOptions options;
    options.settings = ReadWordSettings();
    const auto style = choice(context, QStringLiteral("--style"), 2);
    const auto color = choice(context, QStringLiteral("--color"), 1);
    if (style == -1 || color == -1)
        return fail(QStringLiteral("--style 只能是 0、1 或 2，--color 只能是 0 或 1。"));
    if (style)
        options.settings.style = *style;
    if (color)
        options.settings.color = *color == 0;
    options.programFolder = appState().paths.programFolder;
    options.agentDbPath = appState().databases.agent;
    // --pdf: the .docx is written beside the PDF (same name), then converted.
    // Both targets are resolved once, here: the checks, the writes and the messages use them.
    const bool pdf = context.flag(QStringLiteral("--pdf"));
    options.forPdf = pdf;
    // --html: the proposal as one web page instead of a Word file.
    const bool html = context.flag(QStringLiteral("--html"));
    if (pdf && html)
        return fail(QStringLiteral("--pdf 与 --html 只能选一个。"));
    const OutputTarget requested = resolveOutputTarget(*out);
    if (!requested.ok())
        return fail(requested.refusal);
    const OutputTarget docx = pdf ? resolveOutputTarget(docxPathFor(requested.path)) : requested;
    if (!docx.ok())
        return fail(docx.refusal);
    const QString docxPath = docx.path;
    const OutputTarget pdfTarget = pdf ? resolveOutputTarget(pdfPathFor(docxPath)) : OutputTarget();
    if (pdf && !pdfTarget.ok())
        return fail(pdfTarget.refusal);
    if (pdf && findOffice().isEmpty())
        return fail(officeMissingText());

    try {
        Db client(appState().databases.client);
        ProductDb product(appState().databases.product);
        LoadedPlan& plan = loadedPlan();
        ClientSession session{client, product, plan};
        const int familyId = recordIdByKey(client, QStringLiteral("Family"), *familyKey, 0);
        if (!familyId || !OpenFamily(session, familyId))
            return fail(QStringLiteral("没有找到家庭：%1").arg(*familyKey));
        const int planId = recordIdByKey(client, QStringLiteral("Project"), *planKey, familyId);
        if (!planId || !OpenPlan(session, planId))
            return fail(QStringLiteral("没有找到方案：%1").arg(*planKey));
        if (plan.policyCount < 1) {
            const QString notice = setAsideNotice(plan);
            return fail(QStringLiteral("方案《%1》中没有保单。").arg(plan.plan.name)
                        + (notice.isEmpty() ? QString() : QStringLiteral("\n") + notice));
        }
        const PreviewData preview = BuildPreview(plan, product, configuredCompanyName(), readDisplayOptions());
        const QString& path = docxPath;
        // --repeat N times the whole making of the document (charts drawn, pages written,
        // file saved) and reports the median, as a benchmark.
        const int repeat = std::max(1, context.option(QStringLiteral("--repeat")).value_or(QStringLiteral("1")).toInt());
        QVector<double> times;
        BuildResult result;
        for (int run = 0; run < repeat; ++run) {
            QElapsedTimer timer;
            timer.start();
            const ProposalInput input =
                proposalInputFrom(preview, plan, client, product, options.programFolder, programToday(), !html);
            result = html ? GenerateHtmlProposal(client, input, options, path) : GenerateProposal(client, input, options, path);
            times << double(timer.nsecsElapsed()) / 1e6;
            if (!result.ok)
                break;
        }
        if (!result.ok)
            return fail(result.outcome + (result.error.isEmpty() ? QString() : QStringLiteral("\n") + result.error));
        std::sort(times.begin(), times.end());
        QJsonObject report{{"file", QDir::toNativeSeparators(result.path)},
                           {"outcome", result.outcome},
                           {"style", options.settings.style},
                           {"color", options.settings.color ? 0 : 1},
                           {"policies", plan.policyCount}};
        if (html)
            report.insert("bytes", QFileInfo(result.path).size());
        if (const QString notice = setAsideNotice(plan); !notice.isEmpty())
            report.insert("notice", notice);
        if (pdf) {
            const PdfResult converted = convertToPdf(result.path, pdfTarget.path);
            if (!converted.ok)
                return fail(converted.error + QStringLiteral("\nWord文件已保存为：") + QDir::toNativeSeparators(result.path));
            report.insert("pdf", QDir::toNativeSeparators(converted.path));
        }
        if (repeat > 1) {
            report.insert("runs", repeat);
            report.insert("medianMs", times[times.size() / 2]);
        }
        printJson(report);
        return 0;
    } catch (const DbError& error) {
        return fail(error.message());
    }
}

} // namespace ance::cli
