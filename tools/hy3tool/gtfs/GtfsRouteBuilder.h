#pragma once

#include "core/DataIo.h"
#include "gtfs/GtfsFeed.h"

#include <QByteArray>
#include <QStringList>
#include <optional>
#include <vector>

namespace Gtfs {

struct ImportOptions
{
    bool ticketPerStop = false; // else one ticket number per run of stops in one zone
    int firstTicket = 1;        // 0 or 1
    // What a column holds while its ticket is not issued yet: -1, or 0 so that the cells'
    // zero modes 0 and 2 leave it dark.
    int16_t notIssued = -1;
};

// One trip as the rows of a route fare file. Column c is the ticket issued c-th along the
// trip, whatever number is printed on it; a column whose ticket is not issued yet at a stop
// holds ImportOptions::notIssued.
struct ImportedRoute
{
    std::vector<FareRow> rows;
    int ticketCount = 0;
    QStringList warnings; // names changed to fit Shift_JIS, fares that overflow at late night
};

ImportedRoute buildRoute(const Feed &feed, const Trip &trip, const ImportOptions &options);

// The trip with most stops among the route's trips (of one direction when given), the
// smallest trip_id on ties; null when there is none.
const Trip *representativeTrip(const Feed &feed, const QHash<QString, int> &stopCounts,
                               const QString &routeId, const QString &directionId);

// The announcement file: "次は、<stop>です。" a stop, "終点、<stop>です。" last; every line but
// the first steps the display; every line rings chime 1. Shift_JIS, CR LF.
QByteArray encodeTape(const std::vector<FareRow> &rows, QStringList &warnings);

// The route number from a short name: its digits without leading zeros, at most five.
std::optional<int> routeNumberFromName(const QString &shortName);

} // namespace Gtfs
