#include "tools/Routes.h"

#include <QSet>

namespace ance {

bool stopMatches(const QString& name, const QString& stop)
{
    if (name.isEmpty())
        return false;
    if (stop == name)
        return true;
    return stop.size() > name.size() + 1 && stop.startsWith(name) && stop.at(name.size()) == QLatin1Char('(')
        && stop.endsWith(QLatin1Char(')'));
}

QStringList splitStops(const QString& passBy)
{
    QStringList stops = passBy.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (QString& s : stops)
        s = s.trimmed();
    stops.removeAll(QString());
    return stops;
}

QString checkRouteStops(const QString& from, const QString& to, int* emptyField)
{
    const QString tail = QStringLiteral("不能为空，请重新输入。");
    if (from.trimmed().isEmpty()) {
        if (emptyField)
            *emptyField = 0;
        return QStringLiteral("出发地") + tail;
    }
    if (to.trimmed().isEmpty()) {
        if (emptyField)
            *emptyField = 1;
        return QStringLiteral("目的地") + tail;
    }
    // The same stop at both ends is no journey: every line through it would be "direct".
    if (from.trimmed() == to.trimmed()) {
        if (emptyField)
            *emptyField = 1;
        return kSameStopsMessage;
    }
    return {};
}

bool RouteNetwork::passesThrough(const RouteLine& line, const QString& stop) const
{
    for (const QString& s : line.stops)
        if (stopMatches(stop, s))
            return true;
    return false;
}

QStringList RouteNetwork::linesThrough(const QString& a, const QString& b) const
{
    QStringList ids;
    for (const RouteLine& line : m_lines)
        if (passesThrough(line, a) && (b.isEmpty() || passesThrough(line, b)))
            ids.append(line.id);
    return ids;
}

bool RouteNetwork::hasStop(const QString& stop) const
{
    for (const RouteLine& line : m_lines)
        if (passesThrough(line, stop))
            return true;
    return false;
}

const RouteLine* RouteNetwork::line(const QString& id) const
{
    for (const RouteLine& line : m_lines)
        if (line.id == id)
            return &line;
    return nullptr;
}

QString RouteNetwork::unknownStop(const QString& from, const QString& to) const
{
    for (const QString& stop : {from.trimmed(), to.trimmed()})
        if (!stop.isEmpty() && !hasStop(stop))
            return QStringLiteral("没有线路经过“%1”，请检查站名。").arg(stop);
    return {};
}

RouteQuery RouteNetwork::query(const QString& fromText, const QString& toText) const
{
    const QString from = fromText.trimmed();
    const QString to = toText.trimmed();
    RouteQuery result;
    if (from.isEmpty() || to.isEmpty())
        return result;
    result.directLines = linesThrough(from, to);

    // The lines through the destination, asked once per candidate stop.
    QVector<const RouteLine*> toLines;
    for (const RouteLine& line : m_lines)
        if (passesThrough(line, to))
            toLines.append(&line);

    QSet<QString> seen;
    for (const RouteLine& line : m_lines) {
        if (!passesThrough(line, from) || result.directLines.contains(line.id))
            continue;
        for (const QString& stop : line.stops) {
            if (stopMatches(from, stop) || stopMatches(to, stop) || seen.contains(stop))
                continue;
            for (const RouteLine* other : toLines) {
                if (other != &line && passesThrough(*other, stop)) {
                    seen.insert(stop);
                    result.changeStops.append(stop);
                    break;
                }
            }
        }
    }
    return result;
}

} // namespace ance
