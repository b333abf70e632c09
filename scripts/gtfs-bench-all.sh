#!/bin/sh
# hy3tool gtfs --all on a generated feed of 1,000 routes of 46 stops (1,035,000 fare rules,
# a million stop_times rows) beside `unzip -p` of all its tables in the same run: wall time,
# best of five, and the ratio. The feed goes to a scratch folder, not the repo.
#   scripts/gtfs-bench-all.sh [build dir]
set -eu
cd "$(dirname "$0")/.."
tool=$(cd "${1:-build}" && pwd)/hy3tool
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
feed=$scratch/feed.zip
python3 scripts/gen-big-gtfs.py "$feed" 1000000 --routes 1000 --stops 46
best() { # the least of the numbers on standard input
    sort -g | head -n 1
}
for run in 1 2 3 4 5; do
    /usr/bin/time -o "$scratch/t" -f '%e' unzip -p "$feed" >/dev/null
    tail -n 1 "$scratch/t" >>"$scratch/unzip"
    rm -rf "$scratch/out"
    /usr/bin/time -o "$scratch/t" -f '%e %M' "$tool" gtfs "$feed" --all --out "$scratch/out" \
        >/dev/null 2>&1 || true
    tail -n 1 "$scratch/t" | cut -d' ' -f1 >>"$scratch/all"
    tail -n 1 "$scratch/t" | cut -d' ' -f2 >>"$scratch/peak"
done
files=$(ls "$scratch/out" | wc -l)
u=$(best <"$scratch/unzip")
g=$(best <"$scratch/all")
p=$(sort -g "$scratch/peak" | tail -n 1)
printf 'unzip -p (all tables): %s s\nhy3tool gtfs --all:     %s s (%s files, peak %s MiB)\n' \
    "$u" "$g" "$files" "$((p / 1024))"
echo "$g $u" | awk '{printf "ratio: %.1f\n", $1 / $2}'
