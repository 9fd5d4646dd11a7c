#include "tools/RouteDb.h"

#include <QFile>
#include <QSet>

static void initRouteResources() { Q_INIT_RESOURCE(routes); }

namespace ance {
namespace {

QByteArray readResource(const QString& name)
{
    initRouteResources();
    QFile file(QStringLiteral(":/ance/routes/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("线路数据缺少文件 %1。").arg(name));
    return file.readAll();
}

// Rows of a simple CSV file without quoted commas (the index files): header dropped.
QVector<QStringList> plainRows(const QByteArray& data)
{
    QVector<QStringList> rows;
    const QStringList lines = QString::fromUtf8(data).split(QLatin1Char('\n'));
    for (int i = 1; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (!line.isEmpty())
            rows.append(line.split(QLatin1Char(',')));
    }
    return rows;
}

} // namespace

QVector<RouteLine> parseRouteCsv(const QByteArray& data, const QString& fileName)
{
    QVector<RouteLine> lines;
    const QStringList rows = QString::fromUtf8(data).split(QLatin1Char('\n'));
    for (int i = 1; i < rows.size(); ++i) {
        const QString row = rows[i].trimmed();
        if (row.isEmpty())
            continue;
        const qsizetype comma = row.indexOf(QLatin1Char(','));
        QString stops = comma < 0 ? QString() : row.mid(comma + 1);
        if (stops.size() >= 2 && stops.startsWith(QLatin1Char('"')) && stops.endsWith(QLatin1Char('"')))
            stops = stops.mid(1, stops.size() - 2);
        const QString id = comma < 0 ? QString() : row.left(comma).trimmed();
        const QStringList list = splitStops(stops);
        if (id.isEmpty() || list.size() < 2 || stops.contains(QLatin1Char('"')))
            throw DbError(QStringLiteral("线路数据 %1 第 %2 行格式不对。").arg(fileName).arg(i + 1));
        lines.append(cleanRouteLine(id, list));
    }
    return lines;
}

RouteLine cleanRouteLine(const QString& id, const QStringList& stops)
{
    RouteLine line{id, {}};
    QSet<QString> seen;
    for (const QString& stop : stops)
        if (!seen.contains(stop)) {
            seen.insert(stop);
            line.stops.append(stop);
        }
    return line;
}

QString routeBranchName(const RouteBranch& branch)
{
    return QStringLiteral("%1(%2—%3)").arg(branch.line, branch.junction, branch.last);
}

void splitRouteBranch(QVector<RouteLine>& lines, const RouteBranch& branch)
{
    const auto bad = [&] {
        return DbError(QStringLiteral("线路数据与支线说明不符：%1 %2。").arg(branch.table, branch.line));
    };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        RouteLine& trunk = lines[i];
        if (trunk.id != branch.line)
            continue;
        const qsizetype first = trunk.stops.indexOf(branch.first);
        const qsizetype last = trunk.stops.indexOf(branch.last);
        if (first < 0 || last < first || !trunk.stops.contains(branch.junction)
            || trunk.stops.mid(first, last - first + 1).contains(branch.junction))
            throw bad();
        RouteLine split{routeBranchName(branch), {branch.junction}};
        split.stops += trunk.stops.mid(first, last - first + 1);
        trunk.stops.remove(first, last - first + 1);
        lines.insert(i + 1, split);
        return;
    }
    throw bad();
}

QVector<RouteCity> shippedRouteCities()
{
    QVector<RouteBranch> branches;
    for (const QStringList& row : plainRows(readResource(QStringLiteral("branches.csv")))) {
        if (row.size() != 5)
            throw DbError(QStringLiteral("线路数据的支线说明格式不对。"));
        branches.append({row[0], row[1], row[2], row[3], row[4]});
    }
    QVector<RouteCity> cities;
    for (const QStringList& row : plainRows(readResource(QStringLiteral("cities.csv")))) {
        if (row.size() != 3)
            throw DbError(QStringLiteral("线路数据的城市表格式不对。"));
        RouteCity city{row[0], checkedTableName(row[1]), parseRouteCsv(readResource(row[2]), row[2])};
        for (const RouteBranch& branch : branches)
            if (branch.table == city.table)
                splitRouteBranch(city.lines, branch);
        cities.append(city);
    }
    return cities;
}

void RouteDb::create(const QString& path, const QVector<RouteCity>& cities)
{
    QFile::remove(path);
    Db db(path, Db::Mode::Create);
    Transaction transaction(db);
    db.execScript(QString::fromUtf8(readResource(QStringLiteral("schema.sql"))));
    for (const RouteCity& city : cities) {
        const QString table = checkedTableName(city.table);
        db.exec(QStringLiteral("CREATE TABLE %1 (LineID TEXT NOT NULL, PassBy TEXT NOT NULL)").arg(table));
        db.exec(QStringLiteral("INSERT INTO CityName (City, Name) VALUES (?1, ?2)"), {city.city, table});
        for (const RouteLine& line : city.lines)
            db.exec(QStringLiteral("INSERT INTO %1 (LineID, PassBy) VALUES (?1, ?2)").arg(table),
                    {line.id, line.passBy()});
    }
    transaction.commit();
}

RouteDb::RouteDb(const QString& path) : m_db(std::make_unique<Db>(path))
{
    // A scratch copy rebuilt on every opening: the query results need no durable writes.
    m_db->exec(QStringLiteral("PRAGMA synchronous = OFF"));
    m_db->scalar(QStringLiteral("PRAGMA journal_mode = MEMORY"));
}

QStringList RouteDb::cities()
{
    QStringList names;
    Statement& s = m_db->query(QStringLiteral("SELECT City FROM CityName ORDER BY City"));
    while (s.next())
        names.append(s.value(0).toString());
    return names;
}

std::optional<QString> RouteDb::lineTable(const QString& city)
{
    const QVariant name = m_db->scalar(QStringLiteral("SELECT Name FROM CityName WHERE City = ?1"), {city});
    if (!name.isValid() || name.isNull())
        return std::nullopt;
    return name.toString();
}

RouteNetwork RouteDb::network(const QString& city)
{
    if (city == m_cachedCity && !city.isEmpty())
        return m_cached;
    const auto table = lineTable(city);
    if (!table)
        return {};
    QVector<RouteLine> lines;
    Statement& s = m_db->query(QStringLiteral("SELECT LineID, PassBy FROM %1 ORDER BY rowid").arg(checkedTableName(*table)));
    while (s.next())
        lines.append({s.value(0).toString(), splitStops(s.value(1).toString())});
    m_cachedCity = city;
    m_cached = RouteNetwork(std::move(lines));
    return m_cached;
}

std::optional<RouteQuery> RouteDb::query(const QString& city, const QString& from, const QString& to)
{
    if (!lineTable(city))
        return std::nullopt;
    const RouteQuery result = network(city).query(from, to);
    Transaction transaction(*m_db);
    m_db->exec(QStringLiteral("DELETE FROM TempDirect"));
    for (const QString& id : result.directLines)
        m_db->exec(QStringLiteral("INSERT INTO TempDirect (LineID) VALUES (?1)"), {id});
    m_db->exec(QStringLiteral("DELETE FROM TempStation"));
    for (const QString& stop : result.changeStops)
        m_db->exec(QStringLiteral("INSERT INTO TempStation (Station) VALUES (?1)"), {stop});
    transaction.commit();
    return result;
}

} // namespace ance
