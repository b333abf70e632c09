// SPDX-License-Identifier: MIT
#include "gtfs/GtfsTimetable.h"

#include "CsvReader.h"
#include "Diagnostic.h"
#include "core/RkError.h"
#include "gtfs/GtfsFeed.h"
#include "gtfs/GtfsRouteBuilder.h"
#include "gtfs/GtfsSource.h"

#include <QDir>
#include <algorithm>
#include <type_traits>

namespace Gtfs {

// Turns stop_times.txt rows into the timetable files written beside imported routes. The
// constructor makes one pass over the table and keeps, for each wanted trip, its rows in file
// order or the reason it was rejected. timetable() then sorts the rows, fills missing times,
// matches them to the route's stops and checks the result by encoding and parsing it.
// tripTimetable() runs the same path for a single trip, and addTimetable() turns either source's
// result into a file entry, a route warning or nothing.
TripTimes::TripTimes(CsvReader &csv, const QSet<QString> &trips)
{
    const int tripColumn = csv.requireColumn(QStringLiteral("trip_id"));
    const int sequenceColumn = csv.requireColumn(QStringLiteral("stop_sequence"));
    const int arrivalColumn = csv.column(QStringLiteral("arrival_time"));
    const int departureColumn = csv.column(QStringLiteral("departure_time"));
    // Feeds keep a trip's rows together: its id is looked at only where it changes.
    QByteArray lastTrip;
    QString tripId;
    // Without `first`, an empty id on the first row would equal the empty lastTrip and skip the
    // lookup.
    bool wanted = false, first = true;
    while (csv.next()) {
        const QByteArrayView tripBytes = csv.bytes(tripColumn);
        // Comparing raw bytes avoids decoding the id on every row. Grouping matters only for
        // speed: a trip whose rows are scattered is looked up again and still collects them all
        // under its id.
        if (first || tripBytes != lastTrip) {
            first = false;
            lastTrip = tripBytes.toByteArray();
            tripId = QString::fromUtf8(tripBytes).trimmed();
            wanted = trips.contains(tripId);
        }
        // Once a trip is broken its later rows are skipped, so the message names its first bad
        // line.
        if (!wanted || m_broken.contains(tripId))
            continue;
        Time t;
        t.sequence = csv.value(sequenceColumn).trimmed().toLongLong();
        const QString arrival = csv.value(arrivalColumn).trimmed();
        const QString departure = csv.value(departureColumn).trimmed();
        t.row.arrival = Timetable::parseTime(arrival);
        t.row.departure = Timetable::parseTime(departure);
        // An empty time is allowed and is dealt with in timetable(). Text that does not parse
        // rejects the whole trip, even when the row's other time is good.
        if ((!arrival.isEmpty() && !t.row.arrival) || (!departure.isEmpty() && !t.row.departure)) {
            m_broken.insert(
                tripId,
                QStringLiteral("stop_times.txt:%1: 時刻が H:MM:SS ではありません").arg(csv.line()));
            continue;
        }
        m_times[tripId].push_back(std::move(t));
    }
}

std::vector<TimetableRow> TripTimes::timetable(const QString &tripId, const ImportedRoute &route,
                                               QString &why, QByteArray *encoded) const
{
    // This has to come before m_times, which may still hold the rows read ahead of the bad one.
    if (const auto broken = m_broken.constFind(tripId); broken != m_broken.constEnd()) {
        why = *broken;
        return {};
    }
    // A copy, so sorting and filling leave the stored rows as they were read. An unknown trip
    // gives an empty vector.
    std::vector<Time> times = m_times.value(tripId);
    // Stable, so rows with the same stop_sequence stay in file order.
    std::stable_sort(times.begin(), times.end(),
                     [](const Time &a, const Time &b) { return a.sequence < b.sequence; });
    // Either time is enough. none_of is also true for no rows at all, so a trip without rows
    // returns empty with `why` untouched, which addTimetable passes over without a warning.
    const auto timed = [](const Time &t) { return t.row.arrival || t.row.departure; };
    // A feed without times (frequencies only, or none at all) has no timetable to write.
    if (std::none_of(times.begin(), times.end(), timed))
        return {};
    // The fill below relies on both ends: the first stop gives it a time to start from, and the
    // last one stops its forward search before the end of the vector.
    if (times.empty() || !timed(times.front()) || !timed(times.back())) {
        why = QStringLiteral("始発か終点の時刻がありません");
        return {};
    }
    // Stops between timepoints get times spread evenly, as GTFS readers do.
    for (size_t i = 1; i + 1 < times.size(); ++i) {
        if (timed(times[i]))
            continue;
        size_t next = i + 1;
        while (!timed(times[next]))
            ++next;
        const int from = times[i - 1].row.leaves();
        const int to = times[next].row.reaches();
        // Each filled stop is the base for the next, so the divisor shrinks along the gap. With
        // 600 and 690 around two untimed stops, the first gets 600 + 90/3 = 630 and the second 630
        // + 60/2 = 660. The casts keep the division signed: with size_t, a gap that runs backwards
        // would become a huge positive number.
        const int at = from + int(qint64(to - from) / qint64(next - i + 1));
        times[i].row.arrival = at;
        times[i].row.departure = at;
    }
    // Rows and stops are paired by index alone, so a differing count would put times against the
    // wrong stops.
    if (times.size() != route.rows.size()) {
        why = QStringLiteral("便の停留所数が系統と合いません");
        return {};
    }
    std::vector<TimetableRow> rows;
    for (size_t i = 0; i < times.size(); ++i) {
        TimetableRow row = times[i].row;
        row.stop = route.rows[i].Chimei;
        rows.push_back(std::move(row));
    }
    // What the program reads is what is written: a timetable it would refuse is not written.
    const QByteArray bytes = Timetable::encode(rows);
    const TimetableParse check = Timetable::parse(bytes);
    if (!check.ok()) {
        // The line is counted in the encoded timetable, not in stop_times.txt.
        why = QStringLiteral("%1 行目: %2").arg(check.errorLine).arg(check.error);
        return {};
    }
    // Set only on success; on every earlier return the caller's array is left alone.
    if (encoded)
        *encoded = bytes;
    return rows;
}

// Scans the whole table on each call, keeping only this trip's rows.
std::vector<TimetableRow> tripTimetable(const QString &feedPath, const QString &tripId,
                                        const ImportedRoute &route, QString &why)
{
    const FeedSource source(feedPath);
    CsvReader stopTimes = source.table(QStringLiteral("stop_times.txt"));
    const TripTimes times(stopTimes, {tripId});
    return times.timetable(tripId, route, why);
}

namespace {

template <typename Source>
void addTimetable(QList<QPair<QString, QByteArray>> &files, const Source &source,
                  const QString &tripId, ImportedRoute &route, int number)
{
    QString why;
    std::vector<TimetableRow> rows;
    QByteArray encoded; // as the check wrote it
    try {
        // The choice must be made at compile time: a QString path has no timetable() member, so an
        // ordinary `if` would not compile.
        if constexpr (std::is_same_v<Source, TripTimes>)
            rows = source.timetable(tripId, route, why, &encoded);
        else
            rows = tripTimetable(source, tripId, route, why);
    } catch (const ToolError &e) {
        // A failure while reading leaves rows empty and becomes the reason, so the route gets a
        // warning and the caller carries on.
        why = e.diagnostic.description();
    } catch (const RkError &e) {
        why = e.description();
    }
    if (rows.empty() && !why.isEmpty()) {
        route.warnings << QStringLiteral("便「%1」の時刻表は書きません（%2）")
                              .arg(Diagnostic::shown(tripId), why);
        return;
    }
    // No rows and no reason means the trip has no times at all, which is not worth a warning.
    if (rows.empty())
        return;
    // Only the TripTimes branch fills `encoded`; for a feed path it is still null and the rows are
    // encoded here. Number 12 gives 12tt.csv.
    files.append({QStringLiteral("%1tt.csv").arg(number),
                  encoded.isNull() ? Timetable::encode(rows) : encoded});
}

} // namespace

void addTripTimetable(QList<QPair<QString, QByteArray>> &files, const QString &feedPath,
                      const QString &tripId, ImportedRoute &route, int number)
{
    addTimetable(files, feedPath, tripId, route, number);
}

void addTripTimetable(QList<QPair<QString, QByteArray>> &files, const TripTimes &times,
                      const QString &tripId, ImportedRoute &route, int number)
{
    addTimetable(files, times, tripId, route, number);
}

} // namespace Gtfs
