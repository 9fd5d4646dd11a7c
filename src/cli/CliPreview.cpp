// Commands of the proposal preview: the display tables as JSON, and a chart as a picture.
#include "Cli.h"


#include "app/Environment.h"
#include "clients/Families.h"
#include "clients/Plans.h"
#include "core/Sqlite.h"
#include "output/OutputWriter.h"
#include "product/ProductDb.h"
#include "preview/ChartPainter.h"
#include "preview/Preview.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>

#include <memory>

namespace ance::cli {
namespace {

// The id of the row of `table` whose ID or Name is `key`, within the family when given.
int findRecord(Db& db, const QString& table, const QString& key, int familyId)
{
    const QString owner = familyId ? QStringLiteral(" AND FID=?2") : QString();
    bool numeric = false;
    const int id = key.toInt(&numeric);
    if (numeric) {
        const QVariant found = db.scalar(QStringLiteral("SELECT ID FROM \"%1\" WHERE ID=?1%2").arg(checkedTableName(table), owner),
                                         familyId ? QVariantList{id, familyId} : QVariantList{id});
        if (found.isValid())
            return found.toInt();
    }
    return db.scalar(QStringLiteral("SELECT ID FROM \"%1\" WHERE Name=?1%2 ORDER BY ID LIMIT 1").arg(checkedTableName(table), owner),
                     familyId ? QVariantList{key, familyId} : QVariantList{key})
        .toInt();
}

struct OpenedPreview {
    std::unique_ptr<Db> client;
    std::unique_ptr<ProductDb> product;
    PreviewData data;
};

// Opens --family and --plan and builds the preview; nullopt (message printed) on failure.
std::optional<OpenedPreview> openPreview(Context& context)
{
    const auto familyKey = context.required(QStringLiteral("--family"));
    const auto planKey = context.required(QStringLiteral("--plan"));
    if (!familyKey || !planKey)
        return std::nullopt;
    OpenedPreview opened;
    opened.client = std::make_unique<Db>(appState().databases.client);
    opened.product = std::make_unique<ProductDb>(appState().databases.product);
    LoadedPlan& plan = loadedPlan();
    ClientSession session{*opened.client, *opened.product, plan};
    const int familyId = findRecord(*opened.client, QStringLiteral("Family"), *familyKey, 0);
    if (!familyId || !OpenFamily(session, familyId)) {
        fail(QStringLiteral("没有找到家庭：%1").arg(*familyKey));
        return std::nullopt;
    }
    const int planId = findRecord(*opened.client, QStringLiteral("Project"), *planKey, familyId);
    if (!planId || !OpenPlan(session, planId)) {
        fail(QStringLiteral("没有找到方案：%1").arg(*planKey));
        return std::nullopt;
    }
    if (plan.policyCount == 0) {
        const QString notice = setAsideNotice(plan);
        fail(QStringLiteral("请为这个方案增加保单。") + (notice.isEmpty() ? QString() : QStringLiteral("\n") + notice));
        return std::nullopt;
    }
    opened.data = BuildPreview(plan, *opened.product, configuredCompanyName(), readDisplayOptions());
    return opened;
}

QJsonObject tableJson(const DisplayTable& table)
{
    QJsonArray rows;
    for (int r = 1; r < table.rowCount(); ++r)
        rows.append(QJsonArray::fromStringList(table.row(r)));
    return QJsonObject{{"titles", QJsonArray::fromStringList(table.titles())}, {"rows", rows}};
}

QJsonObject responsibilitiesJson(const ResponsibilityTable& table)
{
    QJsonArray rows;
    for (const ResponsibilityRow& row : table.rows)
        rows.append(QJsonArray{row.product, row.category, row.text});
    return QJsonObject{{"titles", QJsonArray::fromStringList(ResponsibilityTable::titles())}, {"rows", rows}};
}

const QStringList& chartTableNames()
{
    static const QStringList names = {QStringLiteral("basic"), QStringLiteral("dividend"), QStringLiteral("universal"),
                                      QStringLiteral("unitlinked"), QStringLiteral("simple")};
    return names;
}

} // namespace

int cmdPreview(Context& context)
{
    const auto opened = openPreview(context);
    if (!opened)
        return 1;
    const PreviewData& d = opened->data;
    printJson(QJsonObject{
        {"family", loadedPlan().family.name},
        {"plan", d.planName},
        {"model", d.options.model},
        {"planDetail", tableJson(d.detail.table)},
        {"responsibilities", responsibilitiesJson(d.responsibilities)},
        {"basic", tableJson(d.tables.basic)},
        {"dividend", tableJson(d.tables.dividend)},
        {"universal", tableJson(d.tables.universal)},
        {"unitLinked", tableJson(d.tables.unitLinked)},
        {"simple", tableJson(d.tables.simple)},
        {"problems", QJsonArray::fromStringList(d.problems)},
        {"notice", setAsideNotice(loadedPlan())},
    });
    return 0;
}

int cmdChart(Context& context)
{
    const auto tableName = context.required(QStringLiteral("--table"));
    const auto out = context.required(QStringLiteral("--out"));
    if (!tableName || !out)
        return 1;
    const OutputTarget target = resolveOutputTarget(*out);
    if (!target.ok())
        return fail(target.refusal);
    const int index = int(chartTableNames().indexOf(tableName->toLower()));
    if (index < 0)
        return fail(QStringLiteral("--table 应为 basic、dividend、universal、unitlinked 或 simple：%1").arg(*tableName));
    const int width = context.option(QStringLiteral("--width")).value_or(QStringLiteral("875")).toInt();
    const int height = context.option(QStringLiteral("--height")).value_or(QStringLiteral("500")).toInt();
    if (width < 100 || height < 60 || width > 8000 || height > 8000)
        return fail(QStringLiteral("图片尺寸应在 100×60 与 8000×8000 像素之间"));
    const auto opened = openPreview(context);
    if (!opened)
        return 1;
    const int page = 2 + index;
    const DisplayTable& table = *opened->data.benefitTable(page);
    const ChartGeometry geometry = chartGeometry(table, chartKindOfPage(page), opened->data.options);

    const QImage image = renderBenefitChart(geometry, QSize(width, height));
    QString error;
    const bool written = writeOutput(
        target,
        [&](const QString& temporaryPath, QString* reason) {
            if (image.save(temporaryPath, "PNG"))
                return true;
            *reason = QStringLiteral("图片编码失败");
            return false;
        },
        &error);
    if (!written)
        return fail(error);
    printJson(QJsonObject{
        {"table", chartTableNames()[index]},
        {"out", QDir::toNativeSeparators(target.path)},
        {"width", width},
        {"height", height},
        {"drawn", geometry.drawable},
        {"years", table.yearCount()},
        {"step", geometry.vertical.step},
        {"series", int(geometry.series.size())},
    });
    return 0;
}

int cmdCheckTexts(Context& context)
{
    Q_UNUSED(context);
    ProductDb product(appState().databases.product);
    const QStringList unknown = unknownDescriptionKeys(product);
    printJson(QJsonObject{{"book", product.version()}, {"unknownKeys", QJsonArray::fromStringList(unknown)}});
    return unknown.isEmpty() ? 0 : 1;
}

} // namespace ance::cli
