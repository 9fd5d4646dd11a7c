// The route lookup from the command line: direct lines and change stops, or one line's stops.
#include "Cli.h"

#include "tools/RouteDb.h"

#include <QTemporaryDir>

namespace ance::cli {
namespace {

QJsonArray stringArray(const QStringList& list) { return QJsonArray::fromStringList(list); }

// The city by its shown name or its line table's name.
std::optional<QString> findCity(RouteDb& routes, const QString& given)
{
    const QString name = given.trimmed();
    for (const QString& city : routes.cities())
        if (city == name || routes.lineTable(city).value_or(QString()).compare(name, Qt::CaseInsensitive) == 0)
            return city;
    return std::nullopt;
}

int lineStops(RouteDb& routes, const QString& city, const QString& lineId)
{
    const RouteNetwork network = routes.network(city);
    const RouteLine* line = network.line(lineId.trimmed());
    if (!line) {
        QStringList ids;
        for (const RouteLine& l : network.lines())
            ids.append(l.id);
        return fail(QStringLiteral("%1没有线路“%2”。可选：%3").arg(city, lineId, ids.join(QStringLiteral("、"))));
    }
    printJson(QJsonObject{{"city", city}, {"line", line->id}, {"stops", stringArray(line->stops)}});
    return 0;
}

int findRoute(RouteDb& routes, const QString& city, const QString& from, const QString& to)
{
    const QString empty = checkRouteStops(from, to);
    if (!empty.isEmpty())
        return fail(empty);
    const RouteNetwork network = routes.network(city);
    const QString unknown = network.unknownStop(from, to);
    if (!unknown.isEmpty())
        return fail(unknown);
    const RouteQuery result = *routes.query(city, from, to);
    QJsonArray changes;
    for (const QString& stop : result.changeStops)
        changes.append(QJsonObject{{"stop", stop},
                                   {"fromLines", stringArray(network.linesThrough(from.trimmed(), stop))},
                                   {"toLines", stringArray(network.linesThrough(stop, to.trimmed()))}});
    printJson(QJsonObject{{"city", city},
                          {"from", from.trimmed()},
                          {"to", to.trimmed()},
                          {"direct", stringArray(result.directLines)},
                          {"changes", changes}});
    return 0;
}

} // namespace

int cmdRoute(Context& context)
{
    const auto cityName = context.required(QStringLiteral("--city"));
    if (!cityName)
        return 1;
    const auto line = context.option(QStringLiteral("--line"));
    const auto from = context.option(QStringLiteral("--from"));
    const auto to = context.option(QStringLiteral("--to"));
    if (!line && !from && !to)
        return fail(QStringLiteral("请给出 --from 与 --to，或 --line。"));

    QTemporaryDir dir;
    if (!dir.isValid())
        return fail(QStringLiteral("无法创建临时文件夹。"));
    try {
        const QString path = dir.filePath(QStringLiteral("Bus.db"));
        RouteDb::create(path, shippedRouteCities());
        RouteDb routes(path);
        const auto city = findCity(routes, *cityName);
        if (!city)
            return fail(QStringLiteral("没有城市“%1”的线路数据。可选：%2")
                            .arg(*cityName, routes.cities().join(QStringLiteral("、"))));
        if (line)
            return lineStops(routes, *city, *line);
        return findRoute(routes, *city, from.value_or(QString()), to.value_or(QString()));
    } catch (const DbError& e) {
        return fail(e.message());
    }
}

} // namespace ance::cli
