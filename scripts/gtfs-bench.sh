#!/bin/sh
# SPDX-License-Identifier: MIT
# hy3tool gtfs FEED --route R1 on generated feeds beside `unzip -p` of the same feed, taken in
# turn in the same run: medians of wall time and of peak memory (GNU time's max RSS), the
# import against unzip, and each feed's peak against the peak at a million rows. Goals: at
# most 3 x unzip at ten million rows, and a peak there within 2 x the million-row one (the
# table is streamed: memory follows the route's trips, not stop_times.txt). Feeds go to a
# scratch folder, not the repo (GTFS_BENCH_TMP picks its parent, e.g. /dev/shm); the ten
# million row feed takes about a minute to make.
#   scripts/gtfs-bench.sh [build dir] [runs]     (GTFS_BENCH_ROWS="250000 1000000 10000000")
set -eu
cd "$(dirname "$0")/.."
tool=$(cd "${1:-build}" && pwd)/hy3tool
runs=${2:-5}
rows_list=${GTFS_BENCH_ROWS:-250000 1000000 10000000}
scratch=$(mktemp -d ${GTFS_BENCH_TMP:+-p "$GTFS_BENCH_TMP"})
trap 'rm -rf "$scratch"' EXIT
median() { # the middle of the numbers on standard input
    sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
printf '%-9s %8s %8s %6s %10s %9s %6s %7s\n' rows unzip_s gtfs_s ratio table_MiB peak_MiB /table /1M_peak
status=0
for rows in $rows_list; do
    feed=$scratch/feed$rows.zip
    python3 scripts/gen-big-gtfs.py "$feed" "$rows"
    table=$(unzip -p "$feed" stop_times.txt | wc -c)
    : >"$scratch/unzip"
    : >"$scratch/gtfs"
    for run in $(seq "$runs"); do
        /usr/bin/time -o "$scratch/t" -f '%e' unzip -p "$feed" >/dev/null
        tail -n 1 "$scratch/t" >>"$scratch/unzip"
        rm -rf "$scratch/out"
        /usr/bin/time -o "$scratch/t" -f '%e %M' "$tool" gtfs "$feed" --route R1 \
            --out "$scratch/out" >/dev/null 2>"$scratch/err" || {
            cat "$scratch/err" >&2
            exit 1
        }
        tail -n 1 "$scratch/t" >>"$scratch/gtfs"
    done
    u=$(median <"$scratch/unzip")
    g=$(cut -d' ' -f1 "$scratch/gtfs" | median)
    peak=$(cut -d' ' -f2 "$scratch/gtfs" | median)
    [ "$rows" = 1000000 ] && million_peak=$peak
    echo "$rows $u $g $table $peak ${million_peak:-0}" | awk '{
        printf "%-9s %8.2f %8.2f %6.2f %10.1f %9.1f %6.2f %7s\n", $1, $2, $3, $3 / $2,
            $4 / 1048576, $5 / 1024, $5 * 1024 / $4, ($6 > 0 ? sprintf("%.2f", $5 / $6) : "-") }'
    if [ "$rows" = 10000000 ]; then
        if ! echo "$u $g $peak ${million_peak:-0}" |
            awk '{ exit !($2 <= 3 * $1 && ($4 == 0 || $3 <= 2 * $4)) }'; then
            echo "goal missed at 10,000,000 rows: import > 3 x unzip or peak > 2 x the 1,000,000-row peak"
            status=1
        fi
    fi
done
exit $status
