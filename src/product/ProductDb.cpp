#include "ProductDb.h"

namespace ance {

double RateRow::at(int position) const
{
    if (position < 0 || position >= size())
        return 0.0;
    return m_values[position].toDouble();
}

double RateRow::value(const QString& column) const
{
    for (int i = 0; i < m_names.size(); ++i)
        if (m_names[i].compare(column, Qt::CaseInsensitive) == 0)
            return at(i);
    return 0.0;
}

bool RateRow::hasColumn(const QString& column) const
{
    for (const QString& name : m_names)
        if (name.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

ProductDb::ProductDb(const QString& path)
    : m_db(std::make_unique<Db>(path, Db::Mode::ReadOnly))
{
}

QVector<ProductInfo> ProductDb::readProducts(const QString& sql, const QVariantList& params, bool riders)
{
    QVector<ProductInfo> products;
    Statement& s = m_db->query(sql, params);
    while (s.next()) {
        ProductInfo p;
        p.id = int(s.integer(QStringLiteral("ID")));
        p.name = s.text(QStringLiteral("Name"));
        p.code = s.text(QStringLiteral("eName"));
        p.minAge = int(s.integer(QStringLiteral("sAge")));
        p.maxAge = int(s.integer(QStringLiteral("eAge")));
        p.female = s.flag(QStringLiteral("Female"));
        p.male = s.flag(QStringLiteral("Male"));
        p.disabled = s.flag(QStringLiteral("Disabled"));
        p.optBaoE = s.flag(QStringLiteral("OptBaoE"));
        p.singleBaoE = int(s.integer(QStringLiteral("SingleBaoE")));
        p.hasOptional = s.flag(QStringLiteral("Optional"));
        p.isRider = riders;
        products << p;
    }
    s.reset();
    return products;
}

QVector<ProductOption> ProductDb::readOptions(const QString& sql, const QVariantList& params)
{
    QVector<ProductOption> options;
    Statement& s = m_db->query(sql, params);
    const bool rider = s.columnIndex(QStringLiteral("Attachment")) >= 0;
    while (s.next()) {
        ProductOption o;
        o.id = int(s.integer(QStringLiteral("ID")));
        o.product = s.text(rider ? QStringLiteral("Attachment") : QStringLiteral("Main"));
        o.title = s.text(QStringLiteral("Title"));
        o.minAge = int(s.integer(QStringLiteral("sAge")));
        o.maxAge = int(s.integer(QStringLiteral("eAge")));
        o.link = s.text(QStringLiteral("Link"));
        o.payTime = int(s.integer(QStringLiteral("PayTime")));
        o.insurTime = int(s.integer(QStringLiteral("InsurTime")));
        o.optional = s.flag(QStringLiteral("Optional"));
        options << o;
    }
    s.reset();
    return options;
}

std::optional<ProductInfo> ProductDb::mainProduct(const QString& code)
{
    const auto found = readProducts(QStringLiteral("SELECT * FROM Main WHERE eName=?1"), {code}, false);
    return found.isEmpty() ? std::nullopt : std::optional(found.first());
}

std::optional<ProductInfo> ProductDb::mainProductByName(const QString& name)
{
    const auto found = readProducts(QStringLiteral("SELECT * FROM Main WHERE Name=?1"), {name}, false);
    return found.isEmpty() ? std::nullopt : std::optional(found.first());
}

std::optional<ProductInfo> ProductDb::rider(const QString& code)
{
    const auto found = readProducts(QStringLiteral("SELECT * FROM Attachment WHERE eName=?1"), {code}, true);
    return found.isEmpty() ? std::nullopt : std::optional(found.first());
}

QVector<ProductInfo> ProductDb::offeredMainProducts(int age, bool isMale)
{
    return readProducts(isMale ? QStringLiteral("SELECT * FROM Main WHERE Disabled=0 AND sAge<=?1 AND eAge>=?1 AND Male<>0 ORDER BY ID")
                               : QStringLiteral("SELECT * FROM Main WHERE Disabled=0 AND sAge<=?1 AND eAge>=?1 AND Female<>0 ORDER BY ID"),
                        {age}, false);
}

QVector<ProductInfo> ProductDb::allMainProducts()
{
    return readProducts(QStringLiteral("SELECT * FROM Main ORDER BY ID"), {}, false);
}

QVector<ProductInfo> ProductDb::allRiders()
{
    return readProducts(QStringLiteral("SELECT * FROM Attachment ORDER BY ID"), {}, true);
}

QVector<ProductOption> ProductDb::mainOptions(const QString& code, int age)
{
    return readOptions(QStringLiteral("SELECT * FROM MainOption WHERE Main=?1 AND sAge<=?2 AND eAge>=?2 ORDER BY ID"), {code, age});
}

QVector<ProductOption> ProductDb::allMainOptions(const QString& code)
{
    return readOptions(QStringLiteral("SELECT * FROM MainOption WHERE Main=?1 ORDER BY ID"), {code});
}

QVector<ProductOption> ProductDb::riderOptions(const QString& code)
{
    return readOptions(QStringLiteral("SELECT * FROM AttOption WHERE Attachment=?1 ORDER BY ID"), {code});
}

std::optional<ProductOption> ProductDb::findMainOption(const QString& code, const QString& title, bool optional)
{
    const auto found = readOptions(QStringLiteral("SELECT * FROM MainOption WHERE Main=?1 AND Title=?2 AND Optional=?3 ORDER BY ID LIMIT 1"),
                                   {code, title, optional ? 1 : 0});
    return found.isEmpty() ? std::nullopt : std::optional(found.first());
}

std::optional<ProductOption> ProductDb::findRiderOption(const QString& code, const QString& title, bool optional)
{
    const auto found = readOptions(QStringLiteral("SELECT * FROM AttOption WHERE Attachment=?1 AND Title=?2 AND Optional=?3 ORDER BY ID LIMIT 1"),
                                   {code, title, optional ? 1 : 0});
    return found.isEmpty() ? std::nullopt : std::optional(found.first());
}

QStringList ProductDb::ridersOf(const QString& mainCode)
{
    QStringList codes;
    Statement& s = m_db->query(QStringLiteral("SELECT Att FROM MainAtt WHERE Main=?1 ORDER BY rowid"), {mainCode});
    while (s.next())
        codes << s.value(0).toString();
    s.reset();
    return codes;
}

QVector<DescriptionRow> ProductDb::descriptions(const QString& code)
{
    QVector<DescriptionRow> rows;
    Statement& s = m_db->query(QStringLiteral("SELECT * FROM Description WHERE eName=?1 ORDER BY ID"), {code});
    while (s.next())
        rows << DescriptionRow{int(s.integer(QStringLiteral("ID"))), s.text(QStringLiteral("eName")),
                               s.text(QStringLiteral("Optional")), s.text(QStringLiteral("iStyle")),
                               s.text(QStringLiteral("Text"))};
    s.reset();
    return rows;
}

std::optional<JobFeeRow> ProductDb::jobFee(const QString& riderCode)
{
    Statement& s = m_db->query(QStringLiteral("SELECT * FROM JobFee WHERE eName=?1"), {riderCode});
    std::optional<JobFeeRow> result;
    if (s.next()) {
        JobFeeRow row;
        row.code = s.text(QStringLiteral("eName"));
        for (int k = 1; k <= 6; ++k)
            row.factors[k] = s.real(QString::number(k));
        row.byInsured = s.flag(QStringLiteral("BBXR"));
        row.rate = s.flag(QStringLiteral("Rate"));
        result = row;
    }
    s.reset();
    return result;
}

QString ProductDb::version()
{
    if (!hasTable(QStringLiteral("Version")))
        return {};
    return m_db->scalar(QStringLiteral("SELECT Version FROM Version LIMIT 1")).toString();
}

bool ProductDb::hasTable(const QString& table)
{
    if (!isPlainIdentifier(table))
        return false;
    const QString key = table.toLower();
    auto it = m_tables.constFind(key);
    if (it == m_tables.constEnd())
        it = m_tables.insert(key, m_db->tableExists(table));
    return *it;
}

bool ProductDb::hasColumn(const QString& table, const QString& column)
{
    const QString key = table.toLower();
    auto it = m_columns.find(key);
    if (it == m_columns.end()) {
        QStringList lower;
        for (const QString& name : m_db->columnNames(table))
            lower << name.toLower();
        it = m_columns.insert(key, lower);
    }
    return it->contains(column.toLower());
}

std::optional<RateRow> ProductDb::row(const QString& table, const QString& keyColumn, const QVariant& key)
{
    const QString cacheKey = table.toLower() + u'\x1f' + keyColumn.toLower() + u'\x1f' + key.toString();
    const auto cached = m_rowCache.constFind(cacheKey);
    if (cached != m_rowCache.constEnd())
        return *cached;
    std::optional<RateRow> result;
    const QVector<RateRow> found = rows(table, keyColumn, key);
    if (!found.isEmpty())
        result = found.first();
    m_rowCache.insert(cacheKey, result);
    return result;
}

QVector<RateRow> ProductDb::readRows(Statement& s)
{
    QVector<RateRow> result;
    QStringList names;
    const int n = s.columnCount();
    for (int i = 0; i < n; ++i)
        names << s.columnName(i);
    while (s.next()) {
        QVector<QVariant> values(n);
        for (int i = 0; i < n; ++i)
            values[i] = s.value(i);
        result << RateRow(values, names);
    }
    s.reset();
    return result;
}

QVector<RateRow> ProductDb::rows(const QString& table, const QString& keyColumn, const QVariant& key)
{
    return rowsWhere(table, {{keyColumn, key}});
}

QVector<RateRow> ProductDb::rowsWhere(const QString& table, const QVector<std::pair<QString, QVariant>>& conditions,
                                      const QString& orderBy)
{
    if (!hasTable(table))
        return {};
    QStringList where;
    QVariantList params;
    for (const auto& [column, value] : conditions) {
        if (!isPlainIdentifier(column) || !hasColumn(table, column))
            return {};
        params << value;
        where << QStringLiteral("\"%1\"=?%2").arg(column).arg(params.size());
    }
    if (!orderBy.isEmpty() && (!isPlainIdentifier(orderBy) || !hasColumn(table, orderBy)))
        return {};
    QString sql = QStringLiteral("SELECT * FROM \"%1\"").arg(table);
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    sql += orderBy.isEmpty() ? QStringLiteral(" ORDER BY rowid") : QStringLiteral(" ORDER BY \"%1\", rowid").arg(orderBy);
    return readRows(m_db->query(sql, params));
}

QVector<RateRow> ProductDb::allRows(const QString& table)
{
    return rowsWhere(table, {});
}

std::optional<double> ProductDb::premiumRate(const QString& table, const QString& column, int age)
{
    if (!hasTable(table) || !isPlainIdentifier(column) || !hasColumn(table, column))
        return std::nullopt;
    const std::optional<RateRow> r = row(table, QStringLiteral("Age"), age);
    if (!r)
        return std::nullopt;
    // An empty cell is a combination the book does not sell at this age: no rate.
    for (int i = 0; i < r->columnNames().size(); ++i)
        if (r->columnNames()[i].compare(column, Qt::CaseInsensitive) == 0)
            return r->has(i) && !r->raw(i).isNull() ? std::optional<double>(r->at(i)) : std::nullopt;
    return std::nullopt;
}

QVector<std::pair<int, double>> ProductDb::premiumRatesFrom(const QString& table, const QString& column, int age)
{
    QVector<std::pair<int, double>> rates;
    if (!hasTable(table) || !isPlainIdentifier(column) || !hasColumn(table, column))
        return rates;
    Statement& s = m_db->query(QStringLiteral("SELECT Age, \"%1\" AS Rate FROM \"%2\" WHERE Age>=?1 ORDER BY Age").arg(column, table), {age});
    while (s.next())
        rates.append({int(s.value(0).toLongLong()), s.value(1).toDouble()});
    s.reset();
    return rates;
}

} // namespace ance
