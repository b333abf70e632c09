#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes a large made-up GTFS-JP feed for the import benchmark (never committed).

    scripts/gen-big-gtfs.py OUT.zip ROWS [--routes N] [--stops S]

ROWS stop_times rows: N routes (default 50) of S stops (default 40), every stop its own zone,
one rule per forward pair of each route, as operators publish them; trips are spread over the
routes. 1000 routes of 46 stops give 1,035,000 rules.
"""
import argparse
import zipfile

parser = argparse.ArgumentParser()
parser.add_argument("out")
parser.add_argument("rows", type=int)
parser.add_argument("--routes", type=int, default=50)
parser.add_argument("--stops", type=int, default=40)
args = parser.parse_args()
out, rows, ROUTES, STOPS = args.out, args.rows, args.routes, args.stops
trips = max(ROUTES, rows // STOPS)

def stop_id(r, k):
    return f"S{r:04d}_{k:02d}"

with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("agency.txt", "agency_id,agency_name,agency_url,agency_timezone\nA,試験交通,https://example.com/,Asia/Tokyo\n")
    z.writestr("routes.txt", "route_id,agency_id,route_short_name,route_long_name,route_type\n" +
               "".join(f"R{r},A,{r + 1},試験線{r + 1},3\n" for r in range(ROUTES)))
    z.writestr("stops.txt", "stop_id,stop_name,zone_id\n" +
               "".join(f"{stop_id(r, k)},試験{r + 1}線第{k + 1}停留所,{stop_id(r, k)}\n"
                       for r in range(ROUTES) for k in range(STOPS)))
    z.writestr("trips.txt", "route_id,service_id,trip_id,direction_id\n" +
               "".join(f"R{t % ROUTES},平日,T{t},0\n" for t in range(trips)))
    z.writestr("fare_attributes.txt", "fare_id,price,currency_type,payment_method,transfers\n" +
               "".join(f"F{y},{y},JPY,0,0\n" for y in range(150, 150 + 10 * STOPS, 10)))
    with z.open("fare_rules.txt", "w") as f:
        f.write(b"fare_id,route_id,origin_id,destination_id\n")
        for r in range(ROUTES):
            f.write("".join(f"F{150 + 10 * (j - i - 1)},R{r},{stop_id(r, i)},{stop_id(r, j)}\n"
                            for i in range(STOPS) for j in range(i + 1, STOPS)).encode())
    with z.open("stop_times.txt", "w") as f:
        f.write(b"trip_id,arrival_time,departure_time,stop_id,stop_sequence\n")
        lines = []
        for t in range(trips):
            r = t % ROUTES
            h = 6 + t % 16
            for k in range(STOPS):
                m = k % 60
                lines.append(f"T{t},{h:02d}:{m:02d}:00,{h:02d}:{m:02d}:00,{stop_id(r, k)},{k + 1}\n")
            if len(lines) > 100000:
                f.write("".join(lines).encode())
                lines = []
        f.write("".join(lines).encode())
