#include "RateTables.h"

#include "BookError.h"

namespace ance::bookgen {

namespace {

QVariant cell(double value)
{
    return std::isnan(value) ? QVariant() : QVariant(value);
}

QString quoted(const QString& name)
{
    return u'"' + name + u'"';
}

} // namespace

RateTable& RateTables::table(const QString& name, RateTable::Shape shape)
{
    checkedTableName(name);
    const auto it = m_index.constFind(name);
    if (it != m_index.constEnd()) {
        RateTable& t = m_order[size_t(*it)];
        if (t.shape != shape)
            throw BookError(QStringLiteral("费率表 %1 以两种不同的结构生成").arg(name));
        return t;
    }
    m_index.insert(name, int(m_order.size()));
    RateTable t;
    t.name = name;
    t.shape = shape;
    if (shape == RateTable::Shape::AttainedAge) {
        t.keyColumn = QStringLiteral("eName");
        t.valueType = QStringLiteral("INTEGER");
    }
    m_order.push_back(std::move(t));
    return m_order.back();
}

void RateTables::setCell(const QString& name, int age, const QString& column, double value, const QString& type)
{
    RateTable& t = table(name, RateTable::Shape::Named);
    t.valueType = type;
    int index = int(t.columns.indexOf(column));
    if (index < 0) {
        t.columns << column;
        index = int(t.columns.size()) - 1;
    }
    std::vector<double>& row = t.rows[age];
    if (int(row.size()) <= index)
        row.resize(size_t(index) + 1, std::nan(""));
    row[size_t(index)] = value;
}

void RateTables::setYearRow(const QString& name, int age, const std::vector<double>& values, int priority, const QString& type)
{
    RateTable& t = table(name, RateTable::Shape::ByYear);
    t.valueType = type;
    const auto existing = t.rowPriority.find(age);
    if (existing != t.rowPriority.end() && existing->second == priority && t.rows[age] != values) {
        // Two combinations share this row (the table's name lacks one of their options) but
        // are worth different amounts: the table would be wrong for one of them.
        throw BookError(QStringLiteral("费率表 %1 中 Age=%2 的行由两种选项组合共用，但两者的现金价值不同").arg(name).arg(age));
    }
    if (existing != t.rowPriority.end() && existing->second >= priority)
        return;
    t.rows[age] = values;
    t.rowPriority[age] = priority;
}

void RateTables::setAttainedRow(const QString& name, const QString& key, const std::vector<double>& values)
{
    table(name, RateTable::Shape::AttainedAge).textRows[key] = values;
}

bool RateTables::hasAttainedRow(const QString& name, const QString& key) const
{
    const auto it = m_index.constFind(name);
    return it != m_index.constEnd() && m_order[size_t(*it)].textRows.count(key) > 0;
}

RateTable& RateTables::longForm(const QString& name, const QStringList& columns, const QStringList& types)
{
    RateTable& t = table(name, RateTable::Shape::LongForm);
    t.columns = columns;
    t.columnTypes = types;
    return t;
}

void RateTables::write(Db& db) const
{
    for (const RateTable& t : m_order) {
        const QString name = checkedTableName(t.name);
        QStringList columns;
        QStringList definitions;
        if (t.shape == RateTable::Shape::LongForm) {
            columns = t.columns;
            for (int i = 0; i < columns.size(); ++i)
                definitions << quoted(columns[i]) + u' ' + t.columnTypes.value(i, QStringLiteral("REAL"));
        } else {
            columns << t.keyColumn;
            definitions << quoted(t.keyColumn) + (t.shape == RateTable::Shape::AttainedAge ? QStringLiteral(" TEXT") : QStringLiteral(" INTEGER"));
            QStringList values = t.columns;
            if (t.shape == RateTable::Shape::ByYear) {
                size_t width = 0;
                for (const auto& [age, row] : t.rows)
                    width = std::max(width, row.empty() ? size_t(0) : row.size() - 1);
                for (size_t y = 1; y <= width; ++y)
                    values << QString::number(y);
            } else if (t.shape == RateTable::Shape::AttainedAge) {
                for (int a = 1; a <= 105; ++a)
                    values << QString::number(a);
            }
            for (const QString& v : values) {
                columns << v;
                definitions << quoted(v) + u' ' + t.valueType;
            }
        }
        if (t.shape == RateTable::Shape::AttainedAge && db.tableExists(name))
            db.exec(QStringLiteral("DROP TABLE %1").arg(quoted(name)));
        db.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(name), definitions.join(QStringLiteral(", "))));
        QStringList marks;
        for (int i = 1; i <= columns.size(); ++i)
            marks << QStringLiteral("?%1").arg(i);
        const QString insert = QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(quoted(name), marks.join(u','));
        const int valueCount = int(columns.size()) - 1;
        if (t.shape == RateTable::Shape::LongForm) {
            for (const QVariantList& row : t.longRows)
                db.exec(insert, row);
            // Readers look these rows up by one of their leading key columns.
            for (int i = 0; i < std::min<int>(2, int(columns.size())); ++i)
                db.exec(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                            .arg(quoted(QStringLiteral("ix_%1_%2").arg(name, columns[i])), quoted(name), quoted(columns[i])));
        } else if (t.shape == RateTable::Shape::AttainedAge) {
            for (const auto& [key, row] : t.textRows) {
                QVariantList params{key};
                for (int a = 1; a <= 105; ++a)
                    params << (size_t(a) < row.size() ? QVariant(qint64(std::llround(row[size_t(a)]))) : QVariant(qint64(0)));
                db.exec(insert, params);
            }
        } else {
            for (const auto& [age, row] : t.rows) {
                QVariantList params{age};
                // By-year rows hold values for years 1..n at positions 1..n (position 0 unused).
                const size_t offset = t.shape == RateTable::Shape::ByYear ? 1 : 0;
                for (int i = 0; i < valueCount; ++i) {
                    const size_t at = size_t(i) + offset;
                    params << (at < row.size() ? cell(row[at]) : QVariant());
                }
                bool any = false;
                for (int i = 1; i < params.size(); ++i)
                    any = any || params[i].isValid();
                if (any)
                    db.exec(insert, params);
            }
        }
    }
}

} // namespace ance::bookgen
