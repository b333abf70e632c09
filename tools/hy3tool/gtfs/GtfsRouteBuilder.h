// SPDX-License-Identifier: MIT
#pragma once

#include "core/DataIo.h"
#include "core/PanelModel.h"
#include "gtfs/GtfsFeed.h"

#include <QByteArray>
#include <QStringList>
#include <optional>
#include <vector>

namespace Gtfs {

enum class TicketNumbers
{
    FareChange, // a new ticket where the fares to the stops ahead change
    PerStop,
    PerZone, // a new ticket where the zone_id changes
};

struct ImportOptions
{
    TicketNumbers tickets = TicketNumbers::FareChange;
    int firstTicket = 1; // 0 or 1
    // What a column holds while its ticket is not issued yet. 0 stays dark under the zero modes
    // 0 and 2 (2 is what a first start sets); -1 shows as 0 under mode 2.
    int16_t notIssued = 0;
    // What a cell holds when the feed prices no such journey; nothing: that is an error.
    std::optional<int16_t> missingFare = int16_t(0);
    bool keepHalfWidth = false; // else half-width letters, digits and kana become full-width
    bool parentNames = false;   // name a platform by its parent_station
    // The display the route is made for: more tickets than it shows are warned about.
    PanelModel model;
};

// One trip as the rows of a route fare file. Column c is the ticket issued c-th along the
// trip, whatever number is printed on it; a column whose ticket is not issued yet at a stop
// holds ImportOptions::notIssued. The cell of a ticket at the stop that issues it holds the
// feed's fare within that zone, or else the fare to the next stop (the first ride).
struct ImportedRoute
{
    std::vector<FareRow> rows;
    // Each stop's name for the announcements, with the feed's reading in ruby notation.
    std::vector<QString> spoken;
    int ticketCount = 0;
    QStringList warnings; // names changed to fit Shift_JIS, pairs without a fare
    // What holds for the feed, not for this route alone (the first-ride convention): said once.
    QStringList notes;
    int pairs = 0, unpricedPairs = 0; // pairs of stops of the trip, and those without a fare
    // Most pairs have no fare: the file is written, but the route maker is told.
    bool mostlyUnpriced() const { return unpricedPairs * 2 > pairs; }
};

// times: the trip's stops in order (a Pattern's).
ImportedRoute buildRoute(const Feed &feed, const Trip &trip, const std::vector<StopTime> &times,
                         const ImportOptions &options);

// Half-width ASCII and kana as their full-width forms, so no name splits the display's cells.
QString toFullWidth(const QString &name);

// spoken: the names to announce (the rows' names where empty).
QByteArray encodeTape(const std::vector<FareRow> &rows, QStringList &warnings,
                      const std::vector<QString> &spoken = {});

// The route number from a short name or id: its digits without leading zeros, at most five.
std::optional<int> routeNumberFromName(const QString &shortName);

} // namespace Gtfs
