// Rate tables being built, kept in memory until the database is written in one transaction.
//
// Three shapes: tables keyed by Age with named value columns (FL_, Px_), by-year tables keyed
// by Age with columns "1".."n" (XJ_, ZB_), attained-age tables keyed by eName with columns
// "1".."105" (XJ_AAA, ZB_AAA), and long-form tables of whole rows (XJ_AJDQ_..).
#pragma once

#include "core/Sqlite.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cmath>
#include <map>
#include <vector>

namespace ance::bookgen {

struct RateTable {
    enum class Shape { Named, ByYear, AttainedAge, LongForm };
    QString name;
    Shape shape = Shape::Named;
    QString keyColumn = QStringLiteral("Age");
    QStringList columns;             // value columns (Named, LongForm)
    QStringList columnTypes;         // SQL types of `columns` (LongForm); Named/ByYear use valueType
    QString valueType = QStringLiteral("REAL");
    std::map<int, std::vector<double>> rows;      // Named, ByYear: age → values (NaN = empty)
    std::map<int, int> rowPriority;               // ByYear: which case wrote the row
    std::map<QString, std::vector<double>> textRows; // AttainedAge: eName → values 1..105
    std::vector<QVariantList> longRows;           // LongForm
};

class RateTables {
public:
    // A cell of a Named table (created on first use; columns kept in first-use order).
    void setCell(const QString& table, int age, const QString& column, double value, const QString& type = QStringLiteral("REAL"));
    // A by-year row; a row already written with a higher priority is kept. Two writes of one
    // priority must agree (throws BookError otherwise).
    void setYearRow(const QString& table, int age, const std::vector<double>& values, int priority, const QString& type = QStringLiteral("REAL"));
    // An attained-age row of XJ_AAA or ZB_AAA.
    void setAttainedRow(const QString& table, const QString& key, const std::vector<double>& values);
    bool hasAttainedRow(const QString& table, const QString& key) const;
    // A long-form table with the given columns and types.
    RateTable& longForm(const QString& table, const QStringList& columns, const QStringList& types);

    // Creates and fills every table (names checked as identifiers).
    void write(Db& db) const;
    int count() const { return int(m_order.size()); }

private:
    RateTable& table(const QString& name, RateTable::Shape shape);
    QHash<QString, int> m_index;
    std::vector<RateTable> m_order;
};

} // namespace ance::bookgen
