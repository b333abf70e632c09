#!/bin/sh
# SPDX-License-Identifier: MIT
# What the user feels, measured from outside on the real windows: an X server (Xvfb) with a
# window manager (openbox), real sound (PulseAudio, a null sink) and real speech. Each figure
# of ルミカド is taken beside a bare Qt reference in the same run, runs alternating, and printed
# with its ratio:
#   - a click on データ送り / データ戻し until the fare cells change on screen (XTest click,
#     then polling the pixels), against a bare Qt button recolouring a label;
#   - launch to the first viewable 集中操作盤 in the X tree, with and without a settings file,
#     against an empty Qt Widgets program showing one 614 × 269 window;
#   - resident memory with a route shown and sounds played, against the empty program;
#   - CPU of the program and of the X server while a name scrolls at speeds 5 and 2000, beside
#     a bare Qt strip of the same size repainted at every frame.
#   scripts/perf-kit.sh [runs]      (default 10; medians)
# RK24_KIT_BASELINE=path/to/another/rk24 adds that build beside this one in the start-up and
# memory rows (for a before/after in one run). RK24_KIT_DISPLAY=N (or RK24_DISPLAY=N) runs Xvfb
# on :N (default: a free one).
# RK24_KIT_GAP=S waits S seconds after each launch of the start-up rows, so that the speech
# server a launch started has ended (speech-dispatcher's own 5 s timeout) before the next one:
# every launch then starts it anew, as a user's first launch does.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
runs=${1:-10}
gap=${RK24_KIT_GAP:-0}
build=${RK24_BENCH_BUILD:-$root/build-bench}

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRK24_BENCH=ON >/dev/null
fi
cmake --build "$build" --target rk24 rk24-kitsettings >/dev/null
cmake -S bench/probes -B "$build/probes" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build/probes" >/dev/null
probe=$build/probes/perfprobe

. ./scripts/lib/session.sh
tmp=$(mktemp -d)
session_at_exit 'rm -rf "$tmp"'
# Nothing of the user's own settings reaches the runs.
export XDG_CONFIG_HOME="$tmp/config"

# One X server and one window manager for every run, so their start is in no figure.
RK24_DISPLAY=${RK24_KIT_DISPLAY:-${RK24_DISPLAY:-}}
session_x
session_wm
sleep 1
session_sound
export QT_QPA_PLATFORM=xcb

# Two copies of the program: one finds a settings file beside it, one does not.
mkdir -p "$tmp/with" "$tmp/without"
cp "$build/rk24" "$tmp/with/rk24"
cp "$build/rk24" "$tmp/without/rk24"
baseline=${RK24_KIT_BASELINE:-}
if [ -n "$baseline" ]; then
    mkdir -p "$tmp/base-with" "$tmp/base-without"
    cp "$baseline" "$tmp/base-with/rk24"
    cp "$baseline" "$tmp/base-without/rk24"
fi
settings() {
    "$build/rk24-kitsettings" "$tmp/with/rk24.in4" "$root/data" "$@"
    [ -z "$baseline" ] || cp "$tmp/with/rk24.in4" "$tmp/base-with/rk24.in4"
}

median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { echo "$1 $2" | awk '{ printf "%.2f", $1 / $2 }'; }
rss_kib() { awk '/^VmRSS/ { print $2 }' "/proc/$1/status"; }
display_title="ルミカド - 型番:rk24"

# Starts the program with settings, sets route 0 (リセット with an empty keypad) and waits for
# the lamp test to end; leaves its pid in $app.
start_route() {
    "$tmp/${1:-with}/rk24" >/dev/null 2>&1 &
    app=$!
    session_track $app
    # The control panel moves to its saved place after it shows; click once it is there.
    sleep 1.5
    "$probe" press 集中操作盤 70 156
    sleep 3.6
}
stop_app() {
    kill -9 "$app" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
    session_forget "$app"
}

echo "Measured on Xvfb + openbox with PulseAudio (null sink); medians of $runs alternating runs."
echo

# Launch to the first viewable window.
settings 5 1500
: >"$tmp/fw_ref"; : >"$tmp/fw_with"; : >"$tmp/fw_without"; : >"$tmp/fw_bwith"; : >"$tmp/fw_bwithout"
i=0
while [ $i -lt "$runs" ]; do
    "$probe" first-window 集中操作盤 -- "$build/probes/rk24_refwindow" >>"$tmp/fw_ref"
    "$probe" first-window 集中操作盤 -- "$tmp/with/rk24" >>"$tmp/fw_with"
    sleep "$gap"
    "$probe" first-window 集中操作盤 -- "$tmp/without/rk24" >>"$tmp/fw_without"
    sleep "$gap"
    if [ -n "$baseline" ]; then
        "$probe" first-window 集中操作盤 -- "$tmp/base-with/rk24" >>"$tmp/fw_bwith"
        sleep "$gap"
        "$probe" first-window 集中操作盤 -- "$tmp/base-without/rk24" >>"$tmp/fw_bwithout"
        sleep "$gap"
    fi
    i=$((i + 1))
done
ref=$(median "$tmp/fw_ref"); with=$(median "$tmp/fw_with"); without=$(median "$tmp/fw_without")
echo "| launch to first viewable 集中操作盤 | ms | ratio to the empty Qt program (goal ≤ 1.5) |"
echo "|---|---|---|"
printf '| empty Qt program, one 614 × 269 window | %.1f | 1 |\n' "$ref"
printf '| rk24 with a settings file | %.1f | %s |\n' "$with" "$(ratio "$with" "$ref")"
printf '| rk24 without a settings file | %.1f | %s |\n' "$without" "$(ratio "$without" "$ref")"
if [ -n "$baseline" ]; then
    bwith=$(median "$tmp/fw_bwith"); bwithout=$(median "$tmp/fw_bwithout")
    printf '| baseline with a settings file | %.1f | %s |\n' "$bwith" "$(ratio "$bwith" "$ref")"
    printf '| baseline without a settings file | %.1f | %s |\n' "$bwithout" "$(ratio "$bwithout" "$ref")"
fi
echo

# A click until the cells change; memory once the route is shown and sounds have played.
clicks=$runs
[ "$clicks" -lt 10 ] && clicks=10
: >"$tmp/ck_ref"; : >"$tmp/ck_rk"; : >"$tmp/ck_quiet"; : >"$tmp/rss_ref"; : >"$tmp/rss_rk"; : >"$tmp/rss_base"
for round in 1 2; do
    "$build/probes/rk24_refbutton" >/dev/null 2>&1 &
    ref_app=$!
    session_track $ref_app
    "$probe" click "$clicks" ref-button 33 35 33 35 ref-button 10 70 492 29 >>"$tmp/ck_ref"
    rss_kib $ref_app >>"$tmp/rss_ref"
    kill $ref_app; wait $ref_app 2>/dev/null || true; session_forget $ref_app

    settings 5 1500
    start_route
    "$probe" click "$clicks" 集中操作盤 205 58 159 58 "$display_title" 103 51 493 29 >>"$tmp/ck_rk"
    sleep 1
    rss_kib $app >>"$tmp/rss_rk"
    stop_app

    if [ -n "$baseline" ]; then
        start_route base-with
        "$probe" click "$clicks" 集中操作盤 205 58 159 58 "$display_title" 103 51 493 29 >/dev/null
        sleep 1
        rss_kib $app >>"$tmp/rss_base"
        stop_app
    fi

    settings 5 1500 quiet
    start_route
    "$probe" click "$clicks" 集中操作盤 205 58 159 58 "$display_title" 103 51 493 29 >>"$tmp/ck_quiet"
    stop_app
done
ref=$(median "$tmp/ck_ref"); rk=$(median "$tmp/ck_rk"); quiet=$(median "$tmp/ck_quiet")
echo "| click until the pixels change | ms | ratio to the bare Qt button (goal ≤ 1.5) |"
echo "|---|---|---|"
printf '| bare Qt button recolouring a label | %.2f | 1 |\n' "$ref"
printf '| rk24 データ送り / データ戻し, step sound on | %.2f | %s |\n' "$rk" "$(ratio "$rk" "$ref")"
printf '| rk24 データ送り / データ戻し, step sound off | %.2f | %s |\n' "$quiet" "$(ratio "$quiet" "$ref")"
echo
ref=$(median "$tmp/rss_ref"); rk=$(median "$tmp/rss_rk")
echo "| resident memory | MiB | against the empty Qt program (goal ≤ + 25 MiB) |"
echo "|---|---|---|"
printf '| bare Qt button program, shown | %.1f | |\n' "$(echo "$ref / 1024" | bc -l)"
printf '| rk24, route shown, %d steps with their sound played | %.1f | %+.1f MiB |\n' \
    "$((2 * clicks))" "$(echo "$rk / 1024" | bc -l)" "$(echo "($rk - $ref) / 1024" | bc -l)"
if [ -n "$baseline" ]; then
    base=$(median "$tmp/rss_base")
    printf '| baseline, the same | %.1f | %+.1f MiB |\n' \
        "$(echo "$base / 1024" | bc -l)" "$(echo "($base - $ref) / 1024" | bc -l)"
fi
echo

# CPU while a 10-cell name (stop 12 of route 0) scrolls without a pause between passes.
echo "| name scrolling, 10 s, pause 0 | program % of one core | X server % | together (goal ≤ 1.5) |"
echo "|---|---|---|---|"
"$build/probes/rk24_refwindow" --scroll >/dev/null 2>&1 &
ref_app=$!
session_track $ref_app
sleep 1
set -- $("$probe" cpu 10 $ref_app $session_xvfb)
printf '| bare Qt strip of 35 × 192 repainted every 16 ms | %.2f | %.2f | %.2f |\n' "$1" "$2" "$(echo "$1 + $2" | bc -l)"
kill $ref_app; wait $ref_app 2>/dev/null || true; session_forget $ref_app
for speed in 5 2000; do
    settings $speed 0
    start_route
    "$probe" press 集中操作盤 205 58 11
    sleep 2
    set -- $("$probe" cpu 10 $app $session_xvfb)
    printf '| rk24, speed %s | %.2f | %.2f | %.2f |\n' "$speed" "$1" "$2" "$(echo "$1 + $2" | bc -l)"
    stop_app
done
