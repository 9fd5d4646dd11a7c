// Rules shared by the product calculators of every insurer: premium accumulation, cash
// values from rate rows and the dividend rule.
//
// Rounding: cash values are whole yuan, halves to even; cumulative premiums are the sum of the
// premiums as paid, to the jiao (the plan's own precision); dividends and accounts are single
// precision.
#pragma once

#include "Illustration.h"

namespace ance {

// Whole yuan, halves to the even neighbour.
double wholeYuan(double amount);

// In a paying year (year <= payYears) adds `premium`, as paid (to the jiao), to the running
// premium; returns the running premium (the year's cumPremium). The sum is exact: rounding the
// running total to whole yuan each year would lose up to half a yuan a year.
double accumulatePremium(IllustrationState& state, int year, int payYears, double premium);
// Adds `premium` whatever the year (tables that stop at the end of payment).
double addPremium(IllustrationState& state, double premium);

// round(factor × baseValue).
double cashValueOf(double factor, double baseValue);
// Field `year` of the by-year row times the base value.
double cashValueByYear(Illustration& run, const RateSource& byYear, int year);
// By-year while year < payYears; from year payYears on the paid-up factor at attained age
// (entry age + year).
double cashValuePaidUpSwitch(Illustration& run, const RateSource& byYear, const RateSource& paidUp, int year);

// Dividend rule on the year's cash value: updates the dividend accumulators of the state and
// writes the dividend columns of year `year` of the product table (a dividend table).
void writeDividends(Illustration& run, int year, double cashValue);

} // namespace ance
