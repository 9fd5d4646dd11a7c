// The China Pacific figures: RunIllustration over 15 policies with 15 riders each on a newborn
// (mixed China Pacific products, whole-life tables to 105), and LoadContract on a stored plan
// of 15 whole-life policies with 15 riders each, both on the China Pacific book given with
// --cpic-db FILE.
#include "Bench.h"

#include "app/Environment.h"
#include "app/Startup.h"
#include "clients/Families.h"
#include "clients/Plans.h"
#include "clients/Premium.h"
#include "clients/Terms.h"
#include "core/Prompter.h"
#include "core/RecordId.h"
#include "core/Sqlite.h"
#include "engine/Illustration.h"
#include "engine/Insurers.h"
#include "product/ProductDb.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace ance::bench {
namespace {

// Tried in this order until the plan has kMaxPolicies. A code that cannot be priced adds nothing,
// so the list holds one more than the 15 needed.
const char* const kCpicMains[] = {"CTAKA", "CSAQA", "CTAKB", "CSAQB", "BBG",  "CHLQ", "CSYLA", "ZHYH",
                                  "WNQN",  "SELA",  "ZNJA",  "ZNJB",  "HLLA", "HLLB", "HLLC", "HLLD"};

void print(const char* name, double value)
{
    // Counts get three decimals too: 15 policies print as 15.000.
    std::printf("%s: %.3f\n", name, value);
    std::fflush(stdout);
}

// The first option of a list, or "20年缴" when offered.
QString defaultTitle(const QVector<ProductOption>& options, bool optional)
{
    // Stays empty when no option has the wanted flag, so a product without optional choices gets
    // an empty optional title.
    QString title;
    for (const ProductOption& o : options) {
        if (o.optional != optional)
            continue;
        if (title.isEmpty())
            title = o.title;
        // Wins over an earlier title: from 10年缴 and 20年缴 the result is 20年缴.
        if (o.title == QStringLiteral("20年缴"))
            return o.title;
    }
    return title;
}

// Adds a priced policy with up to 15 riders (the allowed riders, repeated).
void addPolicy(LoadedPlan& plan, ProductDb& book, const QString& code)
{
    const PersonSlot& insured = plan.persons[1];
    const auto info = book.mainProduct(code);
    // This and the later early returns come before policyCount is raised, so a product that fails
    // changes only the work slots and the caller can go on to the next code.
    if (!info)
        return;
    PolicySlot& p = plan.workPolicy;
    // The work slot is used again for each product; the reset keeps the previous one's values out.
    p = PolicySlot();
    p.insuredId = p.holderId = insured.id;
    p.productCode = code;
    p.productName = info->name;
    const QVector<ProductOption> options = book.mainOptions(code, insured.age);
    p.optionTitle = defaultTitle(options, false);
    p.optionalTitle = defaultTitle(options, true);
    p.singleBaoE = info->singleBaoE;
    p.baseValue = 2;
    if (!deriveMainTerms(book, p, insured))
        return;
    QStringList riders;
    for (const QString& rider : book.ridersOf(code)) {
        const auto r = book.rider(rider);
        if (r && r->minAge <= insured.age && insured.age <= r->maxAge && rider != QStringLiteral("FHMN"))
            riders << rider;
    }
    int count = 0;
    // Slots count from 1 but the list from 0, so the rider is picked before count is raised. With
    // 6 allowed riders, slots 1 to 6 take riders 0 to 5 and slot 7 takes rider 0 again. The test
    // for an empty list also keeps the modulo from dividing by zero.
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
    // p refers to plan.workPolicy, so a product code that CalcFee turns into kInvalidProduct is
    // seen here.
    if (p.productCode == kInvalidProduct)
        return;
    const int index = ++plan.policyCount;
    plan.policies[index] = p;
    // Counts the riders copied, which closes gaps: when work rider 2 is dropped, rider 3 lands in
    // slot 2. Besides invalid riders, those paid for longer than the main policy are dropped: 25
    // years against 20 goes, 20 against 20 stays.
    int kept = 0;
    for (int i = 1; i <= count; ++i)
        if (plan.workRiders[i].productCode != kInvalidProduct && plan.workRiders[i].payYears <= p.payYears)
            plan.riders[index][++kept] = plan.workRiders[i];
    // The copy of p made above still carries the count from before riders were dropped.
    plan.policies[index].riderCount = kept;
}

void benchCpicEngine(const QString& bookPath)
{
    LoadedPlan plan;
    plan.personCount = 1;
    plan.persons[1].id = 1;
    plan.persons[1].name = QStringLiteral("张小");
    plan.persons[1].age = 0;
    plan.persons[1].isMale = false;
    {
        // Scoped so that this connection is gone before the timed one opens; the cold run then
        // starts on a ProductDb that has not priced the plan.
        ProductDb pricing(bookPath);
        for (const char* code : kCpicMains)
            if (plan.policyCount < kMaxPolicies)
                addPolicy(plan, pricing, QString::fromLatin1(code));
    }
    int riders = 0;
    for (int m = 1; m <= plan.policyCount; ++m)
        riders += plan.policies[m].riderCount;
    const ScenarioRates rates = ScenarioRates::forModel(1);
    const QString company = QStringLiteral("中国太平洋人寿保险股份有限公司");
    ProductDb book(bookPath);
    QElapsedTimer timer;
    timer.start();
    // Making the empty tables is timed here as in the loop below, so the cold and median figures
    // cover the same work.
    PlanTables cold = emptyPlanTables(plan);
    const QStringList problems = RunIllustration(plan, book, rates, company, cold);
    const double coldMs = timer.nsecsElapsed() / 1e6;
    std::vector<double> times;
    for (int i = 0; i < 51; ++i) {
        timer.restart();
        PlanTables tables = emptyPlanTables(plan);
        RunIllustration(plan, book, rates, company, tables);
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    // Of 51 times, index 25 is the 26th smallest, the median; nth_element puts it there without a
    // full sort.
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    print("engine.cpic.plan.policies", plan.policyCount);
    print("engine.cpic.plan.riders", riders);
    print("engine.cpic.plan.basicRows", cold.basic.yearCount());
    print("engine.cpic.plan.problems", problems.size());
    print("engine.cpic.runIllustration.coldMs", coldMs);
    print("engine.cpic.runIllustration.medianMs", times[times.size() / 2]);
}

// A man of 30 and 15 whole-life policies, each with the 15 riders allowed on it.
void storeCpicPlan(ClientSession& session, ScriptedPrompter& prompter)
{
    prompter.answer(QStringLiteral("基准家庭"));
    NewFamily(prompter, session);
    MemberFields man{QStringLiteral("张伟"), true, false, QDate(), 30, 1};
    saveMember(prompter, session, 1, man);
    prompter.answer(QStringLiteral("基准方案"));
    NewProject(prompter, session);
    const int person = session.plan.persons[1].id;
    // Fifteen entries, the number benchCpicClients expects on a policy; ZYBT and ZYFY come twice
    // to fill the last two places.
    const std::pair<const char*, const char*> riders[] = {
        {"ZYBT", "一年期"},   {"ZYFY", "一年期"},  {"FSSYL", "一年期"},       {"FZYYL", "一年期"}, {"FYYJ", "一年期"},
        {"SARSA", "一年期"},  {"SARSB", "一年期"}, {"FTJB", "一年期"},        {"FYWYL", "至65周岁"},
        {"FTYWSH", "随主险缴费期"}, {"SHJX", "至70周岁"}, {"FPHI", "至65周岁"}, {"FLNHL", "20年缴"},
        {"ZYBT", "一年期"},   {"ZYFY", "一年期"},
    };
    // One commit covers the 15 policies and their 225 riders, instead of one for each insert.
    Transaction transaction(session.db);
    for (int i = 0; i < kMaxPolicies; ++i) {
        const int id = int(NewRecordId(session.db, QStringLiteral("Main")));
        session.db.exec(QStringLiteral("INSERT INTO Main VALUES (?1,?2,?3,?4,'CTAKA','20年缴','',?5,0,'')"),
                        {id, session.plan.plan.id, person, person, 10 + i});
        for (const auto& [code, option] : riders)
            session.db.exec(QStringLiteral("INSERT INTO Attachment VALUES (?1,?2,?3,?4,'',1,0,'')"),
                            {int(NewRecordId(session.db, QStringLiteral("Attachment"))), id, QString::fromLatin1(code),
                             QString::fromUtf8(option)});
    }
    transaction.commit();
}

void benchCpicClients(const QString& bookPath)
{
    // Declared before the databases, so the folder is deleted only after they are closed.
    QTemporaryDir folder;
    StartupOptions options;
    options.home = folder.filePath(QStringLiteral("home"));
    options.today = QDate(2026, 12, 15);
    options.productDb = bookPath;
    ScriptedPrompter prompter;
    // No built-in books are passed, as the product data comes from options.productDb.
    if (!InitApplication(prompter, options, {})) {
        std::fprintf(stderr, "benchCpic: start-up failed\n");
        return;
    }
    {
        Db client(appState().databases.client);
        ProductDb product(appState().databases.product);
        LoadedPlan plan;
        ClientSession session{client, product, plan};
        storeCpicPlan(session, prompter);
        LoadContract(session); // warm the caches
        // A plan of another size is reported but still timed, so stderr belongs with the figures.
        if (plan.policyCount != kMaxPolicies || plan.policies[1].riderCount != kMaxRiders)
            std::fprintf(stderr, "benchCpic: plan loaded with %d policies, %d riders on the first\n", plan.policyCount,
                         plan.policies[1].riderCount);
        std::vector<double> millis;
        for (int run = 0; run < 31; ++run) {
            QElapsedTimer timer;
            timer.start();
            LoadContract(session);
            millis.push_back(timer.nsecsElapsed() / 1e6);
        }
        std::sort(millis.begin(), millis.end());
        print("clients.cpic.loadcontract.policies", plan.policyCount);
        // Takes the first policy's count for all of them, 15 × 15 = 225, since storeCpicPlan gives
        // each policy the same list.
        print("clients.cpic.loadcontract.riders", plan.policyCount * plan.policies[1].riderCount);
        print("clients.cpic.loadcontract.median_ms", millis[millis.size() / 2]);
    }
    ShutdownCleanup();
}

} // namespace

void benchCpic(const QString& bookPath)
{
    // The book is optional: without it a notice goes to stdout and both benchmarks are skipped.
    if (bookPath.isEmpty() || !QFileInfo::exists(bookPath)) {
        std::printf("cpic: no China Pacific book (ance-bench --cpic-db FILE)\n");
        return;
    }
    benchCpicClients(bookPath);
    // Opens bookPath itself and needs no running program, so it goes ahead even when the start-up
    // in benchCpicClients failed.
    benchCpicEngine(bookPath);
}

} // namespace ance::bench
