/*
 * Walks through the policies and riders of a plan, hands each one to a calculator and adds the
 * result to the plan's tables. RunIllustration sets the current policy and member positions,
 * illustrateCurrent screens it, and the calculator fills productTable between BeginProductTable
 * and MergeProductTable. A rate that cannot be read yields 0 and marks the product as failed, and
 * the merge then leaves it out. The current policy, the accumulators and productTable are shared
 * and overwritten, so products must run one after another.
 */
#include "Illustration.h"

#include "Insurers.h"

#include <cmath>

namespace ance {

// The running premium is not among these; both callers reset it themselves just before.
void IllustrationState::clearAccumulators()
{
    dividend = {};
    cumDividend = {};
    unitLinkedCashValue = {};
    unitLinkedAccount = {};
    universalAccount = {};
}

Illustration::Illustration(const LoadedPlan& plan, ProductDb& db, const ScenarioRates& rates, PlanTables& tables)
    : plan(plan), db(db), rates(rates), tables(tables)
{
}

double Illustration::sumAssured() const
{
    return ance::sumAssured(current.baseValue, current.singleBaoE);
}

void Illustration::illustrateCurrent(Calculator dispatcher)
{
    if (current.productCode.isEmpty() || current.productCode == kInvalidProduct)
        return;
    m_productFailed = false;
    if (dispatcher == IllustratePa && paProducesNoTable(current.productCode))
        return; // free services: no premium and no table by design
    if (state.insuredIndex < 1 || state.insuredIndex > plan.personCount) {
        reportProblem(QStringLiteral("险种「%1」(%2)的被保险人不在本家庭中，未列入利益演示。")
                          .arg(current.productName, current.productCode));
        return;
    }
    // The finite test is needed because NaN compares false with everything and would pass the
    // second one.
    if (!std::isfinite(current.premium) || current.premium <= 0) {
        reportProblem(QStringLiteral("险种「%1」(%2)没有保费，未列入利益演示。").arg(current.productName, current.productCode));
        return;
    }
    state.runningPremium = 0;
    state.clearAccumulators();
    dispatcher(*this);
}

bool Illustration::BeginProductTable(TableKind kind, int years)
{
    // Resetting here as well as in illustrateCurrent lets one product fill a second table from
    // zero. The reset happens even when the term is not positive and false is returned.
    productTable = BenefitTable(kind, tables.of(kind).titles());
    state.runningPremium = 0;
    state.clearAccumulators();
    if (years <= 0)
        return false;
    productTable.extendTo(years);
    return true;
}

void Illustration::MergeProductTable(TableKind kind, int years)
{
    if (years <= 0 || m_productFailed)
        return;
    // This local name hides the member `plan`: in this function it means the merged table, not the
    // loaded plan.
    BenefitTable& plan = tables.of(kind);
    const int premiumColumn = cumPremiumColumn(kind);
    const int oldYears = plan.yearCount();
    if (oldYears < years) {
        // If a 10-year product ended with premiums of 5000 and a 20-year one follows, rows 11 to
        // 20 first receive that 5000 and then the new figures. The opposite order is handled
        // below, where the shorter product's total is added to the rows after its end.
        plan.extendTo(years);
        // Rows this product adds still carry the premiums of shorter products merged before.
        for (const auto& [carriedYears, carried] : plan.carries())
            for (int r = std::max(oldYears, carriedYears) + 1; r <= years; ++r)
                plan.add(r, premiumColumn, carried);
    }
    for (int r = 1; r <= years; ++r)
        for (int c = 1; c < plan.columnCount(); ++c)
            plan.add(r, c, productTable.at(r, c));
    // Basic tables carry their last row's premium; the other kinds their second-to-last.
    const int carriedRow = kind == TableKind::Basic ? years : years - 1;
    const float carried = float(productTable.at(carriedRow, premiumColumn));
    for (int r = years + 1; r <= plan.yearCount(); ++r)
        plan.add(r, premiumColumn, carried);
    plan.addCarry(years, carried);
}

RateSource Illustration::byYearRow(const QString& table)
{
    // A row that is not found is not reported here but when field() first reads from it.
    return RateSource{db.row(table, QStringLiteral("Age"), entryAge()), table,
                      QStringLiteral("Age=%1").arg(entryAge())};
}

RateSource Illustration::paidUpRow(const QString& key)
{
    const QString table = QStringLiteral("XJ_AAA");
    return RateSource{db.row(table, QStringLiteral("eName"), key), table, QStringLiteral("eName='%1'").arg(key)};
}

double Illustration::field(const RateSource& source, int position)
{
    if (!source.row) {
        if (!db.hasTable(source.table))
            reportMissing(QStringLiteral("费率表 %1").arg(source.table));
        else
            reportMissing(QStringLiteral("费率表 %1 中 %2 的行").arg(source.table, source.key));
        return 0.0;
    }
    if (!source.row->has(position)) {
        reportMissing(QStringLiteral("费率表 %1 中 %2 行的第 %3 列").arg(source.table, source.key).arg(position));
        return 0.0;
    }
    return source.row->at(position);
}

const QVector<std::pair<int, double>>& Illustration::ratesFrom(const QString& table, const QString& column, int age)
{
    // The separator character keeps different combinations of table, column and age from forming
    // the same key. An empty result is cached too.
    const QString key = table + u'\x1f' + column + u'\x1f' + QString::number(age);
    auto found = m_ratesFrom.constFind(key);
    if (found == m_ratesFrom.constEnd())
        found = m_ratesFrom.insert(key, db.premiumRatesFrom(table, column, age));
    return *found;
}

void Illustration::reportMissing(const QString& what)
{
    if (m_productFailed)
        return; // the first gap of a product is enough to find it
    reportProblem(QStringLiteral("险种「%1」(%2)缺少%3，未列入利益演示。").arg(current.productName, current.productCode, what));
}

void Illustration::reportProblem(const QString& text)
{
    // The flag is set even if the text is already listed, so a repeated problem still keeps this
    // product out of the tables.
    m_productFailed = true;
    if (!m_problems.contains(text))
        m_problems << text;
}

namespace {

// Positions of the members whose id is the insured's and the holder's; 0 when none.
void locateMembers(const LoadedPlan& plan, const CurrentPolicy& policy, IllustrationState& state)
{
    state.insuredIndex = 0;
    state.holderIndex = 0;
    // Members count from 1, which leaves 0 free to mean none. The loop does not stop at a match,
    // so the last of several equal ids wins.
    for (int i = 1; i <= std::min(plan.personCount, kMaxPersons); ++i) {
        if (plan.persons[i].id == policy.insuredId)
            state.insuredIndex = i;
        if (plan.persons[i].id == policy.holderId)
            state.holderIndex = i;
    }
}


} // namespace

QStringList RunIllustration(const LoadedPlan& plan, ProductDb& db, const ScenarioRates& rates,
                            Calculator dispatcher, PlanTables& tables)
{
    Illustration run(plan, db, rates, tables);
    // Without a dispatcher the tables stay untouched and no problem is listed.
    if (!dispatcher)
        return {};
    for (int m = 1; m <= std::min(plan.policyCount, kMaxPolicies); ++m) {
        run.state.mainIndex = m;
        run.state.riderIndex = 0;
        run.current = plan.policies[m];
        locateMembers(plan, run.current, run.state);
        run.illustrateCurrent(dispatcher);
        const int riderCount = std::min(plan.policies[m].riderCount, kMaxRiders);
        for (int r = 1; r <= riderCount; ++r) {
            run.state.riderIndex = r;
            // Rider fields are written over the current policy in place, so whatever they do not
            // replace remains from the main policy or the rider before. The member positions are
            // not looked up again, and a failed main policy does not stop its riders.
            copyRiderFields(plan.riders[m][r], run.current);
            run.illustrateCurrent(dispatcher);
        }
    }
    return run.problems();
}

QStringList RunIllustration(const LoadedPlan& plan, ProductDb& db, const ScenarioRates& rates,
                            const QString& companyFullName, PlanTables& tables)
{
    return RunIllustration(plan, db, rates, dispatcherFor(companyFullName), tables);
}

} // namespace ance
