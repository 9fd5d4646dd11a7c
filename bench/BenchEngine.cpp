// Benchmark of the illustration engine: RunIllustration over a plan of 15 policies with 15
// riders each (mixed China Life products on a newborn insured, so whole-life tables run 105
// years), priced from the built-in book. Prints the median time and the SQL statements run:
// the first run reads every rate row once (plus the table checks); later runs find the rows
// cached and only re-read the yearly-renewable riders' tables, once per table and run.
#include "Bench.h"

#include "app/Startup.h"
#include "clients/Premium.h"
#include "clients/Terms.h"
#include "engine/Illustration.h"
#include "engine/Insurers.h"
#include "product/EmbeddedBooks.h"
#include "product/ProductDb.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace ance::bench {
namespace {

const char* const kMainCodes[] = {"HGSG", "XRZS", "KNZS", "XRHB", "HGSH", "SHYL", "SBYL", "JSXYA",
                                  "QXLQ", "HGXG", "KNDQ", "SELQ", "ZNJA", "HGYN", "GASMA", "HFLQ", "RYLQ"};

// The editor's default option of a list: the first, or "20年缴" when offered.
QString defaultTitle(const QVector<ProductOption>& options, bool optional)
{
    QString title;
    for (const ProductOption& o : options) {
        if (o.optional != optional)
            continue;
        if (title.isEmpty())
            title = o.title;
        if (o.title == QStringLiteral("20年缴"))
            return o.title;
    }
    return title;
}

// Adds a priced policy with up to 15 riders (the allowed riders, repeated); false when the
// book does not price it.
bool addPolicy(LoadedPlan& plan, ProductDb& book, const QString& code)
{
    const PersonSlot& insured = plan.persons[1];
    const auto info = book.mainProduct(code);
    if (!info)
        return false;
    PolicySlot& p = plan.workPolicy;
    p = PolicySlot();
    p.insuredId = p.holderId = insured.id;
    p.productCode = code;
    p.productName = info->name;
    const QVector<ProductOption> options = book.mainOptions(code, insured.age);
    p.optionTitle = defaultTitle(options, false);
    p.optionalTitle = defaultTitle(options, true);
    p.singleBaoE = info->singleBaoE;
    p.baseValue = 10;
    if (!deriveMainTerms(book, p, insured))
        return false;
    QStringList riders;
    for (const QString& rider : book.ridersOf(code)) {
        const auto r = book.rider(rider);
        if (r && r->minAge <= insured.age && insured.age <= r->maxAge)
            riders << rider;
    }
    int count = 0;
    while (!riders.isEmpty() && count < kMaxRiders) {
        const QString riderCode = riders[count % riders.size()];
        RiderSlot& r = plan.workRiders[++count];
        r = RiderSlot();
        r.productCode = riderCode;
        r.productName = book.rider(riderCode)->name;
        r.singleBaoE = book.rider(riderCode)->singleBaoE;
        r.optionTitle = defaultTitle(book.riderOptions(riderCode), false);
        r.baseValue = 2;
        deriveRiderTerms(book, r, insured.age);
    }
    p.riderCount = count;
    CalcFee(plan, book);
    if (p.productCode == kInvalidProduct)
        return false;
    const int index = ++plan.policyCount;
    plan.policies[index] = p;
    int kept = 0;
    for (int i = 1; i <= count; ++i)
        if (plan.workRiders[i].productCode != kInvalidProduct)
            plan.riders[index][++kept] = plan.workRiders[i];
    plan.policies[index].riderCount = kept;
    return true;
}

} // namespace

void benchEngine()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("product.db"));
    {
        QFile file(path);
        const QByteArrayView bytes = embeddedBooks().value(0).bytes;
        if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly)) {
            std::printf("engine: no product book\n");
            return;
        }
        file.write(bytes.data(), bytes.size());
    }
    LoadedPlan plan;
    plan.personCount = 1;
    plan.persons[1].id = 1;
    plan.persons[1].name = QStringLiteral("张小");
    plan.persons[1].age = 0;
    plan.persons[1].isMale = false;
    {
        ProductDb pricing(path);
        for (const char* code : kMainCodes)
            if (plan.policyCount < kMaxPolicies)
                addPolicy(plan, pricing, QString::fromLatin1(code));
    }
    int riders = 0;
    for (int m = 1; m <= plan.policyCount; ++m)
        riders += plan.policies[m].riderCount;

    const ScenarioRates rates = ScenarioRates::forModel(1);
    const QString company = QStringLiteral("中国人寿保险股份有限公司");
    ProductDb book(path);
    QElapsedTimer timer;
    const long long before = book.statementsRun();
    timer.start();
    PlanTables cold = emptyPlanTables(plan);
    const QStringList problems = RunIllustration(plan, book, rates, company, cold);
    const double coldMs = timer.nsecsElapsed() / 1e6;
    const long long coldStatements = book.statementsRun() - before;

    std::vector<double> times;
    long long warmStatements = 0;
    for (int i = 0; i < 51; ++i) {
        const long long start = book.statementsRun();
        timer.restart();
        PlanTables tables = emptyPlanTables(plan);
        RunIllustration(plan, book, rates, company, tables);
        times.push_back(timer.nsecsElapsed() / 1e6);
        warmStatements = book.statementsRun() - start;
    }

    printFigure("engine.plan.policies", plan.policyCount);
    printFigure("engine.plan.riders", riders);
    printFigure("engine.plan.basicRows", cold.basic.yearCount());
    printFigure("engine.plan.problems", problems.size());
    printFigure("engine.runIllustration.coldMs", coldMs);
    printFigure("engine.runIllustration.medianMs", median(times));
    printFigure("engine.sqlStatements.coldRun", double(coldStatements));
    printFigure("engine.sqlStatements.warmRun", double(warmStatements));
}

} // namespace ance::bench
