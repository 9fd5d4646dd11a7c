// Benchmark of the route lookup: the median time of one query (direct lines and change stops,
// results written to the scratch tables) on the city with the most stop entries.
#include "Bench.h"

#include "tools/RouteDb.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace ance::bench {

void benchRoutes()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Bus.db"));
    const QVector<RouteCity> cities = shippedRouteCities();
    RouteDb::create(path, cities);
    RouteDb routes(path);

    const RouteCity* largest = &cities.front();
    const auto entries = [](const RouteCity& c) {
        qsizetype n = 0;
        for (const RouteLine& l : c.lines)
            n += l.stops.size();
        return n;
    };
    for (const RouteCity& c : cities)
        if (entries(c) > entries(*largest))
            largest = &c;

    // Queries between the first and last stops of every pair of lines: ends far apart,
    // mostly needing a change.
    QVector<QPair<QString, QString>> pairs;
    for (const RouteLine& a : largest->lines)
        for (const RouteLine& b : largest->lines)
            if (&a != &b)
                pairs.append({a.stops.front(), b.stops.back()});

    std::vector<double> times;
    for (const auto& [from, to] : pairs) {
        QElapsedTimer timer;
        timer.start();
        routes.query(largest->city, from, to);
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("route query median ms (%s, %zu queries): %.3f\n", largest->table.toUtf8().constData(),
                times.size(), median(times));
    std::fflush(stdout);
}

} // namespace ance::bench
