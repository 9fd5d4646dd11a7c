// The slide show of a stored plan, written as a .pptx.
#include "Cli.h"

#include "app/Environment.h"
#include "clients/Families.h"
#include "clients/Plans.h"
#include "core/Clock.h"
#include "core/Dates.h"
#include "core/Sqlite.h"
#include "output/OutputWriter.h"
#include "output/ProposalSource.h"
#include "output/SlideShow.h"
#include "product/ProductDb.h"
#include "preview/Preview.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace ance::cli {
int cmdSlides(Context& context)
{
    const auto familyKey = context.required(QStringLiteral("--family"));
    const auto planKey = context.required(QStringLiteral("--plan"));
    const auto out = context.required(QStringLiteral("--out"));
    if (!familyKey || !planKey || !out)
        return 1;
    const OutputTarget target = resolveOutputTarget(*out);
    if (!target.ok())
        return fail(target.refusal);
    const QString& path = target.path;
    if (appState().databases.slide.isEmpty())
        return fail(QStringLiteral("没有找到幻灯片数据库：%1")
                        .arg(QDir::toNativeSeparators(appState().paths.programFolder + QStringLiteral("PowerPoint/PPT.dll"))));
    const QString formatName = context.option(QStringLiteral("--format")).value_or(CurrentSlideFormatName());
    const QString mode = context.flag(QStringLiteral("--test")) ? kSlideTestMode : kSlideMode;
    try {
        Db client(appState().databases.client);
        ProductDb product(appState().databases.product);
        Db slideDb(appState().databases.slide);
        LoadedPlan& plan = loadedPlan();
        ClientSession session{client, product, plan};
        const int familyId = recordIdByKey(client, QStringLiteral("Family"), *familyKey, 0);
        if (!familyId || !OpenFamily(session, familyId))
            return fail(QStringLiteral("没有找到家庭：%1").arg(*familyKey));
        const int planId = recordIdByKey(client, QStringLiteral("Project"), *planKey, familyId);
        if (!planId || !OpenPlan(session, planId))
            return fail(QStringLiteral("没有找到方案：%1").arg(*planKey));
        const PreviewData preview = BuildPreview(plan, product, configuredCompanyName(), readDisplayOptions());
        const QString programFolder = appState().paths.programFolder;
        // --repeat N times the whole making of the show (charts drawn, slides written, file
        // saved) and reports the median, as a benchmark.
        const int repeat = std::max(1, context.option(QStringLiteral("--repeat")).value_or(QStringLiteral("1")).toInt());
        QVector<double> times;
        SlideShowResult result;
        for (int run = 0; run < repeat; ++run) {
            QElapsedTimer timer;
            timer.start();
            const ProposalInput proposal = proposalInputFrom(preview, plan, client, product, programFolder, programToday());
            SlideShowInput input =
                slideShowInputFrom(proposal, plan, client, programFolder, programNow());
            addSlideCharts(input, preview);
            result = GenerateSlideShow(mode, slideDb, formatName, input, path);
            times << double(timer.nsecsElapsed()) / 1e6;
            if (!result.ok)
                break;
        }
        if (!result.ok)
            return fail(result.status + (result.error.isEmpty() ? QString() : QStringLiteral("\n") + result.error));
        std::sort(times.begin(), times.end());
        QJsonObject report{{"file", QDir::toNativeSeparators(result.path)},
                           {"outcome", result.status},
                           {"format", formatName},
                           {"mode", mode},
                           {"slides", result.slides},
                           {"policies", plan.policyCount}};
        if (!result.notices.isEmpty())
            report.insert("notices", QJsonArray::fromStringList(result.notices));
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
