// SPDX-License-Identifier: MIT
#pragma once

#include "CsvReader.h"
#include "core/Timetable.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <vector>

namespace Gtfs {

struct ImportedRoute;

// The times of some trips from one pass over stop_times.txt, so that an import of every
// route reads the table once, not once a route.
class TripTimes
{
public:
    // stopTimes is read to its end.
    TripTimes(CsvReader &stopTimes, const QSet<QString> &trips);
    // As tripTimetable below, for one of the trips given; encoded, when given, gets the bytes
    // of the timetable file.
    std::vector<TimetableRow> timetable(const QString &tripId, const ImportedRoute &route,
                                        QString &why, QByteArray *encoded = nullptr) const;

private:
    struct Time
    {
        qint64 sequence;
        TimetableRow row;
    };
    QHash<QString, std::vector<Time>> m_times;
    QHash<QString, QString> m_broken; // trip -> why
};

// The timetable of the trip a route was made from: its stop_times.txt rows in stop_sequence
// order, named as the route's stops. Empty, with the reason in `why`, when the trip's times
// are not all there (GTFS allows times on timepoints only) or run backwards.
std::vector<TimetableRow> tripTimetable(const QString &feedPath, const QString &tripId,
                                        const ImportedRoute &route, QString &why);

// Adds <number>tt.csv to the files written beside the route; when the trip has no usable
// timetable, a warning of the route instead.
void addTripTimetable(QList<QPair<QString, QByteArray>> &files, const QString &feedPath,
                      const QString &tripId, ImportedRoute &route, int number);
void addTripTimetable(QList<QPair<QString, QByteArray>> &files, const TripTimes &times,
                      const QString &tripId, ImportedRoute &route, int number);

} // namespace Gtfs
