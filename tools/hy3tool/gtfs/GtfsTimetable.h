#pragma once

#include "core/Timetable.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <vector>

namespace Gtfs {

struct ImportedRoute;

// The timetable of the trip a route was made from: its stop_times.txt rows in stop_sequence
// order, named as the route's stops. Empty, with the reason in `why`, when the trip's times
// are not all there (GTFS allows times on timepoints only) or run backwards.
std::vector<TimetableRow> tripTimetable(const QString &feedPath, const QString &tripId,
                                        const ImportedRoute &route, QString &why);

// Adds <number>tt.csv to the files written beside the route; when the trip has no usable
// timetable, a warning of the route instead.
void addTripTimetable(QList<QPair<QString, QByteArray>> &files, const QString &feedPath,
                      const QString &tripId, ImportedRoute &route, int number);

} // namespace Gtfs
