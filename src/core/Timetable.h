// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArrayView>
#include <QString>
#include <optional>
#include <vector>

// The timetable of one trip of a route, in a small CSV file beside the route file:
// "<number>tt.csv" in the fare folder, UTF-8, a header line "stop,arrival,departure", then one
// line per stop in route order: the stop name, the arrival and the departure time as H:MM:SS
// (hours may pass 24, as in GTFS, for a trip past midnight). One of the two times may be empty.
struct TimetableRow
{
    QString stop;
    std::optional<int> arrival; // seconds since the start of the service day
    std::optional<int> departure;

    // When the bus leaves the stop: its departure, else its arrival.
    int leaves() const { return departure.value_or(arrival.value_or(0)); }
    // When it reaches the stop: its arrival, else its departure.
    int reaches() const { return arrival.value_or(departure.value_or(0)); }
};

struct TimetableParse
{
    std::vector<TimetableRow> rows;
    QString error; // empty when the file was read whole
    int errorLine = 0;
    bool ok() const { return error.isEmpty(); }
};

namespace Timetable {

constexpr qint64 maxFileBytes = 1024 * 1024;
// A stop count the route file can hold; more rows are refused.
constexpr int maxRows = 301;

// Pure reading of the file's bytes; never throws.
TimetableParse parse(QByteArrayView bytes);
// Reads a file; missing, unreadable or oversized is an error.
TimetableParse read(const QString &path);
// "<folder>/<route>tt.csv".
QString pathFor(const QString &folder, const QString &route);
// The text written for a parsed file (the writer of hy3tool uses it too).
QByteArray encode(const std::vector<TimetableRow> &rows);

// "H:MM:SS" into seconds; nothing for anything else.
std::optional<int> parseTime(QStringView text);
QString timeText(int seconds);

// Route time in seconds from the bus leaving stop `stop` (1-based) until it reaches the next.
// Nothing when the timetable does not cover both stops or runs backwards.
std::optional<int> secondsToNext(const std::vector<TimetableRow> &rows, int stop);

} // namespace Timetable
