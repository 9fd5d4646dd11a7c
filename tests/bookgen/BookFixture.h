// Shared access to the built product book for the book tests.
#pragma once

#include "core/Sqlite.h"
#include "support/TestSupport.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace ance::test {

// The product book of this build, opened read-only once for all book tests.
inline Db& book()
{
    static std::unique_ptr<Db> db = std::make_unique<Db>(builtProductDb(), Db::Mode::ReadOnly);
    return *db;
}

inline QStringList bookTables(const QString& pattern)
{
    QStringList names;
    const QRegularExpression re(pattern);
    Statement& s = book().query(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"));
    while (s.next()) {
        const QString name = s.value(0).toString();
        if (re.match(name).hasMatch())
            names << name;
    }
    s.reset();
    return names;
}

// Every row of a table as values by position.
inline QVector<QVariantList> tableRows(const QString& table, const QString& where = {})
{
    QVector<QVariantList> rows;
    Statement& s = book().query(QStringLiteral("SELECT * FROM \"%1\" %2").arg(checkedTableName(table), where));
    while (s.next()) {
        QVariantList row;
        for (int i = 0; i < s.columnCount(); ++i)
            row << (s.isNull(i) ? QVariant() : s.value(i));
        rows << row;
    }
    s.reset();
    return rows;
}

inline QVariant cell(const QString& table, const QString& column, const QString& keyColumn, const QVariant& key)
{
    return book().scalar(QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE \"%3\"=?1").arg(column, checkedTableName(table), keyColumn),
                         {key});
}

} // namespace ance::test
