// SPDX-License-Identifier: MIT
#pragma once

#include "gtfs/GtfsFeed.h"

#include <QHash>
#include <QStringList>
#include <QVarLengthArray>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace Gtfs {

// Fares of one trip between its stops, from fare_rules.txt and fare_attributes.txt. A rule
// naming the route beats one that does not; among those, a rule naming origin and destination
// beats one that leaves them open. A zone the trip serves twice (a loop) is told apart by its
// place: when the best rules for one pair of zones give several prices, the rides the trip
// offers between the two zones (each pass of the boarding zone to each later pass of the
// destination zone) are ranked by length, and the k-th shortest takes the k-th smallest price:
// an earlier boarding or a later alighting rides further and pays more. A route whose rules
// all give one price is a flat fare, whatever zones they name.
class TripFares
{
public:
    TripFares(const Feed &feed, const QString &routeId, const std::vector<const Stop *> &stops);

    // The fare from the stop at place i of the trip to the one at place j (i < j); nothing when
    // the feed prices no such journey. Throws ToolError when the feed makes the price ambiguous.
    std::optional<int16_t> fare(size_t from, size_t to) const;
    // What the feed gives the ticket issued at this place at the place itself: its zone's rule
    // to itself, unless the trip serves the zone in two separate runs (then that rule is a ride
    // between them). Nothing when the feed has no such rule.
    std::optional<int16_t> ownFare(size_t place) const;
    std::optional<int16_t> flatFare() const { return m_flat; }
    // Flat only because the route's rules give a single price, not by a rule open both ways.
    bool flatByPrice() const { return m_flatByPrice; }

private:
    struct Prices
    {
        // Inline: a million zone pairs mostly have one price each, and no allocation for it.
        QVarLengthArray<int16_t, 2> yen; // distinct, ascending
        QVarLengthArray<int, 2> lines;   // the fare_rules.txt line of each price
        // The lengths in stops of the rides between the two zones' passes, distinct, ascending.
        QVarLengthArray<int, 2> rides;
    };
    // The prices from the zone of one place to that of another, worked out once a zone pair.
    const Prices &prices(size_t from, size_t to) const;
    Prices pricesOf(int origin, int destination) const;
    int zoneOf(size_t place) const { return m_stops[place]->zoneIndex; }
    [[noreturn]] void ambiguous(size_t from, size_t to, const Prices &p) const;

    const Feed &m_feed;
    QString m_routeId;
    int m_route = -1;
    Feed::RuleRange m_ownRules, m_openRules; // the route's rules, those without route_id
    const std::vector<const Stop *> &m_stops;
    std::vector<size_t> m_runOf;    // place -> the run of one zone it belongs to
    std::vector<size_t> m_runStart; // run -> its first place
    std::optional<int16_t> m_flat;
    bool m_flatByPrice = false;
    std::vector<int> m_localZone; // place -> its zone among the trip's own, from 0
    size_t m_zoneCount = 0;
    // By origin and destination among the trip's own zones: where in m_prices, -1 not yet.
    mutable std::vector<int> m_pairs;
    mutable std::deque<Prices> m_prices; // stays put as it grows
};

} // namespace Gtfs
