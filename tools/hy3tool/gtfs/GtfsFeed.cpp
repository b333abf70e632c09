// SPDX-License-Identifier: MIT
#include "gtfs/GtfsFeed.h"

#include "CsvReader.h"
#include "Diagnostic.h"
#include "gtfs/GtfsSource.h"

#include "FareRules.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <climits>
#include <limits>

namespace Gtfs {

namespace {

// Loads a feed's tables into memory and answers lookups on them. load() reads stops, routes and
// trips before the fares, because trips are checked against routes, and rules are resolved to
// routes, fares and zones. Rows that contradict an earlier row are collected, not thrown, and
// surface only when a route or fare that depends on them is used. Fare rules are sorted under a
// packed key so that a route's rules form one range for binary search, while prices and rule
// summaries are worked out on demand and kept. stop_times.txt is opened by load() but read only by
// patterns(), which groups trips calling at the same stops.
const QString stopsFile = QStringLiteral("stops.txt");
const QString routesFile = QStringLiteral("routes.txt");
const QString tripsFile = QStringLiteral("trips.txt");
const QString stopTimesFile = QStringLiteral("stop_times.txt");
const QString fareAttributesFile = QStringLiteral("fare_attributes.txt");
const QString fareRulesFile = QStringLiteral("fare_rules.txt");

// A row whose id came before: the same row again (a repeated copy, dropped) or another one.
enum class Seen
{
    New,
    Repeated,
    Conflict
};

// Every id of a table, kept compact (a table of a large feed has a row for each of
// hundreds of thousands of trips): its bytes in one string, a hash of its whole row, the line.
struct IdTable
{
    struct Entry
    {
        // An offset into ids, not a pointer, because ids may move its bytes as it grows.
        size_t at;
        qsizetype size;
        // extra is whatever the caller passed with the first row of this id; trips store their
        // route's index in it.
        int line, extra;
        // Rows are compared by this hash, so their text need not be kept.
        size_t row;
    };
    std::string ids;
    std::vector<Entry> entries;
    std::vector<uint32_t> buckets; // open addressing: an entry's index + 1, 0 when free
    QStringList repeated;          // "73 行目＝72 行目"
    int repeatedCount = 0;

    // The view points into ids and holds only until the next id is appended.
    std::string_view idOf(const Entry &e) const { return {ids.data() + e.at, size_t(e.size)}; }

    // The id in the table's column, with extra kept for it; for an id seen before, firstLine and
    // extra get the first row's.
    Seen see(const CsvReader &table, const QString &field, int column, int &firstLine, int &extra)
    {
        const QByteArrayView bytes = table.bytes(column);
        if (bytes.isEmpty())
            fail(table.fileName(), table.line(), field, QStringLiteral("空です"));
        size_t hash = 0;
        // Every column counts, so two rows with the same id are repeats only if all their fields
        // agree.
        for (qsizetype c = 0; c < table.size(); ++c)
            hash = qHashMulti(hash, table.bytes(int(c)));
        // Growing before the table is more than half full guarantees a free bucket, which is what
        // ends the probe loop below. With 64 buckets, the call that finds 32 entries already
        // stored grows it to 128. It has to come before the mask is computed.
        if ((entries.size() + 1) * 2 > buckets.size())
            grow();
        const std::string_view id(bytes.data(), size_t(bytes.size()));
        // The bucket count starts at 64 and doubles, so it is a power of two and the mask can
        // stand in for a remainder.
        const size_t mask = buckets.size() - 1;
        size_t slot = qHash(bytes) & mask;
        for (; buckets[slot] != 0; slot = (slot + 1) & mask) {
            const Entry &e = entries[buckets[slot] - 1];
            if (idOf(e) != id)
                continue;
            // Set for a conflict as well as for a repeat, since the caller's message names the
            // first row in both cases.
            firstLine = e.line;
            extra = e.extra;
            if (e.row != hash)
                return Seen::Conflict;
            // Only the first ten repeats are written out; the count goes on so that note() can say
            // how many more there were.
            if (++repeatedCount <= 10)
                repeated << QStringLiteral("%1 行目＝%2 行目").arg(table.line()).arg(e.line);
            return Seen::Repeated;
        }
        // The entry is about to take index entries.size(), so this must come before the push. The
        // 1 added keeps index 0 distinct from a free bucket.
        buckets[slot] = uint32_t(entries.size() + 1);
        // ids.size() is where this id's bytes will start, so the entry is made before they are
        // appended.
        entries.push_back(Entry{ids.size(), bytes.size(), table.line(), extra, hash});
        ids.append(id);
        return Seen::New;
    }

    void grow()
    {
        // Clears the old positions, which depended on the old mask, and places every entry anew.
        // The hash must be the one see() uses or stored ids would no longer be found. The ids are
        // known to differ, so no comparison is needed.
        buckets.assign(std::max<size_t>(64, buckets.size() * 2), 0);
        const size_t mask = buckets.size() - 1;
        for (size_t i = 0; i < entries.size(); ++i) {
            const std::string_view id = idOf(entries[i]);
            size_t slot = qHash(QByteArrayView(id.data(), qsizetype(id.size()))) & mask;
            while (buckets[slot] != 0)
                slot = (slot + 1) & mask;
            buckets[slot] = uint32_t(i + 1);
        }
    }

    void note(const QString &file, QStringList &warnings) const
    {
        if (repeatedCount == 0)
            return;
        warnings << QStringLiteral("%1: %2 行が前の行とまったく同じなので読み飛ばしました（%3%4）")
                        .arg(file)
                        .arg(repeatedCount)
                        .arg(repeated.join(QStringLiteral("、")),
                             repeatedCount > 10
                                 ? QStringLiteral(" ほか %1 行").arg(repeatedCount - 10)
                                 : QString());
    }
};

Diagnostic conflictAt(const CsvReader &table, const QString &field, const QString &id,
                      int firstLine)
{
    // Only builds the message, placed at the later row and pointing back to the first. Callers
    // store it or throw it later.
    return Diagnostic::at(
        table.fileName(), table.line(), field,
        QStringLiteral("「%1」は %2 行目にもあり、内容が違います").arg(shown(id)).arg(firstLine));
}

// Two zones take 42 bits of the 64-bit rule key and leave 22 for the route.
constexpr int KeyBits = 21;
// Zone indices run up to MaxZones - 1 and are stored with 1 added, so the largest stored value is
// 2097150, which fits in 21 bits.
constexpr int MaxZones = (1 << KeyBits) - 2;

uint64_t ruleKey(int route, int origin, int destination)
{
    // The offsets make the negative markers storable: route -2 (unknown) becomes 0, -1 (none
    // named) becomes 1 and route 0 becomes 2, while an open zone becomes 0. With the route in the
    // high bits, then origin, then destination, the keys sort in that order and each route's rules
    // lie together.
    return (uint64_t(route + 2) << (2 * KeyBits)) | (uint64_t(origin + 1) << KeyBits) |
           uint64_t(destination + 1);
}

std::string_view view(QByteArrayView bytes)
{
    return {bytes.data(), size_t(bytes.size())};
}

} // namespace

int Feed::zone(std::string_view bytes, int guess)
{
    // No zone is -1, which ruleKey() also takes as an open end.
    if (bytes.empty())
        return -1;
    // A right guess costs one comparison and no hash lookup. A wrong or negative guess only falls
    // through to the lookup, so it can never give a wrong zone.
    if (guess >= 0 && size_t(guess) < m_zoneKeys.size() && *m_zoneKeys[size_t(guess)] == bytes)
        return guess;
    const auto found = m_zones.find(bytes);
    if (found != m_zones.end())
        return found->second;
    // One zone more would overflow its bits in the rule key and run into the next field.
    if (int(zoneNames.size()) >= MaxZones)
        fail(fareRulesFile, 0, {}, QStringLiteral("ゾーンが多すぎます（%1 個まで）").arg(MaxZones));
    const int index = int(zoneNames.size());
    zoneNames.push_back(QString::fromUtf8(bytes.data(), qsizetype(bytes.size())));
    m_zoneInRules.push_back(false);
    // zoneNames, m_zoneInRules and m_zoneKeys grow together and share the zone's index. m_zoneKeys
    // points at the key held by m_zones, so that map must not move its keys.
    m_zoneKeys.push_back(&m_zones.emplace(std::string(bytes), index).first->first);
    return index;
}

// NOLINTNEXTLINE(readability-function-cognitive-complexity): over the threshold; to be split
Feed Feed::load(const FeedSource &source, const QString &onlyRoute)
{
    Feed feed;
    // stopTimes() may go back to the source after loading, so the source must outlive the feed.
    feed.m_source = &source;
    {
        CsvReader t = source.table(stopsFile);
        const int id = t.requireColumn(QStringLiteral("stop_id"));
        const int name = t.requireColumn(QStringLiteral("stop_name"));
        const int zone = t.column(QStringLiteral("zone_id"));
        const int parent = t.column(QStringLiteral("parent_station"));
        IdTable seen;
        while (t.next()) {
            int firstLine = 0, unused = 0;
            const QString stopId = t.value(id);
            const Seen kind = seen.see(t, QStringLiteral("stop_id"), id, firstLine, unused);
            if (kind == Seen::Conflict) {
                // Stored as an index into m_conflicts, taken before the push below. The load goes
                // on, and only routes calling at this stop fail, in checkConflicts().
                feed.m_stopConflicts[stopId].push_back(int(feed.m_conflicts.size()));
                feed.m_conflicts.push_back(
                    conflictAt(t, QStringLiteral("stop_id"), stopId, firstLine));
            }
            // For a conflict as for a repeat, the first row is the one that stays.
            if (kind != Seen::New)
                continue;
            feed.stops.insert(stopId,
                              Stop{stopId, t.value(name), t.value(zone), t.value(parent).trimmed(),
                                   t.line(), feed.zone(view(t.bytes(zone)))});
        }
        seen.note(stopsFile, feed.warnings);
    }
    {
        CsvReader t = source.table(routesFile);
        const int id = t.requireColumn(QStringLiteral("route_id"));
        const int shortName = t.column(QStringLiteral("route_short_name"));
        const int longName = t.column(QStringLiteral("route_long_name"));
        IdTable seen;
        while (t.next()) {
            int firstLine = 0, unused = 0;
            const QString routeId = t.value(id);
            const Seen kind = seen.see(t, QStringLiteral("route_id"), id, firstLine, unused);
            if (kind == Seen::Conflict) {
                feed.m_routeConflicts[routeId].push_back(int(feed.m_conflicts.size()));
                feed.m_conflicts.push_back(
                    conflictAt(t, QStringLiteral("route_id"), routeId, firstLine));
            }
            if (kind != Seen::New)
                continue;
            // The index is the position the route is about to take, so it is recorded before the
            // push. Routes are only ever appended here, which keeps these indices right.
            feed.m_routeIndex.insert(routeId, feed.routes.size());
            feed.routes.push_back(Route{routeId, t.value(shortName), t.value(longName), t.line()});
        }
        seen.note(routesFile, feed.warnings);
    }
    {
        CsvReader t = source.table(tripsFile);
        const int route = t.requireColumn(QStringLiteral("route_id"));
        const int id = t.requireColumn(QStringLiteral("trip_id"));
        const int direction = t.column(QStringLiteral("direction_id"));
        const int headsign = t.column(QStringLiteral("trip_headsign"));
        IdTable seen;
        while (t.next()) {
            const QString tripId = t.value(id);
            const QString routeId = t.value(route);
            // Ends the whole load, unlike a conflict. The check also ensures that routeIndex()
            // below finds the route.
            if (!feed.route(routeId))
                fail(t.fileName(), t.line(), QStringLiteral("route_id"),
                     QStringLiteral("「%1」は routes.txt にありません").arg(shown(routeId)));
            const QString dir = t.value(direction).trimmed();
            if (!dir.isEmpty() && dir != u"0" && dir != u"1")
                fail(t.fileName(), t.line(), QStringLiteral("direction_id"),
                     QStringLiteral("「%1」は 0 でも 1 でもありません").arg(shown(dir)));
            int firstLine = 0;
            // Goes in as this row's route and, for a trip_id seen before, comes back as the first
            // row's route.
            int routeOfTrip = feed.routeIndex(routeId);
            const Seen kind = seen.see(t, QStringLiteral("trip_id"), id, firstLine, routeOfTrip);
            if (kind == Seen::Conflict) {
                // Both rows' routes stand on the trip: which row is right, the feed cannot say.
                const int conflict = int(feed.m_conflicts.size());
                feed.m_conflicts.push_back(
                    conflictAt(t, QStringLiteral("trip_id"), tripId, firstLine));
                feed.m_routeConflicts[routeId].push_back(conflict);
                const QString &firstRoute = feed.routes[size_t(routeOfTrip)].id;
                // When both rows name the same route, the conflict is already on it and is not
                // added twice.
                if (firstRoute != routeId)
                    feed.m_routeConflicts[firstRoute].push_back(conflict);
            }
            if (kind != Seen::New)
                continue;
            // Filtered only after see(), so a trip_id that appears under the wanted route and
            // again under another is still noticed.
            if (!onlyRoute.isEmpty() && routeId != onlyRoute)
                continue;
            feed.m_tripIndex.insert(tripId, feed.trips.size());
            feed.trips.push_back(Trip{tripId, routeId, dir, t.value(headsign), t.line()});
        }
        seen.note(tripsFile, feed.warnings);
    }
    feed.m_stopTimes = source.open(stopTimesFile);

    if (source.has(fareAttributesFile)) {
        CsvReader t = source.table(fareAttributesFile);
        const int id = t.requireColumn(QStringLiteral("fare_id"));
        const int price = t.requireColumn(QStringLiteral("price"));
        const int currency = t.requireColumn(QStringLiteral("currency_type"));
        IdTable seen;
        // Set even when the table has no rows, so an empty file can be told from an absent one.
        feed.fareAttributes.emplace();
        while (t.next()) {
            int firstLine = 0, unused = 0;
            const QString fareId = t.value(id);
            const Seen kind = seen.see(t, QStringLiteral("fare_id"), id, firstLine, unused);
            if (kind == Seen::Conflict) {
                // A conflict follows a row that was new, so the fare_id is already in m_fareIndex.
                // The conflict is kept by the fare's index, which is what rules refer to.
                feed.m_fareConflicts.insert(feed.m_fareIndex.value(fareId),
                                            int(feed.m_conflicts.size()));
                feed.m_conflicts.push_back(
                    conflictAt(t, QStringLiteral("fare_id"), fareId, firstLine));
            }
            if (kind != Seen::New)
                continue;
            feed.m_fareIndex.insert(fareId, int(feed.fareAttributes->size()));
            // Price and currency stay as text until price() needs them, so a bad value in a fare
            // that is never used does not stop the load.
            feed.fareAttributes->push_back(
                FareAttribute{fareId, t.value(price), t.value(currency), t.line()});
        }
        seen.note(fareAttributesFile, feed.warnings);
    }
    if (source.has(fareRulesFile)) {
        CsvReader t = source.table(fareRulesFile);
        const int fare = t.requireColumn(QStringLiteral("fare_id"));
        const int route = t.column(QStringLiteral("route_id"));
        const int origin = t.column(QStringLiteral("origin_id"));
        const int destination = t.column(QStringLiteral("destination_id"));
        const int contains = t.column(QStringLiteral("contains_id"));
        // Rules name few distinct fares and routes: look each up once, not once a row.
        Interned fares, routeIds;
        // -1 when no route was asked for or the feed does not have it; no rule is skipped then.
        const int only = onlyRoute.isEmpty() ? -1 : feed.routeIndex(onlyRoute);
        std::string lastOrigin;
        // -2 makes the first destination guess -1, which zone() ignores. lastOriginZone starts at
        // -1 to match the empty lastOrigin.
        int lastOriginZone = -1, lastDestinationZone = -2, lastRouteIndex = -1;
        std::string lastRoute;
        feed.fareRules.emplace();
        while (t.next()) {
            FareRule rule;
            rule.line = t.line();
            const std::string_view routeBytes = view(t.bytes(route));
            // Feeds list a route's rules together: the route is mostly the one before.
            if (!routeBytes.empty() && routeBytes != lastRoute) {
                auto found = routeIds.find(routeBytes);
                if (found == routeIds.end())
                    found = routeIds
                                .emplace(std::string(routeBytes),
                                         feed.routeIndex(QString::fromUtf8(
                                             routeBytes.data(), qsizetype(routeBytes.size()))))
                                .first;
                lastRoute.assign(routeBytes);
                // A rule naming an unknown route gets -2, not -1. As -1 it would count as a rule
                // without route_id and apply to every trip.
                lastRouteIndex = found->second < 0 ? -2 : found->second;
            }
            if (!routeBytes.empty())
                rule.route = lastRouteIndex;
            // Rules that name no route are kept, since they can apply to the wanted one too.
            // Skipping here also keeps the zones of other routes' rules from being marked as used.
            if (only >= 0 && rule.route != -1 && rule.route != only)
                continue;
            const std::string_view fareBytes = view(t.bytes(fare));
            auto found = fares.find(fareBytes);
            if (found == fares.end())
                found = fares
                            .emplace(std::string(fareBytes),
                                     feed.fareAttributeIndex(QString::fromUtf8(
                                         fareBytes.data(), qsizetype(fareBytes.size()))))
                            .first;
            // An unknown fare_id is kept with its text and reported by ruleSummary() only if a
            // route needs this rule.
            rule.attribute = found->second;
            if (rule.attribute < 0)
                rule.unknownFareId = t.value(fare);
            // Feeds list a zone's rules together: the origin is mostly the one before.
            const std::string_view originBytes = view(t.bytes(origin));
            if (originBytes != lastOrigin) {
                lastOrigin.assign(originBytes);
                lastOriginZone = feed.zone(originBytes);
            }
            rule.origin = lastOriginZone;
            // ... and its destinations in the order of the zones.
            rule.destination = feed.zone(view(t.bytes(destination)), lastDestinationZone + 1);
            lastDestinationZone = rule.destination;
            // Zones are numbered from stops.txt as well, so this is what marks those a kept rule
            // really names.
            for (const int z : {rule.origin, rule.destination}) {
                if (z >= 0)
                    feed.m_zoneInRules[size_t(z)] = true;
            }
            rule.containsZone = !t.bytes(contains).isEmpty();
            // The rule's index is the current size, so the key is added before the rule. Paired
            // with the key, it also keeps rules of equal key in file order after sorting.
            feed.m_ruleKeys.emplace_back(ruleKey(rule.route, rule.origin, rule.destination),
                                         int(feed.fareRules->size()));
            feed.fareRules->push_back(std::move(rule));
        }
        // Feeds mostly list rules by route, origin and destination already.
        if (!std::is_sorted(feed.m_ruleKeys.begin(), feed.m_ruleKeys.end()))
            std::sort(feed.m_ruleKeys.begin(), feed.m_ruleKeys.end());
        // The same order as m_ruleKeys with the bare indices, so that rulesFor() can hand out a
        // plain range of ints.
        feed.m_ruleOrder.reserve(feed.m_ruleKeys.size());
        for (const auto &key : feed.m_ruleKeys)
            feed.m_ruleOrder.push_back(key.second);
    }
    // One empty slot for each fare; price() indexes this list without a check and relies on its
    // size.
    if (feed.fareAttributes)
        feed.m_prices.resize(feed.fareAttributes->size());
    // Readings only help the announcements: a broken table costs them, not the route.
    try {
        feed.readings = Readings::load(source);
    } catch (const ToolError &e) {
        // The warning carries the reason, and the feed goes on without readings.
        feed.warnings << e.diagnostic.description() +
                             QStringLiteral("（読み方は使わずに取り込みます）");
    }
    return feed;
}

const Route *Feed::route(const QString &id) const
{
    const auto it = m_routeIndex.constFind(id);
    // The pointer leads into routes and holds as long as that list is not changed.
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
    // attribute must be a real index into fareAttributes; ruleSummary() turns away negative ones
    // before calling this.
    if (const std::optional<int16_t> known = m_prices[size_t(attribute)])
        return *known;
    const FareAttribute &fare = (*fareAttributes)[size_t(attribute)];
    // Whole yen, written as digits with an optional all-zero decimal part ("210", "210.00").
    const QString text = fare.price.trimmed();
    const qsizetype dot = text.indexOf(u'.');
    // "210.00" splits into "210" and zeros. "210." passes as well, since an empty decimal part
    // holds nothing but zeros, while ".00" fails for lack of whole digits and "-5" for its sign.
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
    // Leading zeros go first so that the length test below measures the value: "0000210" becomes
    // "210", and "0" keeps its one digit.
    while (digits.size() > 1 && digits.startsWith(u'0'))
        digits.remove(0, 1);
    // More than five digits is out of range anyway, so it becomes the largest int instead of
    // risking an overflow in toInt(). Five digits always fit: 32768 is parsed and then refused by
    // the next check.
    const int yen = digits.size() > 5 ? std::numeric_limits<int>::max() : digits.toInt();
    if (yen > std::numeric_limits<int16_t>::max())
        fail(fareAttributesFile, fare.line, QStringLiteral("price"),
             QStringLiteral("%1 円は運賃データに入りません（32767 円まで）").arg(shown(digits)));
    // The display doubles every fare at late night in 16 bits; check refuses such a file too.
    if (const std::optional<QString> problem = FareRules::fareProblem(int16_t(yen)))
        fail(fareAttributesFile, fare.line, QStringLiteral("price"), *problem);
    // Kept only after every check has passed, so a bad fare throws again each time it is asked
    // for.
    m_prices[size_t(attribute)] = int16_t(yen);
    return int16_t(yen);
}

int Feed::routeIndex(const QString &id) const
{
    const auto it = m_routeIndex.constFind(id);
    return it == m_routeIndex.constEnd() ? -1 : int(*it);
}

std::pair<const int *, const int *> Feed::rulesFor(int route, int origin, int destination) const
{
    // For callers that hold no range; one that asks often for the same route can keep ruleRange()
    // and pass it in.
    return rulesFor(route, origin, destination, ruleRange(route));
}

Feed::RuleRange Feed::ruleRange(int route) const
{
    // Route first in the key, then origin and destination: a route's rules are one run.
    const auto at = [&](int r) {
        // Both zones open and INT_MIN make the smallest entry route r could have, so the search
        // lands on its first rule, or where that would be.
        return size_t(std::lower_bound(m_ruleKeys.begin(), m_ruleKeys.end(),
                                       std::pair<uint64_t, int>(ruleKey(r, -1, -1), INT_MIN)) -
                      m_ruleKeys.begin());
    };
    // The next route's start is this one's end. For route -1 that covers the keys whose route
    // field is 1, up to the first whose field is 2. A route without rules gives an empty range.
    return {at(route), at(route + 1)};
}

std::pair<const int *, const int *> Feed::rulesFor(int route, int origin, int destination,
                                                   RuleRange within) const
{
    const uint64_t key = ruleKey(route, origin, destination);
    const auto end = m_ruleKeys.begin() + qsizetype(within.second);
    // within must be the range of this same route, since nothing outside it is looked at. INT_MIN
    // sorts ahead of every rule index, so the first rule of the key is found.
    const auto first = std::lower_bound(m_ruleKeys.begin() + qsizetype(within.first), end,
                                        std::pair<uint64_t, int>(key, INT_MIN));
    auto last = first;
    while (last != end && last->first == key)
        ++last;
    const int *base = m_ruleOrder.data();
    // m_ruleKeys and m_ruleOrder are parallel, so a position in one is used in the other. first
    // equals last when no rule has the key.
    return {base + (first - m_ruleKeys.begin()), base + (last - m_ruleKeys.begin())};
}

const RuleSummary &Feed::ruleSummary(int route) const
{
    // Failures are kept like results, so a route with many trips has its rules checked once and
    // reports the same problem each time.
    const auto cached = m_summaries.constFind(route);
    if (cached != m_summaries.constEnd())
        return *cached;
    RuleSummary summary;
    const RuleRange range = ruleRange(route);
    const auto first = m_ruleKeys.begin() + qsizetype(range.first);
    const auto last = m_ruleKeys.begin() + qsizetype(range.second);
    // Rule order, so the first bad row of the file is the one named.
    std::vector<int> rules;
    for (auto it = first; it != last; ++it)
        rules.push_back(it->second);
    std::sort(rules.begin(), rules.end());
    try {
        // The first bad rule ends the loop and leaves distinct incomplete, so callers must look at
        // problem before using the rest.
        for (const int r : rules) {
            const FareRule &rule = (*fareRules)[size_t(r)];
            if (rule.containsZone)
                fail(fareRulesFile, rule.line, QStringLiteral("contains_id"),
                     QStringLiteral("通過ゾーンによる運賃には対応していません"));
            if (rule.attribute < 0)
                fail(fareRulesFile, rule.line, QStringLiteral("fare_id"),
                     QStringLiteral("「%1」は fare_attributes.txt にありません")
                         .arg(shown(rule.unknownFareId)));
            // Before price(), because with two differing rows for one fare_id the stored price may
            // be the wrong one.
            checkFareConflict(rule.attribute);
            const int16_t yen = price(rule.attribute);
            // Open means that neither end names a zone.
            summary.openRule = summary.openRule || (rule.origin < 0 && rule.destination < 0);
            // Prices are compared, not fare ids: two fares of 210 yen count as one, and the route
            // can still be flat.
            if (std::find(summary.distinct.begin(), summary.distinct.end(), yen) ==
                summary.distinct.end())
                summary.distinct.push_back(yen);
        }
    } catch (const ToolError &e) {
        summary.problem = e.diagnostic;
    }
    // The reference leads into the cache, so use it before asking for another route, which may
    // insert there.
    return *m_summaries.insert(route, summary);
}

bool Feed::zoneInRules(int zone) const
{
    // The index comes from any stop, so -1 for no zone is a normal input and answers false.
    return zone >= 0 && size_t(zone) < m_zoneInRules.size() && m_zoneInRules[size_t(zone)];
}

void Feed::checkConflicts(const QString &routeId, const std::vector<StopTime> &times) const
{
    // These include conflicts over the route's trips, which load() files under each route
    // involved. The first one found is thrown.
    for (const int c : m_routeConflicts.value(routeId))
        throw ToolError(m_conflicts[size_t(c)]);
    for (const StopTime &t : times) {
        // Only the stops in the given times are checked, so a conflicting stop elsewhere in the
        // feed does no harm to this route.
        for (const int c : m_stopConflicts.value(t.stop->id))
            throw ToolError(m_conflicts[size_t(c)]);
    }
}

void Feed::checkFareConflict(int attribute) const
{
    const auto found = m_fareConflicts.constFind(attribute);
    if (found != m_fareConflicts.constEnd())
        throw ToolError(m_conflicts[size_t(*found)]);
}

bool naturalLess(const QString &a, const QString &b)
{
    // Built once and shared by every comparison, since sorting calls this function very often.
    static const QCollator collator = [] {
        QCollator c{QLocale::c()};
        c.setNumericMode(true);
        return c;
    }();
    const int order = collator.compare(a, b);
    // Different ids that the collator takes as equal are told apart by plain comparison. Without
    // it their order would depend on how they happened to arrive.
    return order != 0 ? order < 0 : a < b;
}

CsvReader Feed::stopTimes() const
{
    // Uses up the reader that load() opened. This relies on the move leaving m_stopTimes empty, so
    // that later calls open the table again.
    if (m_stopTimes)
        return FeedSource::table(stopTimesFile, std::move(m_stopTimes));
    return m_source->table(stopTimesFile);
}

// NOLINTNEXTLINE(readability-function-cognitive-complexity): over the threshold; to be split
RoutePatterns Feed::patterns(const QString &routeId) const
{
    CsvReader t = stopTimes();
    const int tripColumn = t.requireColumn(QStringLiteral("trip_id"));
    const int stopColumn = t.requireColumn(QStringLiteral("stop_id"));
    const int sequenceColumn = t.requireColumn(QStringLiteral("stop_sequence"));
    struct Row
    {
        StopTime time;
        size_t fields; // hash of all fields, for a row with the stop_sequence of another
    };
    // Keyed by the trip's index in trips.
    QHash<int, std::vector<Row>> byTrip;
    RoutePatterns result;
    // A row that breaks its trip fails the trip's route, and only that.
    const auto breakTrip = [&](int tripIndex, const Diagnostic &d) {
        const QString &route = trips[size_t(tripIndex)].routeId;
        // The first problem of a route is the one kept. Reading goes on, so the route may have
        // patterns as well as an entry in broken; callers need to look at both.
        if (!result.broken.contains(route))
            result.broken.insert(route, d);
    };
    // Looked up by the row's bytes: a million rows make no million strings.
    std::unordered_map<std::string, const Stop *, ViewHash, std::equal_to<>> stopByBytes;
    stopByBytes.reserve(size_t(stops.size()));
    for (const Stop &s : stops)
        stopByBytes.emplace(s.id.toStdString(), &s);
    // A route's trips mostly call at the same stops in the same order: the stop of each row
    // of the route's last trip is checked first, one comparison instead of a hash lookup.
    using StopEntry = std::pair<const std::string, const Stop *>;
    // The extra list at the end serves a trip whose route has no index. The outer list never
    // changes size, so recent stays valid while rows are read.
    std::vector<std::vector<const StopEntry *>> recentStops(routes.size() + 1);
    std::vector<const StopEntry *> *recent = nullptr;
    size_t row = 0;
    QByteArray lastTrip;
    std::vector<Row> *current = nullptr;
    int currentTrip = -1;
    bool first = true;
    while (t.next()) {
        // Feeds keep a trip's rows together: look the trip up only when it changes.
        const QByteArrayView tripBytes = t.bytes(tripColumn);
        if (first || tripBytes != lastTrip) {
            first = false;
            lastTrip = tripBytes.toByteArray();
            const auto found = m_tripIndex.constFind(QString::fromUtf8(tripBytes));
            // Cleared first, so rows of a trip that is unknown or belongs to another route are
            // passed over until the trip changes.
            current = nullptr;
            if (found != m_tripIndex.constEnd() &&
                (routeId.isEmpty() || trips[*found].routeId == routeId)) {
                currentTrip = int(*found);
                // Finds the rows already gathered if the trip comes back later in the file. Adding
                // a trip may move the others in the hash, so current is taken anew at each change.
                current = &byTrip[currentTrip];
                const int routeOfTrip = routeIndex(trips[*found].routeId);
                recent = &recentStops[routeOfTrip < 0 ? routes.size() : size_t(routeOfTrip)];
                row = 0;
                // Mostly as many rows as the route's last trip: room for them at once, not
                // half again as much from doubling.
                if (current->empty())
                    current->reserve(recent->size());
            }
        }
        if (!current)
            continue;
        bool ok = false;
        const qint64 seq = t.bytes(sequenceColumn).trimmed().toLongLong(&ok);
        // The row is left out, and its trip's route is marked as broken.
        if (!ok || seq < 0) {
            breakTrip(currentTrip,
                      Diagnostic::at(t.fileName(), t.line(), QStringLiteral("stop_sequence"),
                                     QStringLiteral("「%1」は 0 以上の整数ではありません")
                                         .arg(shown(t.value(sequenceColumn)))));
            continue;
        }
        const std::string_view stopBytes = view(t.bytes(stopColumn));
        const StopEntry *stop = nullptr;
        // Checked by its bytes, so a trip that differs from the last one only costs the lookup.
        // The position counts rows as read, before sorting by stop_sequence.
        if (row < recent->size() && (*recent)[row]->first == stopBytes) {
            stop = (*recent)[row];
        } else if (const auto found = stopByBytes.find(stopBytes); found != stopByBytes.end()) {
            stop = &*found;
            // The list follows the newest trip: a differing stop is replaced in place, and one
            // just past the end is appended. After an unknown stop at the end, row can lie beyond
            // the size, and nothing is stored then.
            if (row < recent->size())
                (*recent)[row] = stop;
            else if (row == recent->size())
                recent->push_back(stop);
        }
        // Unknown stops are counted too, so the rows after one still line up with the previous
        // trip.
        ++row;
        if (!stop) {
            breakTrip(currentTrip, Diagnostic::at(t.fileName(), t.line(), QStringLiteral("stop_id"),
                                                  QStringLiteral("「%1」は stops.txt にありません")
                                                      .arg(shown(t.value(stopColumn)))));
            continue;
        }
        size_t fields = 0;
        for (qsizetype c = 0; c < t.size(); ++c)
            fields = qHashMulti(fields, t.bytes(int(c)));
        current->push_back(Row{StopTime{stop->second, seq, t.line()}, fields});
    }

    // Two rows of one stop_sequence: the same row twice, or a conflict.
    QHash<QString, QHash<QList<const Stop *>, size_t>> seen;
    std::vector<int> tripOrder(byTrip.keyBegin(), byTrip.keyEnd());
    // A QHash has no fixed order. Sorting by trip id makes the warnings, the first problem kept
    // and the first trip of each pattern the same on every run.
    std::sort(tripOrder.begin(), tripOrder.end(),
              [&](int a, int b) { return naturalLess(trips[size_t(a)].id, trips[size_t(b)].id); });
    QStringList repeated;
    int repeatedCount = 0;
    for (const int tripIndex : tripOrder) {
        std::vector<Row> &rows = byTrip[tripIndex];
        // Stable, so rows with the same stop_sequence stay in the order read and the earlier one
        // comes first.
        std::stable_sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) {
            return a.time.sequence < b.time.sequence;
        });
        std::vector<StopTime> times;
        times.reserve(rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            // Compared with the row just before, so of three identical rows the second is reported
            // against the first and the third against the second.
            if (i > 0 && rows[i].time.sequence == rows[i - 1].time.sequence) {
                const Row &kept = rows[i - 1];
                if (rows[i].time.stop == kept.time.stop && rows[i].fields == kept.fields) {
                    if (++repeatedCount <= 10)
                        repeated << QStringLiteral("%1 行目＝%2 行目")
                                        .arg(rows[i].time.line)
                                        .arg(kept.time.line);
                } else {
                    breakTrip(tripIndex,
                              Diagnostic::at(stopTimesFile, rows[i].time.line,
                                             QStringLiteral("stop_sequence"),
                                             QStringLiteral("%1 は %2 行目と同じ順番です")
                                                 .arg(rows[i].time.sequence)
                                                 .arg(kept.time.line)));
                }
                // The later row is dropped for a conflict too; the route is broken by then, but
                // its pattern still has one stop at that place.
                continue;
            }
            times.push_back(rows[i].time);
        }
        // A trip none of whose rows stand (every stop unknown) breaks its route and has no
        // stops to show.
        if (times.empty())
            continue;
        const Trip &trip = trips[size_t(tripIndex)];
        // Only the stops and their order count. Trips numbered 1, 2, 3 and 10, 20, 30 over the
        // same stops share a pattern.
        QList<const Stop *> key;
        for (const StopTime &st : times)
            key << st.stop;
        std::vector<Pattern> &routePatterns = result.byRoute[trip.routeId];
        QHash<QList<const Stop *>, size_t> &known = seen[trip.routeId];
        const auto found = known.constFind(key);
        if (found != known.constEnd()) {
            // The pattern keeps the times of its first trip and adds only a pointer for this one.
            // Patterns point into the feed's trips and stops, so the feed must outlive them.
            routePatterns[*found].trips.push_back(&trip);
            continue;
        }
        // The size is the index the new pattern takes, so it is stored before the push. An index
        // stays right when the list moves as it grows; a pointer would not.
        known.insert(key, routePatterns.size());
        routePatterns.push_back(Pattern{std::move(times), {&trip}});
    }
    if (repeatedCount > 0)
        result.warnings
            << QStringLiteral(
                   "%1: %2 行が同じ便の前の行とまったく同じなので読み飛ばしました（%3%4）")
                   .arg(stopTimesFile)
                   .arg(repeatedCount)
                   .arg(repeated.join(QStringLiteral("、")),
                        repeatedCount > 10 ? QStringLiteral(" ほか %1 行").arg(repeatedCount - 10)
                                           : QString());
    for (std::vector<Pattern> &routePatterns : result.byRoute) {
        // Done last, because the indices in seen are positions before sorting. The pattern with
        // the most trips leads: 12 trips come before 3, and of two with 3 trips the one with more
        // stops is first. Full ties keep the order of their first trips.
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
