// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>
#include <QTextStream>

// `hy3tool gtfs FEED.zip|FOLDER ...`: a route of a GTFS-JP feed as <N>.hy3 and <N>tp.csv.
// args come without "gtfs". Returns 0 done, 1 the feed or the output failed, 2 usage error.
int runGtfsCommand(const QStringList &args, QTextStream &out, QTextStream &err);
