// SPDX-License-Identifier: MIT
#pragma once

#include "TestFiles.h"

#include <QDir>
#include <QString>
#include <map>

// The tables of a GTFS feed by file name.
using FeedFiles = std::map<QString, QByteArray>;

// A three-stop feed, one stop a zone, for fare cases; every table can be replaced.
inline FeedFiles miniFeed()
{
    return {
        {"stops.txt", "stop_id,stop_name,zone_id\nA,甲,Z1\nB,乙,Z2\nC,丙,Z3\n"},
        {"routes.txt", "route_id,route_short_name\nR1,1\n"},
        {"trips.txt", "route_id,trip_id\nR1,T1\n"},
        {"stop_times.txt", "trip_id,stop_id,stop_sequence\nT1,A,1\nT1,B,2\nT1,C,3\n"},
        {"fare_attributes.txt", "fare_id,price,currency_type\nF1,210,JPY\n"},
        {"fare_rules.txt", "fare_id,route_id,origin_id,destination_id\nF1,R1,,\n"},
    };
}

// The feed as a folder of files, as it is unpacked.
inline void writeFeedFolder(const QString &dir, const FeedFiles &files)
{
    EXPECT_TRUE(QDir().mkpath(dir)) << dir.toStdString();
    for (const auto &[name, bytes] : files)
        writeFile(QDir(dir).filePath(name), bytes);
}
