// Read access to the product database: the catalogue and the rate tables.
//
// The product database is never written by the program. Rate rows are cached per table and
// key, so a calculator that asks twice reads once. Table names are built from product codes
// and option links and are checked as plain identifiers before use; a missing table or row
// is an empty result, never an exception, because the readers give it a meaning (an invalid
// product, a zero premium, a gap reported by the book check).
#pragma once

#include "core/Sqlite.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <array>
#include <memory>
#include <optional>

namespace ance {

// A row of table Main or Attachment.
struct ProductInfo {
    int id = 0;
    QString name;
    QString code;     // eName
    int minAge = 0;   // sAge
    int maxAge = 0;   // eAge
    bool female = false;
    bool male = false;
    bool disabled = false;
    bool optBaoE = false;
    int singleBaoE = 0;
    bool hasOptional = false; // Optional
    bool isRider = false;
};

// A row of MainOption or AttOption.
struct ProductOption {
    int id = 0;
    QString product;  // Main / Attachment column
    QString title;
    int minAge = 0;
    int maxAge = 0;
    QString link;
    int payTime = 0;
    int insurTime = 0;
    bool optional = false;
};

// A row of Description.
struct DescriptionRow {
    int id = 0;
    QString code;
    QString optional;
    QString style;
    QString text;
};

// A row of JobFee: factors by occupation class 1..6 (index 0 unused).
struct JobFeeRow {
    QString code;
    std::array<double, 7> factors{};
    bool byInsured = false; // BBXR
    bool rate = false;      // Rate
};

// A rate row read by position: at(0) is the key column, at(y) the column for year or age y.
class RateRow {
public:
    RateRow() = default;
    explicit RateRow(QVector<QVariant> values, QStringList names)
        : m_values(std::move(values)), m_names(std::move(names)) {}
    int size() const { return int(m_values.size()); }
    // The value at a position; 0 when the position is outside the row or the cell is empty.
    double at(int position) const;
    bool has(int position) const { return position >= 0 && position < size() && m_values[position].isValid(); }
    // The stored value at a position as read (text, integer, real or empty).
    QVariant raw(int position) const { return position >= 0 && position < size() ? m_values[position] : QVariant(); }
    // The value of a named column; 0 when absent.
    double value(const QString& column) const;
    bool hasColumn(const QString& column) const;
    const QStringList& columnNames() const { return m_names; }

private:
    QVector<QVariant> m_values;
    QStringList m_names;
};

class ProductDb {
public:
    // Opens the product database read-only; throws DbError when it cannot be read.
    explicit ProductDb(const QString& path);

    Db& db() { return *m_db; }
    const QString& path() const { return m_db->path(); }

    // Catalogue.
    std::optional<ProductInfo> mainProduct(const QString& code);
    std::optional<ProductInfo> mainProductByName(const QString& name);
    std::optional<ProductInfo> rider(const QString& code);
    // Main products offered to an insured of this age and sex (not disabled), by ID.
    QVector<ProductInfo> offeredMainProducts(int age, bool isMale);
    // Every main product of the catalogue, by ID.
    QVector<ProductInfo> allMainProducts();
    QVector<ProductInfo> allRiders();
    // Options of a main product offered at this age (sAge <= age <= eAge), by ID.
    QVector<ProductOption> mainOptions(const QString& code, int age);
    QVector<ProductOption> allMainOptions(const QString& code);
    // Options of a rider, by ID.
    QVector<ProductOption> riderOptions(const QString& code);
    // Option of a product with this title and role, if any.
    std::optional<ProductOption> findMainOption(const QString& code, const QString& title, bool optional);
    std::optional<ProductOption> findRiderOption(const QString& code, const QString& title, bool optional);
    // Rider codes allowed with a main product (MainAtt), in stored order.
    QStringList ridersOf(const QString& mainCode);
    QVector<DescriptionRow> descriptions(const QString& code);
    std::optional<JobFeeRow> jobFee(const QString& riderCode);
    QString version();

    // Rate tables. `table` must be a plain identifier; otherwise the result is empty.
    bool hasTable(const QString& table);
    // The row of `table` whose `keyColumn` equals `key` (cached).
    std::optional<RateRow> row(const QString& table, const QString& keyColumn, const QVariant& key);
    // Every row of `table` whose `keyColumn` equals `key`, in stored order (long-form tables).
    QVector<RateRow> rows(const QString& table, const QString& keyColumn, const QVariant& key);
    // Rows matching every (column, value) condition, ordered by `orderBy` (a column name) or in
    // stored order when it is empty (long-form tables keyed by several columns).
    QVector<RateRow> rowsWhere(const QString& table, const QVector<std::pair<QString, QVariant>>& conditions,
                               const QString& orderBy = {});
    // Every row of `table` in stored order.
    QVector<RateRow> allRows(const QString& table);
    // "Select <column> As Rate From <table> Where Age=<age>"; empty when the table, the column
    // or the row is missing or the cell is empty.
    std::optional<double> premiumRate(const QString& table, const QString& column, int age);
    // (Age, rate) of every row with Age >= age, by Age (yearly-renewable riders).
    QVector<std::pair<int, double>> premiumRatesFrom(const QString& table, const QString& column, int age);

    // Number of SQL statements run so far (for benchmarks).
    long long statementsRun() const { return m_db->statementsRun(); }

private:
    QVector<ProductInfo> readProducts(const QString& sql, const QVariantList& params, bool riders);
    QVector<ProductOption> readOptions(const QString& sql, const QVariantList& params);
    bool hasColumn(const QString& table, const QString& column);
    QVector<RateRow> readRows(Statement& s);

    std::unique_ptr<Db> m_db;
    QHash<QString, bool> m_tables;
    QHash<QString, QStringList> m_columns;
    QHash<QString, std::optional<RateRow>> m_rowCache;
};

} // namespace ance
