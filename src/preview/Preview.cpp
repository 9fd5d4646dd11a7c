#include "Preview.h"

#include "engine/Illustration.h"

namespace ance {

const DisplayTable* PreviewData::benefitTable(int page) const
{
    switch (page) {
    case 2:
        return &tables.basic;
    case 3:
        return &tables.dividend;
    case 4:
        return &tables.universal;
    case 5:
        return &tables.unitLinked;
    case 6:
        return &tables.simple;
    default:
        return nullptr;
    }
}

ChartKind chartKindOfPage(int page)
{
    switch (page) {
    case 3:
        return ChartKind::Dividend;
    case 4:
        return ChartKind::Universal;
    case 5:
        return ChartKind::UnitLinked;
    case 6:
        return ChartKind::Simple;
    default:
        return ChartKind::Basic;
    }
}

PreviewData BuildPreview(LoadedPlan& plan, ProductDb& db, const QString& companyFullName, const DisplayOptions& options)
{
    PreviewData data;
    data.options = options;
    data.showNames = options.showNames();
    const ScenarioRates rates = ScenarioRates::forModel(options.model == 0 ? 0 : 1);
    data.planName = plan.plan.name;
    data.detail = buildPlanDetailTable(plan);
    data.responsibilities = FillResponsibilityTable(plan, db, data.showNames);
    PlanTables engine = emptyPlanTables(plan);
    data.engineProblems = RunIllustration(plan, db, rates, companyFullName, engine);
    data.problems = data.engineProblems;
    QVector<int> ages;
    for (int i = 1; i <= plan.personCount; ++i)
        ages << plan.persons[i].age;
    data.tables = postProcessTables(engine, ages, options);
    for (const QString& key : data.responsibilities.unknownKeys)
        data.problems << QStringLiteral("产品库保险责任描述中有未知关键字：") + key;
    return data;
}

} // namespace ance
