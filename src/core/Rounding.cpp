#include "Rounding.h"

#include <algorithm>
#include <cmath>

namespace ance {
namespace {

// A value counts as lying on a half when it is within this relative distance of it. Scaling
// by a power of ten moves binary fractions off the exact half (2.675 * 100 = 267.49999...),
// and a decimal amount typed as x.xx5 must still round as a half. The distance is capped: a
// relative one alone grows with the amount until every fraction of a large amount counts as a
// half (123456789.01 rounded to 123456789.02); the cap stays far above a double's error there.
constexpr double kHalfTolerance = 1e-9;
constexpr double kMaxHalfDistance = 1e-3;

double scaleFor(int digits) { return std::pow(10.0, digits); }

template <typename HalfRule>
double roundWith(double value, int digits, HalfRule onHalf)
{
    if (!std::isfinite(value))
        return value;
    const double scale = scaleFor(digits);
    const double scaled = value * scale;
    const double lower = std::floor(scaled);
    const double fraction = scaled - lower;
    const double tolerance = std::min(kHalfTolerance * std::max(1.0, std::fabs(scaled)), kMaxHalfDistance);
    double result;
    if (std::fabs(fraction - 0.5) <= tolerance)
        result = onHalf(lower);
    else
        result = fraction < 0.5 ? lower : lower + 1.0;
    result /= scale;
    return result == 0.0 ? 0.0 : result; // no negative zero in output
}

} // namespace

double roundHalfEven(double value, int digits)
{
    return roundWith(value, digits, [](double lower) {
        return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
    });
}

double roundHalfUp(double value, int digits)
{
    return roundWith(value, digits, [](double lower) { return lower + 1.0; });
}

double roundHalfAway(double value, int digits)
{
    return roundWith(value, digits, [](double lower) { return lower < 0 ? lower : lower + 1.0; });
}

double premiumInJiao(double yuan) { return roundHalfEven(yuan, 1); }

int roundToInt(double value) { return static_cast<int>(roundHalfEven(value)); }

} // namespace ance
