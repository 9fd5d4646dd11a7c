// Route lookup within one city: the lines through two stops and the stops where one can change
// from a line through the start to a line through the destination.
//
// A typed name stands for a stop when it is the stop's whole name, or the name before a
// bracketed suffix the data adds to tell stations apart ("国家会展中心" for
// "国家会展中心(2号线)"). Part of a name never matches: "门" is no stop, and "东直门" does not
// stand for "东直门外". The lines are taken as the route data gives them after the branch and
// loop cleaning of RouteData (data/routes/README.md), so two stops on one line are always joined
// by that line's trains.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace ance {

struct RouteLine {
    QString id;        // the line's name or number, `LineID`
    QStringList stops; // in order; no stop twice
    QString passBy() const { return stops.join(QLatin1Char(',')); } // `PassBy`
};

// The result of one query: direct lines, then the change stops in the order found.
struct RouteQuery {
    QStringList directLines;
    QStringList changeStops;
    bool empty() const { return directLines.isEmpty() && changeStops.isEmpty(); }
};

// The middle list's first entry when there is a direct line.
inline const QString kDirectEntry = QStringLiteral("--直达-->");

// True when the typed `name` stands for the data's stop `stop`.
bool stopMatches(const QString& name, const QString& stop);
// The stops of a `PassBy` text.
QStringList splitStops(const QString& passBy);

// The message for an empty start or destination (after trimming) or for the same stop at both
// ends, or an empty string when the two are usable. `emptyField` receives the field to correct:
// 0 for the start, 1 for the destination.
inline const QString kSameStopsMessage = QStringLiteral("起点和终点相同");
QString checkRouteStops(const QString& from, const QString& to, int* emptyField = nullptr);

// One city's lines, in table order.
class RouteNetwork {
public:
    RouteNetwork() = default;
    explicit RouteNetwork(QVector<RouteLine> lines) : m_lines(std::move(lines)) {}

    const QVector<RouteLine>& lines() const { return m_lines; }
    bool passesThrough(const RouteLine& line, const QString& stop) const;
    // The lines through `a` (and `b` when given), in table order.
    QStringList linesThrough(const QString& a, const QString& b = {}) const;
    bool hasStop(const QString& stop) const;
    const RouteLine* line(const QString& id) const;

    // "没有线路经过…" for the first of the trimmed stops that no line passes, else empty.
    QString unknownStop(const QString& from, const QString& to) const;

    // Direct lines and change stops between the trimmed `from` and `to`.
    RouteQuery query(const QString& from, const QString& to) const;

private:
    QVector<RouteLine> m_lines;
};

} // namespace ance
