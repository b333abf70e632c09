#!/bin/sh
# SPDX-License-Identifier: MIT
# hy3tool gtfs on generated feeds beside `unzip -p` of the same feed: wall time and peak memory
# (GNU time) for 250k, 500k and 1M stop_times rows. Feeds go to a scratch folder, not the repo.
#   scripts/gtfs-bench.sh [build dir]
set -eu
cd "$(dirname "$0")/.."
tool=${1:-build}/hy3tool
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
printf '%-8s %9s %9s %6s %10s %10s %6s\n' rows unzip_s gtfs_s ratio table_MiB peak_MiB ratio
for rows in 250000 500000 1000000; do
    feed=$scratch/feed$rows.zip
    python3 scripts/gen-big-gtfs.py "$feed" "$rows"
    table=$(unzip -p "$feed" stop_times.txt | wc -c)
    best_unzip=999999; best_gtfs=999999; peak=0
    for run in 1 2 3; do
        /usr/bin/time -o "$scratch/t" -f '%e' unzip -p "$feed" >/dev/null
        u=$(tail -n 1 "$scratch/t")
        /usr/bin/time -o "$scratch/t" -f '%e %M' "$tool" gtfs "$feed" --route R1 \
            --out "$scratch/out" --force >/dev/null 2>&1
        g=$(tail -n 1 "$scratch/t")
        best_unzip=$(echo "$u $best_unzip" | awk '{print ($1 < $2) ? $1 : $2}')
        best_gtfs=$(echo "${g% *} $best_gtfs" | awk '{print ($1 < $2) ? $1 : $2}')
        peak=${g#* }
    done
    echo "$rows $best_unzip $best_gtfs $table $peak" | awk '{printf "%-8s %9.2f %9.2f %6.2f %10.1f %10.1f %6.2f\n", $1, $2, $3, $3 / $2, $4 / 1048576, $5 / 1024, $5 * 1024 / $4}'
done
