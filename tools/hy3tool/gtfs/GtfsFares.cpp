#include "gtfs/GtfsFares.h"

#include "Diagnostic.h"

#include <algorithm>
#include <array>

namespace Gtfs {

namespace {

const QString fareAttributesFile = QStringLiteral("fare_attributes.txt");
const QString fareRulesFile = QStringLiteral("fare_rules.txt");

QString zoneText(const QString &zone)
{
    return zone.isEmpty() ? QStringLiteral("（zone_id なし）")
                          : QStringLiteral("「%1」").arg(shown(zone));
}

int rank(const FareRule &rule)
{
    return (rule.routeId.isEmpty() ? 0 : 4) + (rule.originId.isEmpty() ? 0 : 2) +
           (rule.destinationId.isEmpty() ? 0 : 1);
}

} // namespace

TripFares::TripFares(const Feed &feed, const QString &routeId,
                     const std::vector<const Stop *> &stops)
    : m_feed(feed), m_routeId(routeId), m_stops(stops)
{
    if (!feed.fareAttributes)
        fail(fareAttributesFile, 0, {}, QStringLiteral("ファイルがないので運賃が分かりません"));
    if (!feed.fareRules) {
        const bool zoned = std::any_of(stops.begin(), stops.end(),
                                       [](const Stop *s) { return !s->zone.isEmpty(); });
        // One price and no zones can only mean a flat fare; anything more needs the rules.
        if (feed.fareAttributes->size() == 1 && !zoned) {
            m_flat = feed.price(0);
            return;
        }
        fail(fareRulesFile, 0, {},
             QStringLiteral("ファイルがありません（運賃が %1 種類%2あるので、どの区間がどの運賃か"
                            "決められません）")
                 .arg(feed.fareAttributes->size())
                 .arg(zoned ? QStringLiteral("、ゾーンが") : QString()));
    }
    std::vector<int16_t> distinct;
    bool openRule = false;
    for (const QString &route : {routeId, QString()}) {
        for (const int r : feed.rulesOfRoute(route)) {
            const FareRule &rule = (*feed.fareRules)[size_t(r)];
            if (!rule.containsId.isEmpty())
                fail(fareRulesFile, rule.line, QStringLiteral("contains_id"),
                     QStringLiteral("通過ゾーンによる運賃には対応していません"));
            const int attribute = feed.fareAttributeIndex(rule.fareId);
            if (attribute < 0)
                fail(fareRulesFile, rule.line, QStringLiteral("fare_id"),
                     QStringLiteral("「%1」は fare_attributes.txt にありません")
                         .arg(shown(rule.fareId)));
            const int16_t yen = feed.price(attribute);
            openRule = openRule || (rule.originId.isEmpty() && rule.destinationId.isEmpty());
            if (std::find(distinct.begin(), distinct.end(), yen) == distinct.end())
                distinct.push_back(yen);
        }
    }
    if (distinct.empty())
        fail(fareRulesFile, 0, {},
             QStringLiteral("系統「%1」に当てはまる規則がありません").arg(shown(routeId)));
    // Feeds give a flat route one rule for some zone pair and leave the rest unnamed.
    if (distinct.size() == 1) {
        m_flat = distinct.front();
        m_flatByPrice = !openRule;
    }
}

const TripFares::Prices &TripFares::prices(const QString &origin, const QString &destination) const
{
    const QPair<QString, QString> key(origin, destination);
    const auto cached = m_pairs.constFind(key);
    if (cached != m_pairs.constEnd())
        return *cached;
    Prices found;
    // Most specific first: the route's own rules, then origin and destination named.
    for (int wanted = 7; wanted >= 0 && found.yen.empty(); --wanted) {
        const QString &route = wanted & 4 ? m_routeId : QString();
        const QString o = wanted & 2 ? origin : QString();
        const QString d = wanted & 1 ? destination : QString();
        if (((wanted & 2) && origin.isEmpty()) || ((wanted & 1) && destination.isEmpty()))
            continue;
        for (const int r : m_feed.rulesFor(route, o, d)) {
            const FareRule &rule = (*m_feed.fareRules)[size_t(r)];
            if (rank(rule) != wanted)
                continue;
            const int16_t yen = m_feed.price(m_feed.fareAttributeIndex(rule.fareId));
            const auto at = std::lower_bound(found.yen.begin(), found.yen.end(), yen);
            if (at != found.yen.end() && *at == yen)
                continue;
            found.lines.insert(found.lines.begin() + (at - found.yen.begin()), rule.line);
            found.yen.insert(at, yen);
        }
    }
    return *m_pairs.insert(key, found);
}

std::optional<int16_t> TripFares::fare(size_t from, size_t to) const
{
    if (m_flat)
        return m_flat;
    const QString &zone = m_stops[to]->zone;
    const Prices &p = prices(m_stops[from]->zone, zone);
    if (p.yen.size() <= 1)
        return p.yen.empty() ? std::nullopt : std::optional<int16_t>(p.yen.front());
    // The runs of the destination zone after the boarding place: the k-th takes price k.
    int runs = 0, runOfTo = -1;
    for (size_t k = from + 1; k < m_stops.size(); ++k) {
        if (m_stops[k]->zone != zone)
            continue;
        if (k == from + 1 || m_stops[k - 1]->zone != zone)
            ++runs;
        if (k == to)
            runOfTo = runs - 1;
    }
    if (size_t(runs) == p.yen.size())
        return p.yen[size_t(runOfTo)];
    QStringList choices;
    for (size_t k = 0; k < p.yen.size(); ++k)
        choices << QStringLiteral("%1 円（%2 行目）").arg(p.yen[k]).arg(p.lines[k]);
    fail(fareRulesFile, p.lines.front(), QStringLiteral("fare_id"),
         QStringLiteral("「%1」（stops.txt %2 行目、ゾーン%3）から「%4」（stops.txt %5 行目、"
                        "ゾーン%6）までの規則が %7 通り（%8）ありますが、便はその先でこのゾーンを "
                        "%9 回通るので、どの回がどの運賃か決められません（系統「%10」）")
             .arg(shown(m_stops[from]->name))
             .arg(m_stops[from]->line)
             .arg(zoneText(m_stops[from]->zone), shown(m_stops[to]->name))
             .arg(m_stops[to]->line)
             .arg(zoneText(zone))
             .arg(p.yen.size())
             .arg(choices.join(QStringLiteral("、")))
             .arg(runs)
             .arg(shown(m_routeId)));
}

std::optional<int16_t> TripFares::ownFare(size_t place) const
{
    if (m_flat)
        return m_flat;
    const QString &zone = m_stops[place]->zone;
    const Prices &p = prices(zone, zone);
    if (p.yen.empty())
        return std::nullopt;
    if (place + 1 < m_stops.size() && m_stops[place + 1]->zone == zone)
        return fare(place, place + 1);
    // A zone the trip serves in two separate runs: its rule to itself is a ride between them.
    size_t first = place, last = place;
    while (first > 0 && m_stops[first - 1]->zone == zone)
        --first;
    while (last + 1 < m_stops.size() && m_stops[last + 1]->zone == zone)
        ++last;
    for (size_t k = 0; k < m_stops.size(); ++k) {
        if ((k < first || k > last) && m_stops[k]->zone == zone)
            return std::nullopt;
    }
    return p.yen.size() == 1 ? std::optional<int16_t>(p.yen.front()) : std::nullopt;
}

} // namespace Gtfs
