// Rounding helpers: the one place where money and terms are rounded.
//
// The default rounding of the system is to nearest with halves to the even neighbour
// (banker's rounding). A few steps round halves up or away from zero; each has its own
// function so that no caller invents a variant.
#pragma once

namespace ance {

// Round to `digits` decimals, halves to the even neighbour: 2.5 -> 2, 3.5 -> 4, -2.5 -> -2.
double roundHalfEven(double value, int digits = 0);

// Round to `digits` decimals, halves towards positive infinity: 2.5 -> 3, -2.5 -> -2.
double roundHalfUp(double value, int digits = 0);

// Round to `digits` decimals, halves away from zero: 2.5 -> 3, -2.5 -> -3.
double roundHalfAway(double value, int digits = 0);

// A premium as the client pays it: to the jiao (0.1 yuan), halves to even. Sums of premiums are
// taken over these amounts, so the plan total, its parts and the illustrated cumulative premium
// are the same money at the same precision.
double premiumInJiao(double yuan);

// Whole-number convenience for terms and ages (halves to even).
int roundToInt(double value);

} // namespace ance
