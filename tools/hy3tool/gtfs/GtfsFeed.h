#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>
#include <vector>

namespace Gtfs {

class FeedSource;

// The rows of the tables the import uses, each with the line it came from for messages.
struct Stop
{
    QString id, name, zone;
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
    QString stopId;
    qint64 sequence = 0;
    int line = 0;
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
class Feed
{
public:
    static Feed load(const FeedSource &source);

    std::vector<Route> routes;
    std::vector<Trip> trips;
    QHash<QString, Stop> stops;
    std::optional<std::vector<FareAttribute>> fareAttributes; // none without the file
    std::optional<std::vector<FareRule>> fareRules;

    const Route *route(const QString &id) const;
    const Trip *trip(const QString &id) const;
    const FareAttribute *fareAttribute(const QString &id) const;

    // Stop count of every trip that has stop times.
    QHash<QString, int> stopCounts() const;
    // The trip's stops by stop_sequence, numerically; each stop_id must be in stops.txt.
    std::vector<StopTime> stopTimes(const QString &tripId) const;

private:
    QByteArray m_stopTimes;
    QHash<QString, size_t> m_routeIndex, m_tripIndex;
};

} // namespace Gtfs
