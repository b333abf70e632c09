// SPDX-License-Identifier: MIT
#pragma once

#include "CsvReader.h"
#include "Diagnostic.h"
#include "gtfs/GtfsReadings.h"
#include "gtfs/GtfsSource.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Gtfs {

// The rows of the tables the import uses, each with the line it came from for messages.
struct Stop
{
    QString id, name, zone, parent;
    int line = 0;
    int zoneIndex = -1; // into Feed::zoneNames; -1 without zone_id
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

// Every route's patterns from one pass over stop_times.txt, and the routes whose trips the
// table breaks (a stop not in stops.txt, two stops at one stop_sequence): those fail alone.
struct RoutePatterns
{
    QHash<QString, std::vector<Pattern>> byRoute;
    QHash<QString, Diagnostic> broken;
    QStringList warnings; // repeated rows dropped
};

struct FareAttribute
{
    QString id, price, currency;
    int line = 0;
};

// A row of fare_rules.txt with its ids resolved: route into Feed::routes (-1 for none, -2 for a
// route routes.txt does not have), zones into Feed::zoneNames (-1 left open), the fare into
// fare_attributes.txt (-1 when it has no such fare_id, which is then kept in unknownFareId).
struct FareRule
{
    int route = -1, origin = -1, destination = -1, attribute = -1;
    bool containsZone = false;
    int line = 0;
    QString unknownFareId;
};

// What the rules of one route (or those without route_id) give, checked once per feed.
struct RuleSummary
{
    std::vector<int16_t> distinct; // prices, in rule order
    bool openRule = false;         // a rule with neither origin nor destination
    std::optional<Diagnostic> problem;
};

// Text order that reads digits as numbers: "weekday_2" before "weekday_10".
bool naturalLess(const QString &a, const QString &b);

// stops, routes, trips and the fare tables of a feed; stop_times is scanned on demand.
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
    std::vector<QString> zoneNames; // the zone ids of stops.txt and fare_rules.txt
    Readings readings;              // of stop names, from translations.txt
    // Notes on the feed as a whole (repeated rows dropped); printed once.
    QStringList warnings;

    const Route *route(const QString &id) const;
    int routeIndex(const QString &id) const;
    const Trip *trip(const QString &id) const;
    // The row of fare_attributes.txt with this fare_id, -1 when none.
    int fareAttributeIndex(const QString &id) const;
    // The price of that row in yen, checked the first time it is asked for. Throws ToolError for
    // a price that is no whole yen amount, not JPY, or beyond what the display can double.
    int16_t price(int attribute) const;
    // The rows of fare_rules.txt naming exactly this route, origin and destination (-1 for a
    // field left open), as indexes into fareRules.
    std::pair<const int *, const int *> rulesFor(int route, int origin, int destination) const;
    // Where the rules of a route (-1: those without route_id) lie among all rules, so that a
    // route asking for many pairs searches its own few rules only.
    using RuleRange = std::pair<size_t, size_t>;
    RuleRange ruleRange(int route) const;
    std::pair<const int *, const int *> rulesFor(int route, int origin, int destination,
                                                 RuleRange within) const;
    // The rules of a route (-1: those without route_id), checked and summed up once.
    const RuleSummary &ruleSummary(int route) const;
    // Whether any rule names the zone as origin or destination.
    bool zoneInRules(int zone) const;

    // Rows that share an id but differ: the routes they touch fail, the rest import. Throws the
    // problem of a row this route, its stops or the fares it uses stand on.
    void checkConflicts(const QString &routeId, const std::vector<StopTime> &times) const;
    // The same for a fare of fare_attributes.txt.
    void checkFareConflict(int attribute) const;

    // The distinct stop patterns of every route (of routeId's only when given), from one pass
    // over stop_times.txt: stops by stop_sequence, numerically, each stop_id in stops.txt. The
    // main pattern first: most trips, then most stops, then the first trip in natural order.
    RoutePatterns patterns(const QString &routeId = {}) const;
    // stop_times.txt from its start, for what else wants the trips' rows.
    CsvReader stopTimes() const;

private:
    struct ViewHash
    {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Interned = std::unordered_map<std::string, int, ViewHash, std::equal_to<>>;
    int zone(std::string_view bytes, int guess = -1);

    const FeedSource *m_source = nullptr;
    // Opened while loading, so a missing or unreadable table fails there; read by the first pass.
    mutable std::unique_ptr<FeedStream> m_stopTimes;
    QHash<QString, size_t> m_routeIndex, m_tripIndex;
    QHash<QString, int> m_fareIndex;
    Interned m_zones;
    std::vector<const std::string *> m_zoneKeys; // m_zones' keys by index (nodes stay put)
    std::vector<bool> m_zoneInRules;
    std::vector<std::pair<uint64_t, int>> m_ruleKeys; // sorted by key, then rule
    std::vector<int> m_ruleOrder;                     // rules in m_ruleKeys order
    mutable std::vector<std::optional<int16_t>> m_prices;
    mutable QHash<int, RuleSummary> m_summaries;
    std::vector<Diagnostic> m_conflicts;
    QHash<QString, std::vector<int>> m_routeConflicts, m_stopConflicts;
    QHash<int, int> m_fareConflicts;
};

} // namespace Gtfs
