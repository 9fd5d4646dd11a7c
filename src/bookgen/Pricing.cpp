#include "Pricing.h"

#include "core/Rounding.h"
#include "core/Text.h"

#include <algorithm>
#include <cmath>

namespace ance::bookgen {

double roundTo(double value, int decimals)
{
    return roundHalfEven(value, decimals);
}

double Pricer::loading(const ProductSpec& p, int payYears, int insureYears) const
{
    const auto l = m_basis.loadings.value(p.loading);
    const double family = payYears <= 1 ? l.second : l.first;
    const auto scale = m_basis.shortTermLoadings.constFind(p.loading);
    if (scale == m_basis.shortTermLoadings.constEnd() || insureYears <= 0)
        return family;
    const double perYear = payYears <= 1 ? scale->second : scale->first;
    return std::min(family, perYear * insureYears);
}

std::array<double, 6> Pricer::occupationFactors(const ProductSpec& p) const
{
    const std::array<double, 6>& rates = *m_basis.occupationRates.constFind(p.occupation);
    std::array<double, 6> factors{};
    for (size_t k = 0; k < 6; ++k)
        factors[k] = roundTo(p.singleBaoE * rates[k] * m_v / (1.0 - loading(p, 2)), 2);
    return factors;
}

double Pricer::surrenderCharge(int payYears, int year) const
{
    const QVector<double>& scale = payYears <= 1 ? m_basis.surrenderSingle : m_basis.surrenderRegular;
    return year >= 1 && year <= scale.size() ? scale[year - 1] : 0.0;
}

const std::array<double, 106>& Pricer::mortality(const ProductSpec& p, Sex sex) const
{
    const MortalityTable& table = *m_basis.tables.constFind(p.mortality);
    // The mean of the sexes is taken only over the sexes the product is sold to.
    if (sex == Unisex && !p.male)
        sex = Female;
    if (sex == Unisex && !p.female)
        sex = Male;
    return table.q[size_t(sex)];
}

std::optional<std::pair<int, int>> Pricer::terms(const ProductSpec& p, const OptionSpec& main,
                                                 const OptionSpec* secondary, int x) const
{
    int insure = termFromCode(main.insurTime, x);
    int pay = termFromCode(main.payTime, x);
    if (secondary) {
        insure = std::max(termFromCode(secondary->insurTime, x), insure);
        pay = std::max(termFromCode(secondary->payTime, x), pay);
    }
    const QString single = QStringLiteral("趸缴");
    const QString toStart = QStringLiteral("缴至领取");
    if (p.payRule == u"single_or_insure" && secondary)
        pay = secondary->title == single ? 1 : insure;
    else if (p.payRule == u"single_or_5" && secondary)
        pay = secondary->title == single ? 1 : 5;
    else if (p.payRule == u"pay_to_start_title" && secondary && main.title == toStart)
        pay = int(roundHalfEven(val(secondary->title) - x));
    else if (p.payRule == u"pay_to_start_link" && secondary && secondary->title == toStart)
        pay = int(roundHalfEven(val(main.link) - x));
    else if (p.payRule == u"pay_to_start_aaa" && secondary && main.link == u"AAA")
        pay = int(roundHalfEven(val(secondary->title) - x));
    if (pay <= 0 || insure < pay || x + insure > 105 || x + insure > p.maxEndAge)
        return std::nullopt;
    return std::pair(pay, insure);
}

std::vector<double> Pricer::variables(const ProductSpec& p, const OptionSpec& main, const OptionSpec* secondary) const
{
    std::vector<double> vars = p.constants;
    for (auto it = main.vars.cbegin(); it != main.vars.cend(); ++it)
        vars[size_t(p.symbols.value(it.key()))] = it.value();
    if (secondary)
        for (auto it = secondary->vars.cbegin(); it != secondary->vars.cend(); ++it)
            vars[size_t(p.symbols.value(it.key()))] = it.value();
    return vars;
}

bool Pricer::admits(const PolicyCase& c) const
{
    if (c.product->valid.isEmpty())
        return true;
    std::vector<double> vars = variables(*c.product, *c.main, c.secondary);
    vars[SlotX] = c.entryAge;
    vars[SlotN] = c.payYears;
    vars[SlotBigN] = c.insureYears;
    vars[SlotEnd] = c.entryAge + c.insureYears;
    return c.product->valid.eval(vars.data(), 1.0) != 0.0;
}

void Pricer::run(const PolicyCase& c, double premium, double sumAssured, Valuation& out) const
{
    const ProductSpec& p = *c.product;
    const int N = c.insureYears;
    const int n = c.payYears;
    const int x = c.entryAge;
    const auto& q = mortality(p, c.sex);
    std::vector<double> vars = variables(p, *c.main, c.secondary);
    vars[SlotX] = x;
    vars[SlotN] = n;
    vars[SlotBigN] = N;
    vars[SlotEnd] = x + N;
    vars[SlotSA] = sumAssured;
    vars[SlotG] = premium;
    vars[SlotMale] = c.sex == Male ? 1.0 : c.sex == Female ? 0.0 : 0.5;

    std::vector<char> pays(size_t(N) + 1, 0);
    std::vector<double> cum(size_t(N) + 1, 0.0);
    double paid = 0.0;
    for (int t = 1; t <= N; ++t) {
        vars[SlotT] = t;
        const bool pay = p.paying.isEmpty() ? t <= n : p.paying.eval(vars.data()) != 0.0;
        pays[size_t(t)] = pay;
        if (pay)
            paid += premium;
        cum[size_t(t)] = paid;
    }
    const double net = premium * (1.0 - loading(p, n, N));
    out.reserve.assign(size_t(N) + 1, 0.0);
    out.survival.assign(size_t(N) + 1, 0.0);
    out.leftOut.assign(size_t(N) + 1, 0.0);
    if (!p.endValue.isEmpty()) {
        vars[SlotT] = N;
        vars[SlotA] = x + N;
        vars[SlotCum] = cum[size_t(N)];
        out.reserve[size_t(N)] = p.endValue.eval(vars.data());
    }
    for (int t = N; t >= 1; --t) {
        const int age = x + t - 1;
        vars[SlotT] = t;
        vars[SlotA] = x + t;
        vars[SlotCum] = cum[size_t(t)];
        vars[SlotR] = out.reserve[size_t(t)];
        vars[SlotQ] = q[size_t(age)];
        vars[SlotAge] = age;
        const double dec = p.decrement.isEmpty() ? q[size_t(age)]
                                                 : std::clamp(p.decrement.eval(vars.data()), 0.0, 1.0);
        const double death = p.death.eval(vars.data());
        const double survival = p.survival.eval(vars.data());
        out.survival[size_t(t)] = survival;
        out.reserve[size_t(t) - 1] = m_v * (dec * death + (1.0 - dec) * (survival + out.reserve[size_t(t)]))
                                     - (pays[size_t(t)] ? net : 0.0);
        if (!p.paidUpSurvival.isEmpty()) {
            const double left = t > n ? survival - p.paidUpSurvival.eval(vars.data()) : 0.0;
            out.leftOut[size_t(t) - 1] = m_v * (1.0 - dec) * (left + out.leftOut[size_t(t)]);
        }
    }
    out.premium = premium;
    out.sumAssured = sumAssured;
}

Valuation Pricer::value(const PolicyCase& c, int sumAssuredDecimals) const
{
    const ProductSpec& p = *c.product;
    Valuation v;
    const bool fixed = p.fixedPremium();
    double premium = 0.0;
    double sumAssured = p.singleBaoE;
    if (fixed) {
        std::vector<double> vars = variables(p, *c.main, c.secondary);
        premium = p.premium.eval(vars.data());
    }
    auto reserveAtIssue = [&](double unknown) {
        run(c, fixed ? premium : unknown, fixed ? unknown : sumAssured, v);
        return v.reserve[0];
    };
    // Secant search on the unknown; the reserve at issue is affine (or piecewise affine) in it.
    const double scale = fixed ? premium : sumAssured * 0.05;
    double u0 = 0.0, f0 = reserveAtIssue(u0);
    double u1 = scale, f1 = reserveAtIssue(u1);
    for (int i = 0; i < 60 && std::abs(f1) > 1e-10 * std::max(1.0, scale) && f1 != f0; ++i) {
        const double u2 = u1 - f1 * (u1 - u0) / (f1 - f0);
        u0 = u1;
        f0 = f1;
        u1 = u2;
        f1 = reserveAtIssue(u1);
    }
    // The policy is valued at what it charges: the premium as stored (in cents), or the sum
    // assured as stored, so that premiums returned and reserves match the illustration.
    if (fixed)
        sumAssured = roundTo(u1, sumAssuredDecimals);
    else
        premium = roundTo(u1, 2);
    return valueAt(c, premium, sumAssured);
}

Valuation Pricer::valueAt(const PolicyCase& c, double premium, double sumAssured) const
{
    const ProductSpec& p = *c.product;
    Valuation v;
    run(c, premium, sumAssured, v);

    // Cash values: the reserve less a surrender charge that falls to nothing by year 10. The
    // last year's reserve is what remains after that year's benefits: nothing when the
    // maturity is paid as a survival benefit (it is not shown twice), the end value otherwise.
    // Survival benefits that the paid-up factors leave out (they depend on the policy year,
    // while a paid-up factor has one value for every entry age) are left out of the cash
    // values from the payment term on, where the calculators read the paid-up factors; before
    // it the values are those of every benefit.
    const int N = c.insureYears;
    v.cashValue.assign(size_t(N) + 1, 0.0);
    std::vector<double> vars = variables(p, *c.main, c.secondary);
    vars[SlotX] = c.entryAge;
    vars[SlotN] = c.payYears;
    vars[SlotBigN] = N;
    vars[SlotEnd] = c.entryAge + N;
    for (int t = 1; t <= N; ++t) {
        vars[SlotT] = t;
        vars[SlotA] = c.entryAge + t;
        const double leftOut = t >= c.payYears ? v.leftOut[size_t(t)] : 0.0;
        double cv = std::max(0.0, v.reserve[size_t(t)] - leftOut - surrenderCharge(c.payYears, t) * premium);
        if (!p.noCashValue.isEmpty() && p.noCashValue.eval(vars.data()) != 0.0)
            cv = 0.0;
        v.cashValue[size_t(t)] = cv;
    }
    return v;
}

std::vector<double> Pricer::paidUpFactors(const ProductSpec& p, const OptionSpec& main, const OptionSpec* secondary,
                                          Sex sex, int endAge, int entryAge) const
{
    std::vector<double> factors(106, 0.0);
    const auto& q = mortality(p, sex);
    std::vector<double> vars = variables(p, main, secondary);
    vars[SlotX] = entryAge;
    vars[SlotN] = 0;
    vars[SlotBigN] = endAge - entryAge;
    vars[SlotEnd] = endAge;
    vars[SlotSA] = p.singleBaoE;
    vars[SlotMale] = sex == Male ? 1.0 : sex == Female ? 0.0 : 0.5;
    const Expr& death = p.paidUpDeath.isEmpty() ? p.death : p.paidUpDeath;
    const Expr& benefit = p.paidUpSurvival.isEmpty() ? p.survival : p.paidUpSurvival;
    double next = 0.0; // value at attained age a, after the benefits of that age
    for (int a = endAge; a >= 1; --a) {
        const int age = a - 1;
        vars[SlotT] = a - entryAge;
        vars[SlotA] = a;
        if (a == endAge) {
            // What remains at the coverage end after its benefits: the end value, if any.
            next = p.endValue.eval(vars.data());
            factors[size_t(a)] = next;
        }
        vars[SlotR] = next;
        vars[SlotQ] = q[size_t(age)];
        vars[SlotAge] = age;
        const double dec = p.decrement.isEmpty() ? q[size_t(age)]
                                                 : std::clamp(p.decrement.eval(vars.data()), 0.0, 1.0);
        const double survival = benefit.eval(vars.data());
        const double before = m_v * (dec * death.eval(vars.data()) + (1.0 - dec) * (survival + next));
        if (age >= 1 && age < endAge)
            factors[size_t(age)] = before;
        next = before;
    }
    return factors;
}

double Pricer::levelRiderPremium(const ProductSpec& p, Sex sex, int entryAge, const OptionSpec& option) const
{
    const int years = std::clamp(termFromCode(option.insurTime, entryAge), 1, 105 - entryAge);
    const auto& q = mortality(p, sex);
    double cost = 0.0, annuity = 0.0, alive = 1.0, discount = 1.0;
    for (int t = 1; t <= years; ++t) {
        const int age = entryAge + t - 1;
        annuity += discount * alive;
        // riderPremium() is the loaded cost of one year at that age, valued at its start.
        cost += discount * alive * riderPremium(p, sex, age, &option);
        alive *= 1.0 - q[size_t(age)];
        discount *= m_v;
    }
    return cost / annuity;
}

double Pricer::riderPremium(const ProductSpec& p, Sex sex, int age, const OptionSpec* option) const
{
    const auto& q = mortality(p, sex);
    std::vector<double> vars = p.constants;
    if (option)
        for (auto it = option->vars.cbegin(); it != option->vars.cend(); ++it)
            vars[size_t(p.symbols.value(it.key()))] = it.value();
    vars[SlotAge] = age;
    vars[SlotA] = age;
    vars[SlotQ] = q[size_t(std::min(age, 105))];
    vars[SlotSA] = p.singleBaoE;
    vars[SlotMale] = sex == Male ? 1.0 : 0.0;
    return p.cost.eval(vars.data()) * m_v / (1.0 - loading(p, 2));
}

} // namespace ance::bookgen
