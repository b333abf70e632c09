#include "gtfs/GtfsFeed.h"

#include "gtfs/GtfsCsv.h"
#include "gtfs/GtfsError.h"
#include "gtfs/GtfsSource.h"

#include <algorithm>

namespace Gtfs {

namespace {

const QString stopsFile = QStringLiteral("stops.txt");
const QString routesFile = QStringLiteral("routes.txt");
const QString tripsFile = QStringLiteral("trips.txt");
const QString stopTimesFile = QStringLiteral("stop_times.txt");
const QString fareAttributesFile = QStringLiteral("fare_attributes.txt");
const QString fareRulesFile = QStringLiteral("fare_rules.txt");

// Ids must be unique within their table; the first line wins nothing, both are named.
template <typename Map>
void checkUnique(const CsvTable &table, const QString &field, const QString &id, Map &seen)
{
    if (id.isEmpty())
        fail(RkError::TypeMismatch, table.fileName(), table.line(), field,
             QStringLiteral("空です"));
    const auto found = seen.constFind(id);
    if (found != seen.constEnd())
        fail(RkError::TypeMismatch, table.fileName(), table.line(), field,
             QStringLiteral("「%1」は %2 行目にもあります").arg(id).arg(*found));
    seen.insert(id, table.line());
}

} // namespace

Feed Feed::load(const FeedSource &source)
{
    Feed feed;
    {
        CsvTable t(stopsFile, source.read(stopsFile));
        const int id = t.requireColumn(QStringLiteral("stop_id"));
        const int name = t.requireColumn(QStringLiteral("stop_name"));
        const int zone = t.column(QStringLiteral("zone_id"));
        QHash<QString, int> seen;
        while (t.next()) {
            checkUnique(t, QStringLiteral("stop_id"), t.value(id), seen);
            feed.stops.insert(t.value(id),
                              Stop{t.value(id), t.value(name), t.value(zone), t.line()});
        }
    }
    {
        CsvTable t(routesFile, source.read(routesFile));
        const int id = t.requireColumn(QStringLiteral("route_id"));
        const int shortName = t.column(QStringLiteral("route_short_name"));
        const int longName = t.column(QStringLiteral("route_long_name"));
        QHash<QString, int> seen;
        while (t.next()) {
            checkUnique(t, QStringLiteral("route_id"), t.value(id), seen);
            feed.m_routeIndex.insert(t.value(id), feed.routes.size());
            feed.routes.push_back(
                Route{t.value(id), t.value(shortName), t.value(longName), t.line()});
        }
    }
    {
        CsvTable t(tripsFile, source.read(tripsFile));
        const int route = t.requireColumn(QStringLiteral("route_id"));
        const int id = t.requireColumn(QStringLiteral("trip_id"));
        const int direction = t.column(QStringLiteral("direction_id"));
        const int headsign = t.column(QStringLiteral("trip_headsign"));
        QHash<QString, int> seen;
        while (t.next()) {
            checkUnique(t, QStringLiteral("trip_id"), t.value(id), seen);
            if (!feed.route(t.value(route)))
                fail(RkError::TypeMismatch, t.fileName(), t.line(), QStringLiteral("route_id"),
                     QStringLiteral("「%1」は routes.txt にありません").arg(t.value(route)));
            const QString dir = t.value(direction).trimmed();
            if (!dir.isEmpty() && dir != u"0" && dir != u"1")
                fail(RkError::TypeMismatch, t.fileName(), t.line(), QStringLiteral("direction_id"),
                     QStringLiteral("「%1」は 0 でも 1 でもありません").arg(dir));
            feed.m_tripIndex.insert(t.value(id), feed.trips.size());
            feed.trips.push_back(
                Trip{t.value(id), t.value(route), dir, t.value(headsign), t.line()});
        }
    }
    feed.m_stopTimes = source.read(stopTimesFile);
    // Read once here so that a broken file fails before anything else is done.
    CsvTable check(stopTimesFile, feed.m_stopTimes);
    check.requireColumn(QStringLiteral("trip_id"));
    check.requireColumn(QStringLiteral("stop_id"));
    check.requireColumn(QStringLiteral("stop_sequence"));
    while (check.next()) {
    }

    if (source.has(fareAttributesFile)) {
        CsvTable t(fareAttributesFile, source.read(fareAttributesFile));
        const int id = t.requireColumn(QStringLiteral("fare_id"));
        const int price = t.requireColumn(QStringLiteral("price"));
        const int currency = t.requireColumn(QStringLiteral("currency_type"));
        QHash<QString, int> seen;
        feed.fareAttributes.emplace();
        while (t.next()) {
            checkUnique(t, QStringLiteral("fare_id"), t.value(id), seen);
            feed.fareAttributes->push_back(
                FareAttribute{t.value(id), t.value(price), t.value(currency), t.line()});
        }
    }
    if (source.has(fareRulesFile)) {
        CsvTable t(fareRulesFile, source.read(fareRulesFile));
        const int fare = t.requireColumn(QStringLiteral("fare_id"));
        const int route = t.column(QStringLiteral("route_id"));
        const int origin = t.column(QStringLiteral("origin_id"));
        const int destination = t.column(QStringLiteral("destination_id"));
        const int contains = t.column(QStringLiteral("contains_id"));
        feed.fareRules.emplace();
        while (t.next())
            feed.fareRules->push_back(FareRule{t.value(fare), t.value(route), t.value(origin),
                                               t.value(destination), t.value(contains), t.line()});
    }
    return feed;
}

const Route *Feed::route(const QString &id) const
{
    const auto it = m_routeIndex.constFind(id);
    return it == m_routeIndex.constEnd() ? nullptr : &routes[*it];
}

const Trip *Feed::trip(const QString &id) const
{
    const auto it = m_tripIndex.constFind(id);
    return it == m_tripIndex.constEnd() ? nullptr : &trips[*it];
}

const FareAttribute *Feed::fareAttribute(const QString &id) const
{
    if (!fareAttributes)
        return nullptr;
    const auto it = std::find_if(fareAttributes->begin(), fareAttributes->end(),
                                 [&](const FareAttribute &f) { return f.id == id; });
    return it == fareAttributes->end() ? nullptr : &*it;
}

QHash<QString, int> Feed::stopCounts() const
{
    QHash<QString, int> counts;
    CsvTable t(stopTimesFile, m_stopTimes);
    const int trip = t.requireColumn(QStringLiteral("trip_id"));
    while (t.next())
        ++counts[t.value(trip)];
    return counts;
}

std::vector<StopTime> Feed::stopTimes(const QString &tripId) const
{
    std::vector<StopTime> times;
    CsvTable t(stopTimesFile, m_stopTimes);
    const int trip = t.requireColumn(QStringLiteral("trip_id"));
    const int stop = t.requireColumn(QStringLiteral("stop_id"));
    const int sequence = t.requireColumn(QStringLiteral("stop_sequence"));
    while (t.next()) {
        if (t.value(trip) != tripId)
            continue;
        bool ok = false;
        const qint64 seq = t.value(sequence).trimmed().toLongLong(&ok);
        if (!ok || seq < 0)
            fail(RkError::TypeMismatch, t.fileName(), t.line(), QStringLiteral("stop_sequence"),
                 QStringLiteral("「%1」は 0 以上の整数ではありません").arg(t.value(sequence)));
        if (!stops.contains(t.value(stop)))
            fail(RkError::TypeMismatch, t.fileName(), t.line(), QStringLiteral("stop_id"),
                 QStringLiteral("「%1」は stops.txt にありません").arg(t.value(stop)));
        times.push_back(StopTime{t.value(stop), seq, t.line()});
    }
    std::stable_sort(times.begin(), times.end(),
                     [](const StopTime &a, const StopTime &b) { return a.sequence < b.sequence; });
    for (size_t i = 1; i < times.size(); ++i) {
        if (times[i].sequence == times[i - 1].sequence)
            fail(RkError::TypeMismatch, stopTimesFile, times[i].line,
                 QStringLiteral("stop_sequence"),
                 QStringLiteral("%1 は %2 行目と同じ順番です")
                     .arg(times[i].sequence)
                     .arg(times[i - 1].line));
    }
    return times;
}

} // namespace Gtfs
