#!/bin/sh
# SPDX-License-Identifier: MIT
# Start-up time to the first painted window and peak memory: ルミカド (rk24bench's
# BM_StartToFirstPaint, the whole program on the real clock, resource library and pictures,
# sound and speech faked) beside an empty Qt Widgets program (bench/empty_qt), each in a fresh
# process, median of N runs, on the offscreen platform and on an X server (Xvfb) when there is one.
#   scripts/startup-bench.sh [runs]       (default 10)
# RK24_DISPLAY picks the X display (default: a free one).
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
runs=${1:-10}
build=${RK24_BENCH_BUILD:-$root/build-bench}


if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRK24_BENCH=ON >/dev/null
fi
cmake --build "$build" --target rk24bench >/dev/null
cmake -S bench/empty_qt -B "$build/empty_qt" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build/empty_qt" >/dev/null

. ./scripts/lib/session.sh
tmp=$(mktemp -d)
session_at_exit 'rm -rf "$tmp"'
median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }
# Milliseconds from launch ($2) to a paint moment ($1) given whole or by its last six digits.
since() { echo $(((${1%%.*} % 1000000 - $2 % 1000000 + 1000000) % 1000000)); }
# Value of a named column in the CSV line of one benchmark.
csv_field() { awk -F, -v want="$2" 'NR == 1 { for (i = 1; i <= NF; i++) if ($i == want || $i == "\"" want "\"") c = i; next } /^"BM_StartToFirstPaint/ { print $c }' "$1"; }

# One row pair of the table for the QT_QPA_PLATFORM (and DISPLAY) in force.
measure() {
    label=$1
    for f in rk_app rk_launch rk_mem em_app em_launch em_mem; do : >"$tmp/$f"; done
    i=0
    while [ $i -lt "$runs" ]; do
        t0=$(now_ms)
        /usr/bin/time -o "$tmp/t" -f "%M" "$build/rk24bench" \
            --benchmark_filter='^BM_StartToFirstPaint' --benchmark_format=csv >"$tmp/out" 2>/dev/null
        csv_field "$tmp/out" real_time >>"$tmp/rk_app"
        since "$(csv_field "$tmp/out" paint_ms_mod)" "$t0" >>"$tmp/rk_launch"
        cat "$tmp/t" >>"$tmp/rk_mem"

        t0=$(now_ms)
        /usr/bin/time -o "$tmp/t" -f "%M" "$build/empty_qt/rk24_empty" >"$tmp/out" 2>/dev/null
        sed -n 's/^first paint \([0-9.]*\) ms$/\1/p' "$tmp/out" >>"$tmp/em_app"
        since "$(sed -n 's/^paint_unix_ms //p' "$tmp/out")" "$t0" >>"$tmp/em_launch"
        cat "$tmp/t" >>"$tmp/em_mem"
        i=$((i + 1))
    done
    ra=$(median "$tmp/rk_app"); ea=$(median "$tmp/em_app")
    rl=$(median "$tmp/rk_launch"); el=$(median "$tmp/em_launch")
    rm=$(median "$tmp/rk_mem"); em=$(median "$tmp/em_mem")
    printf '| %s | rk24 | %.0f ms | %.1f ms | %.1f MiB |\n' "$label" "$rl" "$ra" "$(echo "$rm / 1024" | bc -l)"
    printf '| %s | empty Qt | %.0f ms | %.1f ms | %.1f MiB |\n' "$label" "$el" "$ea" "$(echo "$em / 1024" | bc -l)"
    printf '| %s | rk24 against empty | %.2f x | %+.1f ms | %+.1f MiB |\n' "$label" \
        "$(echo "$rl / $el" | bc -l)" "$(echo "$ra - $ea" | bc -l)" "$(echo "($rm - $em) / 1024" | bc -l)"
}

echo "Median of $runs runs each, every run a fresh process."
echo "| platform | program | launch to first paint | application made to first paint | peak resident |"
echo "|---|---|---|---|---|"
QT_QPA_PLATFORM=offscreen measure offscreen
if command -v Xvfb >/dev/null 2>&1; then
    # One server for every run, so its own start is in no figure.
    session_x
    QT_QPA_PLATFORM=xcb measure "xcb (Xvfb)"
fi
