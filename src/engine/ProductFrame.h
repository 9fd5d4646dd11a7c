// The frame every product calculator follows, whatever the insurer: the policy's figures,
// its cash-value rows, and the filling of its basic table and, for a participating product,
// its dividend table from one function of the year.
#pragma once

#include "Illustration.h"

#include <functional>
#include <optional>

namespace ance {

// What a product shows for one policy year.
struct YearFigures {
    double cashValue = 0.0;
    double survival = 0.0;
    std::optional<double> cover = std::nullopt;
    bool hasCashValue = true;
};

enum class Participating { No, Yes };

class ProductFrame {
public:
    ProductFrame(Illustration& run, Participating participating);

    Illustration& run;
    const CurrentPolicy& p;
    const int E; // entry age
    int N;       // year rows of the product's tables
    const double BF;
    const double SA;

    int attainedAge(int year) const { return E + year; }

    RateSource byYear(const QString& table) { return run.byYearRow(table); }
    RateSource paidUp(const QString& key) { return run.paidUpRow(key); }
    double byYearValue(const RateSource& row, int year);
    double paidUpSwitch(const RateSource& row, const RateSource& paidUpRow, int year);

    // How the premium column grows. By default the stored premium is added in each year
    // y <= payYears.
    // Premiums fall due every third year only.
    void payEveryThirdYear() { m_payEvery = 3; }
    // Each paying year adds this amount instead of the stored premium.
    void setYearlyPremium(double amount) { m_yearlyPremium = amount; }
    // One premium: round(premium) in every row.
    void paySingleShownEveryYear() { m_singleShownEveryYear = true; }

    // The basic table shows no cash value in its last row (the dividend table still does).
    void zeroLastBasicCashValue() { m_zeroLastBasicCashValue = true; }
    // The policyholder's column receives the same cover (a policy on two lives).
    void coverHolderToo() { m_coverHolderToo = true; }

    // The premiums paid over the whole table (what the premium column reaches in its last row).
    double totalPremium() const;

    // Fills the basic table and, for a participating product, the dividend table.
    // `figures(year, cumPremium)` gives the year's values; it is called for years 1..N in
    // order, once per table. Nothing is filled once the product has failed.
    void fill(const std::function<YearFigures(int, double)>& figures);

private:
    double premiumOfYear(IllustrationState& state, int year) const;

    bool m_participating;
    double m_yearlyPremium;
    int m_payEvery = 1;
    bool m_singleShownEveryYear = false;
    bool m_zeroLastBasicCashValue = false;
    bool m_coverHolderToo = false;
};

} // namespace ance
