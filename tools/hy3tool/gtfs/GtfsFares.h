#pragma once

#include "gtfs/GtfsFeed.h"

#include <QHash>
#include <QPair>
#include <QSet>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace Gtfs {

// Fares of one route between the zones of its stops, from fare_rules.txt and
// fare_attributes.txt. A rule naming the route beats one that does not; among those, a rule
// naming origin and destination beats one that leaves them open. Nothing is guessed: a pair
// without a rule, a price that is no whole yen amount or does not fit 16 bits is an error.
class FareResolver
{
public:
    // tripStops tells whether the route uses zones at all (for a feed without fare_rules.txt).
    FareResolver(const Feed &feed, const QString &routeId,
                 const std::vector<const Stop *> &tripStops);

    // The fare in yen for boarding at `from` and leaving at `to`.
    int16_t fare(const Stop &from, const Stop &to) const;

    // Fares that work but will overflow when doubled at late night.
    const QStringList &warnings() const { return m_warnings; }

private:
    int16_t price(const FareAttribute &fare) const;

    const Feed &m_feed;
    QString m_routeId;
    std::optional<int16_t> m_flat;
    std::vector<const FareRule *> m_rules;
    mutable QHash<QPair<QString, QString>, int16_t> m_cache;
    mutable QSet<QString> m_warned;
    mutable QStringList m_warnings;
};

} // namespace Gtfs
