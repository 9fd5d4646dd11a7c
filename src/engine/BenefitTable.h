// Year-by-year benefit tables: the four plan tables and the one-product scratch table.
//
// Row 0 holds the column titles, rows 1..N the policy years 1..N. Cells are numbers; a cell
// never written reads as 0. Column 0 (the policy year) is left to the preview.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <utility>

namespace ance {

struct LoadedPlan;

enum class TableKind { Basic, Dividend, Universal, UnitLinked };

// Column positions of each kind.
namespace basic {
inline constexpr int year = 0, survivalBenefit = 1, cumPremium = 2, cashValue = 3;
// The cover column of family member `person` (1..8).
inline constexpr int cover(int person) { return 3 + person; }
} // namespace basic
namespace dividend {
inline constexpr int year = 0, cumPremium = 1, cashValue = 2, dividendHigh = 3, cumDividendHigh = 4,
                     dividendMid = 5, cumDividendMid = 6, dividendLow = 7, cumDividendLow = 8;
} // namespace dividend
namespace universal {
inline constexpr int year = 0, cumPremium = 1, coverCharge = 2, accountHigh = 3, accountMid = 4, accountLow = 5;
} // namespace universal
namespace unitLinked {
inline constexpr int year = 0, cumPremium = 1, cashValueHigh = 2, accountHigh = 3, cashValueMid = 4,
                     accountMid = 5, cashValueLow = 6, accountLow = 7;
} // namespace unitLinked

// The cumPremium column of a kind (2 in the basic table, 1 in the others).
int cumPremiumColumn(TableKind kind);

class BenefitTable {
public:
    BenefitTable() = default;
    BenefitTable(TableKind kind, QStringList titles) : m_kind(kind), m_titles(std::move(titles)) {}

    TableKind kind() const { return m_kind; }
    const QStringList& titles() const { return m_titles; }
    int columnCount() const { return int(m_titles.size()); }
    int yearCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }

    // The cell of policy year `year` (1..yearCount) and `column`; 0 outside the table.
    double at(int year, int column) const;
    void set(int year, int column, double value);
    void add(int year, int column, double value) { set(year, column, at(year, column) + value); }

    // Back to the title row only.
    void clearYears();
    // Extends (never shortens) to `years` year rows; new cells are 0.
    void extendTo(int years);

    // Premiums carried beyond a merged product's last row: (product rows N, carried amount).
    const QVector<std::pair<int, float>>& carries() const { return m_carries; }
    void addCarry(int years, float premium) { m_carries.append({years, premium}); }

private:
    TableKind m_kind = TableKind::Basic;
    QStringList m_titles;
    QVector<QVector<double>> m_rows; // m_rows[year - 1][column]
    QVector<std::pair<int, float>> m_carries;
};

// The four plan tables of one illustration.
struct PlanTables {
    BenefitTable basic;
    BenefitTable dividend;
    BenefitTable universal;
    BenefitTable unitLinked;

    BenefitTable& of(TableKind kind);
    const BenefitTable& of(TableKind kind) const;
};

// Column titles of each kind; the basic table has one cover column per family member,
// titled with the member's name followed by "保障".
QStringList basicTitles(const LoadedPlan& plan);
QStringList dividendTitles();
QStringList universalTitles();
QStringList unitLinkedTitles();

// Plan tables reset to their title rows for `plan`, as the preview does before a run.
PlanTables emptyPlanTables(const LoadedPlan& plan);

} // namespace ance
