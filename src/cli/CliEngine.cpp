// Commands of the illustration engine: illustrate a stored plan, check the product book.
#include "Cli.h"

#include "app/Environment.h"
#include "clients/Families.h"
#include "clients/Plans.h"
#include "core/Sqlite.h"
#include "engine/BookCheck.h"
#include "engine/Illustration.h"
#include "product/ProductDb.h"

#include <QJsonArray>
#include <QJsonObject>

namespace ance::cli {
namespace {

QJsonObject tableJson(const BenefitTable& table)
{
    QJsonArray titles;
    for (const QString& title : table.titles())
        titles.append(title);
    QJsonArray rows;
    for (int year = 1; year <= table.yearCount(); ++year) {
        QJsonArray row{year};
        for (int column = 1; column < table.columnCount(); ++column)
            row.append(table.at(year, column));
        rows.append(row);
    }
    return QJsonObject{{"titles", titles}, {"rows", rows}};
}

} // namespace

int cmdIllustrate(Context& context)
{
    const auto familyKey = context.required(QStringLiteral("--family"));
    const auto planKey = context.required(QStringLiteral("--plan"));
    if (!familyKey || !planKey)
        return 1;
    const std::optional<QString> typedModel = context.option(QStringLiteral("--model"));
    if (typedModel && *typedModel != u"0" && *typedModel != u"1")
        return fail(QStringLiteral("--model 只能是 0（基准算法）或 1（保监会算法）：%1").arg(*typedModel));
    const QString model =
        typedModel.value_or(ReadSetting(QStringLiteral("Option"), QStringLiteral("算法模型"), QStringLiteral("1")));
    const DatabasePaths& paths = appState().databases;
    Db client(paths.client);
    ProductDb product(paths.product);
    LoadedPlan& plan = loadedPlan();
    ClientSession session{client, product, plan};
    const int familyId = recordIdByKey(client, QStringLiteral("Family"), *familyKey, 0);
    if (!familyId || !OpenFamily(session, familyId))
        return fail(QStringLiteral("没有找到家庭：%1").arg(*familyKey));
    const int planId = recordIdByKey(client, QStringLiteral("Project"), *planKey, familyId);
    if (!planId || !OpenPlan(session, planId))
        return fail(QStringLiteral("没有找到方案：%1").arg(*planKey));

    PlanTables tables = emptyPlanTables(plan);
    const ScenarioRates rates = ScenarioRates::forSetting(model);
    const QStringList problems = RunIllustration(plan, product, rates, configuredCompanyName(), tables);
    printJson(QJsonObject{
        {"family", plan.family.name},
        {"plan", plan.plan.name},
        {"model", scenarioModelOf(model)},
        {"basic", tableJson(tables.basic)},
        {"dividend", tableJson(tables.dividend)},
        {"universal", tableJson(tables.universal)},
        {"unitLinked", tableJson(tables.unitLinked)},
        {"problems", QJsonArray::fromStringList(problems)},
        {"notice", setAsideNotice(plan)},
    });
    return 0;
}

int cmdCheckBook(Context& context)
{
    Q_UNUSED(context);
    ProductDb product(appState().databases.product);
    const BookCheckReport report = CheckBook(product, configuredCompanyName());
    printJson(QJsonObject{
        {"book", product.version()},
        {"company", configuredCompanyName()},
        {"plansChecked", report.plansChecked},
        {"emptyCells", report.emptyCells},
        {"gapCount", int(report.gaps.size())},
        {"gaps", QJsonArray::fromStringList(report.gaps)},
    });
    return report.gaps.isEmpty() ? 0 : 1;
}

} // namespace ance::cli
