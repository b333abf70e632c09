#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace Gtfs {

class FeedSource;

// The rows of the tables the import uses, each with the line it came from for messages.
struct Stop
{
    QString id, name, zone, parent;
    int line = 0;
};

struct Route
{
    QString id, shortName, longName;
    int line = 0;
};

struct Trip
{
    QString id, routeId, directionId, headsign;
    int line = 0;
};

struct StopTime
{
    const Stop *stop = nullptr;
    qint64 sequence = 0;
    int line = 0;
};

// The trips of a route that serve the same stops in the same order.
struct Pattern
{
    std::vector<StopTime> times;     // of its first trip
    std::vector<const Trip *> trips; // in natural order (weekday_2 before weekday_10)
};

struct FareAttribute
{
    QString id, price, currency;
    int line = 0;
};

struct FareRule
{
    QString fareId, routeId, originId, destinationId, containsId;
    int line = 0;
};

// stops, routes, trips and the fare tables of a feed; stop_times is scanned on demand.
// Text order that reads digits as numbers: "weekday_2" before "weekday_10".
bool naturalLess(const QString &a, const QString &b);

class Feed
{
public:
    // With onlyRoute, the trips and fare rules of other routes are checked but not kept.
    static Feed load(const FeedSource &source, const QString &onlyRoute = {});

    std::vector<Route> routes;
    std::vector<Trip> trips;
    QHash<QString, Stop> stops;
    std::optional<std::vector<FareAttribute>> fareAttributes; // none without the file
    std::optional<std::vector<FareRule>> fareRules;

    const Route *route(const QString &id) const;
    const Trip *trip(const QString &id) const;
    // The row of fare_attributes.txt with this fare_id, -1 when none.
    int fareAttributeIndex(const QString &id) const;
    // The price of that row in yen, checked the first time it is asked for. Throws ToolError for
    // a price that is no whole yen amount, not JPY, or beyond what the display can double.
    int16_t price(int attribute) const;
    // The rows of fare_rules.txt for a route ("" for the rules without route_id), and those
    // naming exactly this route, origin and destination ("" for a field left open).
    const std::vector<int> &rulesOfRoute(const QString &routeId) const;
    const std::vector<int> &rulesFor(const QString &routeId, const QString &origin,
                                     const QString &destination) const;

    // The distinct stop patterns of every route (of routeId's only when given), from one pass
    // over stop_times.txt: stops by stop_sequence, numerically, each stop_id in stops.txt. The
    // main pattern first: most trips, then most stops, then the first trip in natural order.
    QHash<QString, std::vector<Pattern>> patterns(const QString &routeId = {}) const;

private:
    QByteArray m_stopTimes;
    QHash<QString, size_t> m_routeIndex, m_tripIndex;
    QHash<QString, int> m_fareIndex;
    QHash<QString, std::vector<int>> m_rulesByRoute;
    QHash<QString, std::vector<int>> m_rulesByKey; // route, origin, destination joined by \x1F
    mutable std::vector<std::optional<int16_t>> m_prices;
};

} // namespace Gtfs
