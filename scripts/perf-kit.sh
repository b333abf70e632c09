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
#   - the same click at 0.2, 0.5, 1 and 2 s between clicks (with the step sound), against the
#     bare button at the same pace;
#   - the click at 4 × scale against the same click at 1 ×;
#   - resident memory and its private anonymous part (smaps_rollup) with a route shown and
#     sounds played, against the bare button program;
#   - CPU of the program and of the X server while a name scrolls at speeds 5 and 2000, beside
#     a bare Qt strip of the same size repainted at every frame; then each model and zoom
#     beside the raw Xlib floor at the same frame rate (scripts/scroll-bench.sh);
#   - the first sound after start and the first step's sound against the later ones, from the
#     press until the sound reaches the server's sink (scripts/sound-onset.sh).
#   scripts/perf-kit.sh [runs]      (default 10; medians)
# RK24_KIT_BASELINE=path/to/another/rk24 adds that build beside this one in every row (for a
# before/after in one run). RK24_KIT_DISPLAY=N (or RK24_DISPLAY=N) runs Xvfb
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

. ./scripts/lib/bench.sh
bench_build "$build"
probe=$build/probes/perfprobe

. ./scripts/lib/session.sh
bench_session "${RK24_KIT_DISPLAY:-${RK24_DISPLAY:-}}"
export QT_QPA_PLATFORM=xcb

# Two copies of the program: one finds a settings file beside it, one does not.
mkdir -p "$tmp/with" "$tmp/without"
session_copy_program "$build/rk24" "$tmp/with/rk24"
session_copy_program "$build/rk24" "$tmp/without/rk24"
baseline=${RK24_KIT_BASELINE:-}
if [ -n "$baseline" ]; then
    mkdir -p "$tmp/base-with" "$tmp/base-without"
    session_copy_program "$baseline" "$tmp/base-with/rk24"
    session_copy_program "$baseline" "$tmp/base-without/rk24"
fi
settings() {
    "$build/rk24-kitsettings" "$tmp/with/rk24.in4" "$root/data" "$@"
    [ -z "$baseline" ] || cp "$tmp/with/rk24.in4" "$tmp/base-with/rk24.in4"
}

median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { echo "$1 $2" | awk '{ printf "%.2f", $1 / $2 }'; }
rss_kib() { awk '/^VmRSS/ { print $2 }' "/proc/$1/status"; }
# The private anonymous memory: heap, stacks and other memory of the process's own.
anon_kib() { awk '/^Anonymous:/ { print $2 }' "/proc/$1/smaps_rollup"; }
mib() { echo "$1 / 1024" | bc -l; }
# The display window's scale (1 or 4), beside the settings file of each copy.
scale() {
    for d in with base-with; do
        [ -d "$tmp/$d" ] && printf '[Display]\nScale=%s\n' "$1" >"$tmp/$d/rk24.display.ini"
    done
    return 0
}
# Clicks データ送り / データ戻し $1 times [$2 ms apart] and prints each time to the change.
step_clicks() {
    "$probe" click "$1" 集中操作盤 205 58 159 58 "$display_title" \
        $((103 * ${view_scale:-1})) $((51 * ${view_scale:-1})) $((493 * ${view_scale:-1})) $((29 * ${view_scale:-1})) ${2:-}
}
ref_clicks() {
    "$build/probes/rk24_refbutton" >/dev/null 2>&1 &
    ref_app=$!
    session_track $ref_app
    "$probe" click "$1" ref-button 33 35 33 35 ref-button 10 70 492 29 ${2:-}
    [ -z "${3:-}" ] || rss_kib $ref_app >>"$3"
    [ -z "${4:-}" ] || anon_kib $ref_app >>"$4"
    kill $ref_app; wait $ref_app 2>/dev/null || true; session_forget $ref_app
}
display_title="ルミカド - 型番:rk24"

# Starts the program with settings, sets route 0 (リセット with an empty keypad) and waits for
# the lamp test to end; leaves its pid in $app.
start_route() { bench_start_route "$tmp/${1:-with}/rk24"; }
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
for f in ck_ref ck_rk ck_quiet ck_base ck_bquiet rss_ref rss_rk rss_base anon_ref anon_rk anon_base; do
    : >"$tmp/$f"
done
scale 1
for round in 1 2; do
    ref_clicks "$clicks" "" "$tmp/rss_ref" "$tmp/anon_ref" >>"$tmp/ck_ref"

    settings 5 1500
    start_route
    step_clicks "$clicks" >>"$tmp/ck_rk"
    sleep 1
    rss_kib $app >>"$tmp/rss_rk"; anon_kib $app >>"$tmp/anon_rk"
    stop_app

    if [ -n "$baseline" ]; then
        start_route base-with
        step_clicks "$clicks" >>"$tmp/ck_base"
        sleep 1
        rss_kib $app >>"$tmp/rss_base"; anon_kib $app >>"$tmp/anon_base"
        stop_app
    fi

    settings 5 1500 quiet
    start_route
    step_clicks "$clicks" >>"$tmp/ck_quiet"
    stop_app
    if [ -n "$baseline" ]; then
        start_route base-with
        step_clicks "$clicks" >>"$tmp/ck_bquiet"
        stop_app
    fi
done
ref=$(median "$tmp/ck_ref"); rk=$(median "$tmp/ck_rk"); quiet=$(median "$tmp/ck_quiet")
echo "| click until the pixels change | ms | ratio to the bare Qt button (goal ≤ 1.5) |"
echo "|---|---|---|"
printf '| bare Qt button recolouring a label | %.2f | 1 |\n' "$ref"
printf '| rk24 データ送り / データ戻し, step sound on | %.2f | %s |\n' "$rk" "$(ratio "$rk" "$ref")"
printf '| rk24 データ送り / データ戻し, step sound off | %.2f | %s |\n' "$quiet" "$(ratio "$quiet" "$ref")"
if [ -n "$baseline" ]; then
    b=$(median "$tmp/ck_base"); bq=$(median "$tmp/ck_bquiet")
    printf '| baseline, step sound on | %.2f | %s |\n' "$b" "$(ratio "$b" "$ref")"
    printf '| baseline, step sound off | %.2f | %s |\n' "$bq" "$(ratio "$bq" "$ref")"
fi
echo
ref=$(median "$tmp/rss_ref"); rk=$(median "$tmp/rss_rk"); aref=$(median "$tmp/anon_ref"); ark=$(median "$tmp/anon_rk")
echo "| memory | resident MiB | against the bare program (goal ≤ + 25 MiB) | private anonymous MiB | against the bare program (goal ≤ + 10 MiB) |"
echo "|---|---|---|---|---|"
printf '| bare Qt button program, shown | %.1f | | %.1f | |\n' "$(mib "$ref")" "$(mib "$aref")"
printf '| rk24, route shown, %d steps with their sound played | %.1f | %+.1f MiB | %.1f | %+.1f MiB |\n' \
    "$((2 * clicks))" "$(mib "$rk")" "$(mib "$((rk - ref))")" "$(mib "$ark")" "$(mib "$((ark - aref))")"
if [ -n "$baseline" ]; then
    base=$(median "$tmp/rss_base"); abase=$(median "$tmp/anon_base")
    printf '| baseline, the same | %.1f | %+.1f MiB | %.1f | %+.1f MiB |\n' \
        "$(mib "$base")" "$(mib "$((base - ref))")" "$(mib "$abase")" "$(mib "$((abase - aref))")"
fi
echo

# The pace of the clicks: the step sound (0.6 s) outlasts the shorter gaps.
echo "| click at a pace, step sound on | gap s | bare button ms | rk24 ms | ratio (goal ≤ 1.5) |$( [ -z "$baseline" ] || echo ' baseline ms | baseline ratio |')"
echo "|---|---|---|---|---|$( [ -z "$baseline" ] || echo '---|---|')"
settings 5 1500
for gap in 200 500 1000 2000; do
    : >"$tmp/pace_ref"; : >"$tmp/pace_rk"; : >"$tmp/pace_base"
    ref_clicks "$clicks" $gap >>"$tmp/pace_ref"
    start_route
    step_clicks "$clicks" $gap >>"$tmp/pace_rk"
    stop_app
    line=""
    if [ -n "$baseline" ]; then
        start_route base-with
        step_clicks "$clicks" $gap >>"$tmp/pace_base"
        stop_app
    fi
    ref=$(median "$tmp/pace_ref"); rk=$(median "$tmp/pace_rk")
    if [ -n "$baseline" ]; then
        b=$(median "$tmp/pace_base")
        line=$(printf ' %.2f | %s |' "$b" "$(ratio "$b" "$ref")")
    fi
    printf '| | %s | %.2f | %.2f | %s |%s\n' "$(echo "$gap / 1000" | bc -l | sed 's/0*$//; s/\.$//; s/^\./0./')" \
        "$ref" "$rk" "$(ratio "$rk" "$ref")" "$line"
done
echo

# The display window at 4 ×: the same click, the cells four times as large.
: >"$tmp/x1"; : >"$tmp/x4"; : >"$tmp/bx1"; : >"$tmp/bx4"
for round in 1; do
    for s4 in 1 4; do
        scale $s4
        view_scale=$s4
        start_route
        step_clicks "$clicks" >>"$tmp/x$s4"
        stop_app
        if [ -n "$baseline" ]; then
            start_route base-with
            step_clicks "$clicks" >>"$tmp/bx$s4"
            stop_app
        fi
    done
done
scale 1
view_scale=1
x1=$(median "$tmp/x1"); x4=$(median "$tmp/x4")
echo "| click until the pixels change, step sound on | 1 × ms | 4 × ms | 4 × / 1 × (goal ≤ 1.5) |"
echo "|---|---|---|---|"
printf '| rk24 | %.2f | %.2f | %s |\n' "$x1" "$x4" "$(ratio "$x4" "$x1")"
if [ -n "$baseline" ]; then
    b1=$(median "$tmp/bx1"); b4=$(median "$tmp/bx4")
    printf '| baseline | %.2f | %.2f | %s |\n' "$b1" "$b4" "$(ratio "$b4" "$b1")"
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
    if [ -n "$baseline" ]; then
        start_route base-with
        "$probe" press 集中操作盤 205 58 11
        sleep 2
        set -- $("$probe" cpu 10 $app $session_xvfb)
        printf '| baseline, speed %s | %.2f | %.2f | %.2f |\n' "$speed" "$1" "$2" "$(echo "$1 + $2" | bc -l)"
        stop_app
    fi
done
# The scrolling name of each model and zoom beside the raw Xlib floor (an X server of its own).
RK24_DISPLAY= RK24_SCROLL_DISPLAY=${RK24_KIT_SCROLL_DISPLAY:-} RK24_BENCH_BUILD="$build" scripts/scroll-bench.sh "${RK24_KIT_SCROLL_RUNS:-1}"
echo
# The first sound after start and the first step's against the later ones (a session of its own).
RK24_DISPLAY= RK24_ONSET_DISPLAY=${RK24_KIT_ONSET_DISPLAY:-} RK24_BENCH_BUILD="$build" scripts/sound-onset.sh
