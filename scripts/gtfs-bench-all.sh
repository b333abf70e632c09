#!/bin/sh
# SPDX-License-Identifier: MIT
# hy3tool gtfs --all on a generated feed of 1,000 routes of 46 stops (1,035,000 fare rules,
# a million stop_times rows) beside `unzip -p` of all its tables in the same run: runs taken
# in turn, medians of wall and CPU (user + sys) time, and the ratios. The feed and the output
# go to a scratch folder, not the repo (GTFS_BENCH_TMP picks its parent, e.g. /dev/shm to
# leave the disk out).
#   scripts/gtfs-bench-all.sh [build dir] [runs]
set -eu
cd "$(dirname "$0")/.."
tool=$(cd "${1:-build}" && pwd)/hy3tool
runs=${2:-5}
scratch=$(mktemp -d ${GTFS_BENCH_TMP:+-p "$GTFS_BENCH_TMP"})
trap 'rm -rf "$scratch"' EXIT
feed=$scratch/feed.zip
python3 scripts/gen-big-gtfs.py "$feed" 1000000 --routes 1000 --stops 46
for run in $(seq "$runs"); do
    /usr/bin/time -o "$scratch/t" -f '%e %U %S %M' unzip -p "$feed" >/dev/null
    tail -n 1 "$scratch/t" >>"$scratch/unzip"
    rm -rf "$scratch/out"
    /usr/bin/time -o "$scratch/t" -f '%e %U %S %M' "$tool" gtfs "$feed" --all --out "$scratch/out" \
        >/dev/null 2>&1 || true
    tail -n 1 "$scratch/t" >>"$scratch/all"
done
median() { # the middle of the numbers on standard input
    sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
wall() { cut -d' ' -f1 "$1" | median; }
cpu() { awk '{ print $2 + $3 }' "$1" | median; }
files=$(ls "$scratch/out" | wc -l)
peak=$(cut -d' ' -f4 "$scratch/all" | sort -g | tail -n 1)
printf 'unzip -p (all tables): wall %s s, cpu %s s\n' "$(wall "$scratch/unzip")" "$(cpu "$scratch/unzip")"
printf 'hy3tool gtfs --all:     wall %s s, cpu %s s (%s files, peak %s MiB)\n' \
    "$(wall "$scratch/all")" "$(cpu "$scratch/all")" "$files" "$((peak / 1024))"
echo "$(wall "$scratch/all") $(wall "$scratch/unzip") $(cpu "$scratch/all") $(cpu "$scratch/unzip")" |
    awk '{ printf "ratio (medians of %d runs): wall %.1f, cpu %.1f\n", '"$runs"', $1 / $2, $3 / $4 }'
