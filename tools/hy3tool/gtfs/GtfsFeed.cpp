#include "gtfs/GtfsFeed.h"

#include "CsvReader.h"
#include "Diagnostic.h"
#include "gtfs/GtfsSource.h"

#include "FareRules.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <limits>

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
void checkUnique(const CsvReader &table, const QString &field, const QString &id, Map &seen)
{
    if (id.isEmpty())
        fail(table.fileName(), table.line(), field, QStringLiteral("空です"));
    const auto found = seen.constFind(id);
    if (found != seen.constEnd())
        fail(table.fileName(), table.line(), field,
             QStringLiteral("「%1」は %2 行目にもあります").arg(id).arg(*found));
    seen.insert(id, table.line());
}

} // namespace

Feed Feed::load(const FeedSource &source, const QString &onlyRoute)
{
    Feed feed;
    {
        CsvReader t(stopsFile, source.read(stopsFile), CsvOptions::feedTable());
        const int id = t.requireColumn(QStringLiteral("stop_id"));
        const int name = t.requireColumn(QStringLiteral("stop_name"));
        const int zone = t.column(QStringLiteral("zone_id"));
        const int parent = t.column(QStringLiteral("parent_station"));
        QHash<QString, int> seen;
        while (t.next()) {
            checkUnique(t, QStringLiteral("stop_id"), t.value(id), seen);
            feed.stops.insert(t.value(id), Stop{t.value(id), t.value(name), t.value(zone),
                                                t.value(parent).trimmed(), t.line()});
        }
    }
    {
        CsvReader t(routesFile, source.read(routesFile), CsvOptions::feedTable());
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
        CsvReader t(tripsFile, source.read(tripsFile), CsvOptions::feedTable());
        const int route = t.requireColumn(QStringLiteral("route_id"));
        const int id = t.requireColumn(QStringLiteral("trip_id"));
        const int direction = t.column(QStringLiteral("direction_id"));
        const int headsign = t.column(QStringLiteral("trip_headsign"));
        QHash<QString, int> seen;
        while (t.next()) {
            checkUnique(t, QStringLiteral("trip_id"), t.value(id), seen);
            if (!feed.route(t.value(route)))
                fail(t.fileName(), t.line(), QStringLiteral("route_id"),
                     QStringLiteral("「%1」は routes.txt にありません").arg(t.value(route)));
            const QString dir = t.value(direction).trimmed();
            if (!dir.isEmpty() && dir != u"0" && dir != u"1")
                fail(t.fileName(), t.line(), QStringLiteral("direction_id"),
                     QStringLiteral("「%1」は 0 でも 1 でもありません").arg(dir));
            if (!onlyRoute.isEmpty() && t.value(route) != onlyRoute)
                continue;
            feed.m_tripIndex.insert(t.value(id), feed.trips.size());
            feed.trips.push_back(
                Trip{t.value(id), t.value(route), dir, t.value(headsign), t.line()});
        }
    }
    feed.m_stopTimes = source.read(stopTimesFile);

    if (source.has(fareAttributesFile)) {
        CsvReader t(fareAttributesFile, source.read(fareAttributesFile), CsvOptions::feedTable());
        const int id = t.requireColumn(QStringLiteral("fare_id"));
        const int price = t.requireColumn(QStringLiteral("price"));
        const int currency = t.requireColumn(QStringLiteral("currency_type"));
        QHash<QString, int> seen;
        feed.fareAttributes.emplace();
        while (t.next()) {
            checkUnique(t, QStringLiteral("fare_id"), t.value(id), seen);
            feed.m_fareIndex.insert(t.value(id), int(feed.fareAttributes->size()));
            feed.fareAttributes->push_back(
                FareAttribute{t.value(id), t.value(price), t.value(currency), t.line()});
        }
    }
    if (source.has(fareRulesFile)) {
        CsvReader t(fareRulesFile, source.read(fareRulesFile), CsvOptions::feedTable());
        const int fare = t.requireColumn(QStringLiteral("fare_id"));
        const int route = t.column(QStringLiteral("route_id"));
        const int origin = t.column(QStringLiteral("origin_id"));
        const int destination = t.column(QStringLiteral("destination_id"));
        const int contains = t.column(QStringLiteral("contains_id"));
        feed.fareRules.emplace();
        while (t.next()) {
            const int index = int(feed.fareRules->size());
            FareRule rule{t.value(fare),        t.value(route),    t.value(origin),
                          t.value(destination), t.value(contains), t.line()};
            if (!onlyRoute.isEmpty() && !rule.routeId.isEmpty() && rule.routeId != onlyRoute)
                continue;
            feed.m_rulesByRoute[rule.routeId].push_back(index);
            feed.m_rulesByKey[rule.routeId + u'\x1F' + rule.originId + u'\x1F' + rule.destinationId]
                .push_back(index);
            feed.fareRules->push_back(std::move(rule));
        }
    }
    if (feed.fareAttributes)
        feed.m_prices.resize(feed.fareAttributes->size());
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

int Feed::fareAttributeIndex(const QString &id) const
{
    return m_fareIndex.value(id, -1);
}

int16_t Feed::price(int attribute) const
{
    if (const std::optional<int16_t> known = m_prices[size_t(attribute)])
        return *known;
    const FareAttribute &fare = (*fareAttributes)[size_t(attribute)];
    // Whole yen, written as digits with an optional all-zero decimal part ("210", "210.00").
    const QString text = fare.price.trimmed();
    const qsizetype dot = text.indexOf(u'.');
    const QString whole = dot < 0 ? text : text.left(dot);
    const bool digitsOnly =
        !whole.isEmpty() &&
        std::all_of(whole.begin(), whole.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    const bool zeroFraction = dot < 0 || std::all_of(text.begin() + dot + 1, text.end(),
                                                     [](QChar c) { return c == u'0'; });
    if (!digitsOnly || !zeroFraction)
        fail(fareAttributesFile, fare.line, QStringLiteral("price"),
             QStringLiteral("「%1」は円単位の0以上の整数ではありません").arg(shown(fare.price)));
    if (fare.currency.trimmed() != u"JPY")
        fail(fareAttributesFile, fare.line, QStringLiteral("currency_type"),
             QStringLiteral("「%1」は円（JPY）ではありません").arg(shown(fare.currency)));
    QString digits = whole;
    while (digits.size() > 1 && digits.startsWith(u'0'))
        digits.remove(0, 1);
    const int yen = digits.size() > 5 ? std::numeric_limits<int>::max() : digits.toInt();
    if (yen > std::numeric_limits<int16_t>::max())
        fail(fareAttributesFile, fare.line, QStringLiteral("price"),
             QStringLiteral("%1 円は運賃データに入りません（32767 円まで）").arg(shown(digits)));
    // The display doubles every fare at late night in 16 bits; check refuses such a file too.
    if (const std::optional<QString> problem = FareRules::fareProblem(int16_t(yen)))
        fail(fareAttributesFile, fare.line, QStringLiteral("price"), *problem);
    m_prices[size_t(attribute)] = int16_t(yen);
    return int16_t(yen);
}

const std::vector<int> &Feed::rulesOfRoute(const QString &routeId) const
{
    static const std::vector<int> none;
    const auto it = m_rulesByRoute.constFind(routeId);
    return it == m_rulesByRoute.constEnd() ? none : *it;
}

const std::vector<int> &Feed::rulesFor(const QString &routeId, const QString &origin,
                                       const QString &destination) const
{
    static const std::vector<int> none;
    const auto it = m_rulesByKey.constFind(routeId + u'\x1F' + origin + u'\x1F' + destination);
    return it == m_rulesByKey.constEnd() ? none : *it;
}

bool naturalLess(const QString &a, const QString &b)
{
    static const QCollator collator = [] {
        QCollator c{QLocale::c()};
        c.setNumericMode(true);
        return c;
    }();
    const int order = collator.compare(a, b);
    return order != 0 ? order < 0 : a < b;
}

QHash<QString, std::vector<Pattern>> Feed::patterns(const QString &routeId) const
{
    CsvReader t(stopTimesFile, m_stopTimes, CsvOptions::feedTable());
    const int tripColumn = t.requireColumn(QStringLiteral("trip_id"));
    const int stopColumn = t.requireColumn(QStringLiteral("stop_id"));
    const int sequenceColumn = t.requireColumn(QStringLiteral("stop_sequence"));
    QHash<int, std::vector<StopTime>> byTrip;
    QByteArray lastTrip;
    std::vector<StopTime> *current = nullptr;
    bool first = true;
    while (t.next()) {
        // Feeds keep a trip's rows together: look the trip up only when it changes.
        const QByteArrayView tripBytes = t.bytes(tripColumn);
        if (first || tripBytes != lastTrip) {
            first = false;
            lastTrip = tripBytes.toByteArray();
            const auto found = m_tripIndex.constFind(QString::fromUtf8(tripBytes));
            current = found != m_tripIndex.constEnd() &&
                              (routeId.isEmpty() || trips[*found].routeId == routeId)
                          ? &byTrip[int(*found)]
                          : nullptr;
        }
        if (!current)
            continue;
        bool ok = false;
        const qint64 seq = t.bytes(sequenceColumn).trimmed().toLongLong(&ok);
        if (!ok || seq < 0)
            fail(t.fileName(), t.line(), QStringLiteral("stop_sequence"),
                 QStringLiteral("「%1」は 0 以上の整数ではありません")
                     .arg(shown(t.value(sequenceColumn))));
        const auto stop = stops.constFind(t.value(stopColumn));
        if (stop == stops.constEnd())
            fail(t.fileName(), t.line(), QStringLiteral("stop_id"),
                 QStringLiteral("「%1」は stops.txt にありません").arg(shown(t.value(stopColumn))));
        current->push_back(StopTime{&*stop, seq, t.line()});
    }

    QHash<QString, std::vector<Pattern>> result;
    QHash<QString, QHash<QList<const Stop *>, size_t>> seen;
    std::vector<int> tripOrder(byTrip.keyBegin(), byTrip.keyEnd());
    std::sort(tripOrder.begin(), tripOrder.end(),
              [&](int a, int b) { return naturalLess(trips[size_t(a)].id, trips[size_t(b)].id); });
    for (const int tripIndex : tripOrder) {
        std::vector<StopTime> &times = byTrip[tripIndex];
        std::stable_sort(times.begin(), times.end(), [](const StopTime &a, const StopTime &b) {
            return a.sequence < b.sequence;
        });
        for (size_t i = 1; i < times.size(); ++i) {
            if (times[i].sequence == times[i - 1].sequence)
                fail(stopTimesFile, times[i].line, QStringLiteral("stop_sequence"),
                     QStringLiteral("%1 は %2 行目と同じ順番です")
                         .arg(times[i].sequence)
                         .arg(times[i - 1].line));
        }
        const Trip &trip = trips[size_t(tripIndex)];
        QList<const Stop *> key;
        for (const StopTime &st : times)
            key << st.stop;
        std::vector<Pattern> &routePatterns = result[trip.routeId];
        QHash<QList<const Stop *>, size_t> &known = seen[trip.routeId];
        const auto found = known.constFind(key);
        if (found != known.constEnd()) {
            routePatterns[*found].trips.push_back(&trip);
            continue;
        }
        known.insert(key, routePatterns.size());
        routePatterns.push_back(Pattern{std::move(times), {&trip}});
    }
    for (std::vector<Pattern> &routePatterns : result) {
        std::stable_sort(routePatterns.begin(), routePatterns.end(),
                         [](const Pattern &a, const Pattern &b) {
                             if (a.trips.size() != b.trips.size())
                                 return a.trips.size() > b.trips.size();
                             return a.times.size() > b.times.size();
                         });
    }
    return result;
}

} // namespace Gtfs
