#include "SharedRules.h"

#include "core/Rounding.h"

namespace ance {

double wholeYuan(double amount)
{
    return roundHalfEven(amount);
}

double accumulatePremium(IllustrationState& state, int year, int payYears, double premium)
{
    if (year <= payYears)
        addPremium(state, premium);
    return state.runningPremium;
}

double addPremium(IllustrationState& state, double premium)
{
    // Both terms are whole jiao; rounding the sum again removes binary noise, not money.
    state.runningPremium = premiumInJiao(state.runningPremium + premiumInJiao(premium));
    return state.runningPremium;
}

double cashValueOf(double factor, double baseValue)
{
    return wholeYuan(factor * baseValue);
}

double cashValueByYear(Illustration& run, const RateSource& byYear, int year)
{
    return cashValueOf(run.field(byYear, year), run.baseValue());
}

double cashValuePaidUpSwitch(Illustration& run, const RateSource& byYear, const RateSource& paidUp, int year)
{
    if (year < run.current.payYears)
        return cashValueByYear(run, byYear, year);
    return cashValueOf(run.field(paidUp, run.entryAge() + year), run.baseValue());
}

void writeDividends(Illustration& run, int year, double cashValue)
{
    IllustrationState& s = run.state;
    const float cv = float(cashValue);
    for (int k = kScenarioLow; k <= kScenarioHigh; ++k) {
        s.dividend[k] = cv * run.rates.dividendRate[k];
        s.cumDividend[k] = s.cumDividend[k] * run.rates.dividendInterest[k] + s.dividend[k];
    }
    BenefitTable& t = run.productTable;
    t.set(year, dividend::dividendHigh, s.dividend[kScenarioHigh]);
    t.set(year, dividend::cumDividendHigh, s.cumDividend[kScenarioHigh]);
    t.set(year, dividend::dividendMid, s.dividend[kScenarioMid]);
    t.set(year, dividend::cumDividendMid, s.cumDividend[kScenarioMid]);
    t.set(year, dividend::dividendLow, s.dividend[kScenarioLow]);
    t.set(year, dividend::cumDividendLow, s.cumDividend[kScenarioLow]);
}

} // namespace ance
