// SPDX-License-Identifier: MIT
#include "gtfs/GtfsFares.h"

#include "Diagnostic.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace Gtfs {

namespace {

// Prices the journeys of one trip between its stops. The constructor splits the stops into runs of
// one zone, numbers the trip's zones from 0 and settles a flat fare at once, throwing when the
// fare files cannot price the route. Otherwise fare() and ownFare() go through prices(), which
// calls pricesOf() the first time a pair of zones is asked for and keeps the answer. Where one
// pair has several prices, fare() picks one by how far the ride goes. The feed and the stop list
// are held by reference and must outlive the object.
const QString fareAttributesFile = QStringLiteral("fare_attributes.txt");
const QString fareRulesFile = QStringLiteral("fare_rules.txt");

QString zoneText(const QString &zone)
{
    return zone.isEmpty() ? QStringLiteral("（zone_id なし）")
                          : QStringLiteral("「%1」").arg(shown(zone));
}

} // namespace

// m_route is declared before m_ownRules, so it is set by the time ruleRange(m_route) runs. For a
// route the feed does not know it is -1, and both ranges then cover the rules without route_id.
TripFares::TripFares(const Feed &feed, const QString &routeId,
                     const std::vector<const Stop *> &stops)
    : m_feed(feed), m_routeId(routeId), m_route(feed.routeIndex(routeId)),
      m_ownRules(feed.ruleRange(m_route)), m_openRules(feed.ruleRange(-1)), m_stops(stops)
{
    std::unordered_map<int, int> local;
    m_localZone.reserve(stops.size());
    for (size_t k = 0; k < stops.size(); ++k) {
        // A run ends wherever the zone changes. Zones A A B A give m_runStart {0, 2, 3} and
        // m_runOf {0, 0, 1, 2}, so the second visit to A stays apart from the first.
        if (k == 0 || stops[k]->zoneIndex != stops[k - 1]->zoneIndex)
            m_runStart.push_back(k);
        m_runOf.push_back(m_runStart.size() - 1);
        // The size is taken before the insertion, so a new zone gets the next number and a known
        // one keeps its own. Zone indices 7, 7, 3, 7 become 0, 0, 1, 0. Stops without a zone (-1)
        // share a number as well.
        m_localZone.push_back(local.emplace(stops[k]->zoneIndex, int(local.size())).first->second);
    }
    m_zoneCount = local.size();
    if (!feed.fareAttributes)
        fail(fareAttributesFile, 0, {}, QStringLiteral("ファイルがないので運賃が分かりません"));
    if (!feed.fareRules) {
        const bool zoned = std::any_of(stops.begin(), stops.end(),
                                       [](const Stop *s) { return !s->zone.isEmpty(); });
        // One price and no zones can only mean a flat fare; anything more needs the rules.
        if (feed.fareAttributes->size() == 1 && !zoned) {
            feed.checkFareConflict(0);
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
    // The route's own rules, then those without route_id; each set checked once per feed.
    for (const int route : {m_route, -1}) {
        const RuleSummary &summary = feed.ruleSummary(route);
        // The problem was stored when the rules were first summed up. It is thrown before the flat
        // fare is considered, so a bad rule stops the route even if its other rules agree on a
        // price.
        if (summary.problem)
            throw ToolError(*summary.problem);
        openRule = openRule || summary.openRule;
        for (const int16_t yen : summary.distinct) {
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
        // With a single price but no rule open at both ends, the flat fare is inferred from the
        // price alone.
        m_flatByPrice = !openRule;
    }
}

const TripFares::Prices &TripFares::prices(size_t from, size_t to) const
{
    // Sized on first use, so a flat trip never allocates the square. With 3 zones it has 9 slots,
    // and local zone 2 to local zone 1 is slot 2 * 3 + 1 = 7.
    if (m_pairs.empty())
        m_pairs.resize(m_zoneCount * m_zoneCount, -1);
    int &slot = m_pairs[size_t(m_localZone[from]) * m_zoneCount + size_t(m_localZone[to])];
    if (slot < 0) {
        m_prices.push_back(pricesOf(zoneOf(from), zoneOf(to)));
        slot = int(m_prices.size() - 1);
    }
    return m_prices[size_t(slot)];
}

TripFares::Prices TripFares::pricesOf(int origin, int destination) const
{
    Prices found;
    // Most specific first: the route's own rules, then origin and destination named.
    for (int wanted = 7; wanted >= 0 && found.yen.empty(); --wanted) {
        // The bits of wanted say what the rule must name: 4 the route, 2 the origin, 1 the
        // destination. 7 asks for all three, 4 for the route alone, 3 for both zones without a
        // route. The first level that yields a price ends the search, so less specific rules are
        // not mixed in.
        const int route = wanted & 4 ? m_route : -1;
        if ((wanted & 4) && m_route < 0)
            continue;
        // A stop without a zone cannot match a rule by name. Its -1 would otherwise find rules
        // that leave that end open and rank them as if they named it.
        if (((wanted & 2) && origin < 0) || ((wanted & 1) && destination < 0))
            continue;
        const auto [first, last] =
            m_feed.rulesFor(route, wanted & 2 ? origin : -1, wanted & 1 ? destination : -1,
                            route < 0 ? m_openRules : m_ownRules);
        for (const int *r = first; r != last; ++r) {
            const FareRule &rule = (*m_feed.fareRules)[size_t(*r)];
            const int16_t yen = m_feed.price(rule.attribute);
            const auto at = std::lower_bound(found.yen.begin(), found.yen.end(), yen);
            if (at != found.yen.end() && *at == yen)
                continue;
            // The line goes in first because at still points into yen here and the insertion below
            // may invalidate it. Both lists stay parallel, and a price found twice keeps the line
            // of its first rule.
            found.lines.insert(found.lines.begin() + (at - found.yen.begin()), rule.line);
            found.yen.insert(at, yen);
        }
    }
    if (found.yen.size() > 1) {
        // Every ride the trip offers from a pass of the origin zone to a later pass of the
        // destination zone (or on within one pass of a zone), by its length in stops.
        const size_t runs = m_runStart.size();
        for (size_t a = 0; a < runs; ++a) {
            if (zoneOf(m_runStart[a]) != origin)
                continue;
            for (size_t b = a; b < runs; ++b) {
                if (zoneOf(m_runStart[b]) != destination)
                    continue;
                const size_t end = b + 1 < runs ? m_runStart[b + 1] : m_stops.size();
                // A ride inside a single run needs two stops to board and alight at.
                if (b == a && end - m_runStart[a] < 2)
                    continue;
                // Measured between the starts of the runs, so every stop of a run counts alike and
                // a ride inside one run has length 0. Zones A B C A B, one stop each, offer A to B
                // with lengths 1, 4 and 1, stored as {1, 4}.
                const int length = int(m_runStart[b] - m_runStart[a]);
                const auto at = std::lower_bound(found.rides.begin(), found.rides.end(), length);
                if (at == found.rides.end() || *at != length)
                    found.rides.insert(at, length);
            }
        }
    }
    return found;
}

std::optional<int16_t> TripFares::fare(size_t from, size_t to) const
{
    if (m_flat)
        return m_flat;
    const Prices &p = prices(from, to);
    if (p.yen.size() <= 1)
        return p.yen.empty() ? std::nullopt : std::optional<int16_t>(p.yen.front());
    // Ranking only works when there is one price for each length. ambiguous() does not return.
    if (p.rides.size() != p.yen.size())
        ambiguous(from, to, p);
    // With from before to, pricesOf() has already listed this length, so the search finds it
    // exactly. With rides {1, 4} and prices {200, 350}, a ride of length 4 costs 350.
    const int length = int(m_runStart[m_runOf[to]] - m_runStart[m_runOf[from]]);
    const auto at = std::lower_bound(p.rides.begin(), p.rides.end(), length);
    return p.yen[at - p.rides.begin()];
}

void TripFares::ambiguous(size_t from, size_t to, const Prices &p) const
{
    QStringList choices;
    for (qsizetype k = 0; k < p.yen.size(); ++k)
        choices << QStringLiteral("%1 円（%2 行目）").arg(p.yen[k]).arg(p.lines[k]);
    const QString section =
        QStringLiteral("「%1」（stops.txt %2 行目、ゾーン%3）から「%4」（stops.txt %5 行目、"
                       "ゾーン%6）までの運賃が %7 通り（%8）あります")
            .arg(shown(m_stops[from]->name))
            .arg(m_stops[from]->line)
            .arg(zoneText(m_stops[from]->zone), shown(m_stops[to]->name))
            .arg(m_stops[to]->line)
            .arg(zoneText(m_stops[to]->zone))
            .arg(p.yen.size())
            .arg(choices.join(QStringLiteral("、")));
    // One way to ride the section and several prices: the feed sells several kinds of fare
    // for it (adult and child, classes), which the display cannot tell apart.
    const QString why =
        p.rides.size() <= 1
            ? QStringLiteral("。この便でこの区間の乗り方は 1 通りなので、同じ区間に運賃の種類"
                             "（大人・小児や等級など）がいくつもあるようですが、どれを表示するか"
                             "決められません")
            : QStringLiteral("。この便でこの区間の乗り方（どの回に乗りどの回に降りるか）は %1 "
                             "通りで、運賃の数と合わないので、どの乗り方がどの運賃か決められません")
                  .arg(p.rides.size());
    fail(fareRulesFile, p.lines.front(), QStringLiteral("fare_id"),
         section + why + QStringLiteral("（系統「%1」）").arg(shown(m_routeId)));
}

std::optional<int16_t> TripFares::ownFare(size_t place) const
{
    if (m_flat)
        return m_flat;
    const int zone = zoneOf(place);
    const Prices &p = prices(place, place);
    if (p.yen.empty())
        return std::nullopt;
    // A ride to the next stop stays within the zone, so it carries the zone's rule to itself. The
    // last stop of a run has no such neighbour and goes on to the checks below.
    if (place + 1 < m_stops.size() && zoneOf(place + 1) == zone)
        return fare(place, place + 1);
    // A zone the trip serves in two separate runs: its rule to itself is a ride between them.
    for (size_t k = 0; k < m_stops.size(); ++k) {
        if (m_runOf[k] != m_runOf[place] && zoneOf(k) == zone)
            return std::nullopt;
    }
    // Several prices with no ride to rank them by give nothing here instead of an error.
    return p.yen.size() == 1 ? std::optional<int16_t>(p.yen.front()) : std::nullopt;
}

} // namespace Gtfs
