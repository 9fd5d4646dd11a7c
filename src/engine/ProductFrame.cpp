#include "ProductFrame.h"

#include "SharedRules.h"
#include "core/Rounding.h"

namespace ance {

ProductFrame::ProductFrame(Illustration& run, Participating participating)
    : run(run), p(run.current), E(run.entryAge()), N(p.insureYears), BF(run.baseValue()), SA(run.sumAssured()),
      m_participating(participating == Participating::Yes), m_yearlyPremium(p.premium)
{
}

double ProductFrame::byYearValue(const RateSource& row, int year) { return cashValueByYear(run, row, year); }

double ProductFrame::paidUpSwitch(const RateSource& row, const RateSource& paidUpRow, int year)
{
    return cashValuePaidUpSwitch(run, row, paidUpRow, year);
}

double ProductFrame::premiumOfYear(IllustrationState& state, int year) const
{
    if (m_singleShownEveryYear)
        return premiumInJiao(p.premium);
    if ((year - 1) % m_payEvery != 0)
        return state.runningPremium;
    return accumulatePremium(state, year, p.payYears, m_yearlyPremium);
}

double ProductFrame::totalPremium() const
{
    IllustrationState scratch;
    double total = 0;
    for (int y = 1; y <= N; ++y)
        total = premiumOfYear(scratch, y);
    return total;
}

void ProductFrame::fill(const std::function<YearFigures(int, double)>& figures)
{
    if (run.productFailed() || !run.BeginProductTable(TableKind::Basic, N))
        return;
    BenefitTable& t = run.productTable;
    for (int y = 1; y <= N; ++y) {
        const double cum = double(premiumOfYear(run.state, y));
        const YearFigures f = figures(y, cum);
        t.set(y, basic::survivalBenefit, f.survival);
        t.set(y, basic::cumPremium, cum);
        if (f.hasCashValue)
            t.set(y, basic::cashValue, m_zeroLastBasicCashValue && y == N ? 0.0 : f.cashValue);
        if (f.cover) {
            t.set(y, run.insuredCoverColumn(), *f.cover);
            if (m_coverHolderToo && run.state.holderIndex != run.state.insuredIndex && run.state.holderIndex >= 1)
                t.set(y, basic::cover(run.state.holderIndex), *f.cover);
        }
    }
    run.MergeProductTable(TableKind::Basic, N);
    if (!m_participating || run.productFailed())
        return;
    run.BeginProductTable(TableKind::Dividend, N);
    for (int y = 1; y <= N; ++y) {
        const double cum = double(premiumOfYear(run.state, y));
        const YearFigures f = figures(y, cum);
        run.productTable.set(y, dividend::cumPremium, cum);
        run.productTable.set(y, dividend::cashValue, f.cashValue);
        writeDividends(run, y, f.cashValue);
    }
    run.MergeProductTable(TableKind::Dividend, N);
}

} // namespace ance
