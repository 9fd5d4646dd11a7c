// Table shapes of the product book beyond the by-year tables: table names that depend on the
// computed terms, long-form cash-value tables (one row per key, entry age and policy year),
// and the computed tables of tables.txt (literal rows, formula columns, joint-life age shifts,
// premium waivers and annuity conversion factors).
#pragma once

#include "Catalogue.h"
#include "RateTables.h"

#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace ance::bookgen {

struct PolicyCase;

// Expands a table-name or column template for one priced case: besides {main}, {sec} and
// {sex} (M/F), {sexword} (Male/Female), {n} (payment years), {P} (the payment key: n when 20
// or 30, else the age payment ends, 60 or 70) and {xmod3} (entry age modulo 3).
QString expandCase(const QString& pattern, const PolicyCase& c, Sex sex);

// Long-form tables being built. Rows with the same keys written by several cases keep the
// lower value, so a cash value never exceeds the reserve of any case sharing the row.
class LongForms {
public:
    void add(const QString& table, const QStringList& columns, const std::vector<int>& keys,
             const std::vector<double>& rates);
    void write(RateTables& tables) const;

private:
    struct Table {
        QStringList columns; // key columns, then the rate columns
        std::map<std::vector<int>, std::vector<double>> rows;
    };
    std::map<QString, Table> m_tables;
};

// Writes the long-form rows, the attained-age layout and the conditional by-year rows of one
// priced case (`cashValues[sex]`: per policy year, index 0 unused).
void writeCaseShapes(const ProductSpec& p, const PolicyCase& c, const std::array<std::vector<double>, 3>& cashValues,
                     LongForms& longForms, RateTables& tables);

// tables.txt (optional): computed tables. Throws BookError naming the file and line.
void buildComputedTables(const QString& sourceDir, const Basis& basis, RateTables& tables);

} // namespace ance::bookgen
