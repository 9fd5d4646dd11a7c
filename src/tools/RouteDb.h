// The route database: the cities and their line tables, built from the route data carried in
// the program (data/routes/), and the queries of the route lookup over it.
//
// Tables: `CityName` (`City`, `Name`) names each city's line table (`LineID`, `PassBy`);
// `TempDirect` and `TempStation` keep the last query's direct lines and change stops. A line
// table's name comes from the data and goes through checkedTableName() before any SQL sees it.
#pragma once

#include "core/Sqlite.h"
#include "tools/Routes.h"

#include <QString>
#include <QVector>

#include <memory>
#include <optional>

namespace ance {

struct RouteCity {
    QString city;  // shown in the city list, `City`
    QString table; // the line table, `Name`
    QVector<RouteLine> lines;
};

// One branch that the source writes into its trunk's row: the stops first..last are cut out
// of the row and become a line of their own starting at `junction`.
struct RouteBranch {
    QString table, line, first, last, junction;
};

// Parses a "line,stops" file (header first, stops in one quoted field). Throws DbError on a
// malformed row.
QVector<RouteLine> parseRouteCsv(const QByteArray& data, const QString& fileName);

// Cleans one line as read: drops repeated stops (a loop's return to its first stop, a round
// trip written out), keeping each stop's first place.
RouteLine cleanRouteLine(const QString& id, const QStringList& stops);

// Splits `branch` off its trunk in `lines`; throws DbError when the trunk or its stops are
// not where the branch says (so a changed data file cannot be split silently wrong).
void splitRouteBranch(QVector<RouteLine>& lines, const RouteBranch& branch);

// The name of a branch line: the trunk's name with its two end stops.
QString routeBranchName(const RouteBranch& branch);

// The cities carried in the program, cleaned and split.
QVector<RouteCity> shippedRouteCities();

class RouteDb {
public:
    // Writes a new route database at `path` holding `cities` (replacing any file there).
    static void create(const QString& path, const QVector<RouteCity>& cities);

    explicit RouteDb(const QString& path);

    // The cities ordered by `City`.
    QStringList cities();
    // The city's line table name, or nullopt when the city has no `CityName` row.
    std::optional<QString> lineTable(const QString& city);
    // The city's lines; an unknown city gives an empty network.
    RouteNetwork network(const QString& city);

    // Runs the query and keeps its result in TempDirect/TempStation; nullopt for an unknown city.
    std::optional<RouteQuery> query(const QString& city, const QString& from, const QString& to);

    Db& db() { return *m_db; }

private:
    std::unique_ptr<Db> m_db;
    QString m_cachedCity;
    RouteNetwork m_cached;
};

} // namespace ance
