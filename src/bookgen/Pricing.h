// Actuarial valuation of one policy of the catalogue on the stated basis.
//
// Benefits are valued per unit by a backward recursion over the policy years (deaths and
// survival benefits at the end of the year, premiums at its start). The premium (or, for
// products sold by premium, the sum assured) is the one that makes the reserve at issue
// zero; it is found by a secant search, so benefits that return premiums or reserves are
// priced exactly.
#pragma once

#include "Catalogue.h"

#include <optional>
#include <vector>

namespace ance::bookgen {

struct PolicyCase {
    const ProductSpec* product = nullptr;
    const OptionSpec* main = nullptr;
    const OptionSpec* secondary = nullptr; // may be null
    int entryAge = 0;
    Sex sex = Male;
    int payYears = 0;
    int insureYears = 0;
};

struct Valuation {
    double premium = 0.0;      // gross yearly premium per unit (G)
    double sumAssured = 0.0;   // per unit (SA)
    std::vector<double> reserve;   // V[t], t = 0..N, after the benefits of year t
    std::vector<double> survival;  // SB[t], t = 1..N (index 0 unused)
    std::vector<double> cashValue; // CV[t], t = 1..N (index 0 unused)
    // With "paidupsurvival": the value at t of the survival benefits left out of the paid-up
    // factors (survival − paidupsurvival) that fall after the payment term.
    std::vector<double> leftOut;
};

class Pricer {
public:
    explicit Pricer(const Basis& basis) : m_basis(basis), m_v(1.0 / (1.0 + basis.interest)) {}

    // Payment and coverage years of a combination at an entry age, as the plan loader derives
    // them; nullopt when the combination is not sold at that age.
    std::optional<std::pair<int, int>> terms(const ProductSpec& p, const OptionSpec& main,
                                             const OptionSpec* secondary, int entryAge) const;
    // Whether the product's own condition ("valid") admits the case.
    bool admits(const PolicyCase& c) const;

    // Solves the premium (or the sum assured of a fixed-premium product) and values the
    // policy. `sumAssuredDecimals` rounds a solved sum assured before the final valuation.
    Valuation value(const PolicyCase& c, int sumAssuredDecimals = 2) const;
    // Values the policy at a given premium and sum assured (for example those of the other
    // sex, or of the mean of the sexes): reserves and cash values.
    Valuation valueAt(const PolicyCase& c, double premium, double sumAssured) const;

    // Paid-up factors by attained age 1..105 (index 0 unused) for a coverage ending at
    // `endAge`: the net single premium of the remaining benefits, no premiums due.
    // With `entryAge` the benefits see that entry age (x) and the policy year t = a − x.
    std::vector<double> paidUpFactors(const ProductSpec& p, const OptionSpec& main, const OptionSpec* secondary,
                                      Sex sex, int endAge, int entryAge = 0) const;

    // The yearly cost of a one-year rider at an attained age, loaded: cost × v / (1 − loading).
    // The option's variables (a benefit level, say) are visible to the cost.
    double riderPremium(const ProductSpec& p, Sex sex, int age, const OptionSpec* option = nullptr) const;
    // The level yearly premium of a rider entered at `entryAge` over its option's own term: the
    // yearly cost of every year of cover valued at entry, spread over the premiums paid yearly
    // in advance while the insured lives, loaded. A one-year option gives riderPremium().
    double levelRiderPremium(const ProductSpec& p, Sex sex, int entryAge, const OptionSpec& option) const;

    // The loading of a family; short covers of a family with a short-term scale carry the
    // scale's share per coverage year when that is less.
    double loading(const ProductSpec& p, int payYears, int insureYears = 0) const;
    // The yearly occupation factors (classes 1..6) of a main product priced by occupation:
    // cover × class rate × v / (1 − loading), per unit.
    std::array<double, 6> occupationFactors(const ProductSpec& p) const;
    double surrenderCharge(int payYears, int year) const;
    const std::array<double, 106>& mortality(const ProductSpec& p, Sex sex) const;
    double discount() const { return m_v; }

private:
    std::vector<double> variables(const ProductSpec& p, const OptionSpec& main, const OptionSpec* secondary) const;
    void run(const PolicyCase& c, double premium, double sumAssured, Valuation& out) const;

    const Basis& m_basis;
    double m_v;
};

double roundTo(double value, int decimals);

} // namespace ance::bookgen
