#!/bin/sh
# SPDX-License-Identifier: MIT
# What a scrolling stop name costs, beside the floor of sending the same strip: for each model
# (rk24, rk40, rklcd) and zoom (1倍, 4倍), the CPU of the program and of the X server over 10 s
# while stop 12 of route 0 (市民プール（夏季のみ）) scrolls at speed 5 with no pause, and the
# same of `stripfloor` (plain Xlib, one XShmPutImage of the strip a frame) sending a strip
# of the size the program repaints as often as the program's frames reach the screen (counted
# with DAMAGE before each measurement). Runs alternate; medians; the ratio is program + X server
# over stripfloor + X server. Also the program's CPU while the name of stop 1 stands still.
#   scripts/scroll-bench.sh [runs]      (default 3; about 2 minutes a run)
# RK24_SCROLL_BASELINE=path/to/another/rk24 measures that build too, in the same rounds.
# RK24_SCROLL_MODELS (default "rk24 rk40 rklcd"), RK24_SCROLL_ZOOMS (default "1 4") and
# RK24_SCROLL_SECONDS (default 10) narrow a run. RK24_SCROLL_DISPLAY=N (or RK24_DISPLAY=N) runs
# Xvfb on :N (default: a free one). RK24_BENCH_BUILD names the build (default build-bench/).
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
runs=${1:-3}
models=${RK24_SCROLL_MODELS:-rk24 rk40 rklcd}
zooms=${RK24_SCROLL_ZOOMS:-1 4}
seconds=${RK24_SCROLL_SECONDS:-10}
build=${RK24_BENCH_BUILD:-$root/build-bench}
baseline=${RK24_SCROLL_BASELINE:-}

. ./scripts/lib/bench.sh
bench_build "$build"
probe=$build/probes/perfprobe
floor=$build/probes/stripfloor

. ./scripts/lib/session.sh
bench_session "${RK24_SCROLL_DISPLAY:-${RK24_DISPLAY:-}}"
session_mute_speech "$tmp/speechd.sock"
export SPEECHD_ADDRESS="unix_socket:$tmp/speechd.sock"
export QT_QPA_PLATFORM=xcb

builds="new"
[ -z "$baseline" ] || builds="new base"
binary_of() { if [ "$1" = base ]; then echo "$baseline"; else echo "$build/rk24"; fi; }

# The program is the model its name says; each build and model in a folder of its own, with the
# first-start settings at speed 5 and no pause, no step sound, and the zoom in its display file.
for b in $builds; do
    for m in $models; do
        mkdir -p "$tmp/$b/$m"
        cp "$(binary_of "$b")" "$tmp/$b/$m/$m"
        "$build/rk24-kitsettings" "$tmp/$b/$m/$m.in4" "$root/data" 5 0 quiet
    done
done

# The strip a frame repaints, in pixels at the zoom: the matrix of the LED panels (35 × 185 with
# the display window's flat look), the name band of the fare monitor (540 × 68).
strip_of() {
    case $1 in
    rklcd) echo "$((540 * $2)) $((68 * $2))" ;;
    *) echo "$((35 * $2)) $((185 * $2))" ;;
    esac
}

median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# One run of a build: program and X server % while the name stands, then while it scrolls.
run_program() { # BUILD MODEL ZOOM
    dir=$tmp/$1/$2
    printf '[Display]\nScale=%s\nAlwaysOnTop=false\n' "$3" >"$dir/$2.display.ini"
    bench_start_route "$dir/$2" 4
    # shellcheck disable=SC2046 # the figures, one a field
    set -- "$1" "$2" "$3" $("$probe" cpu 5 $app)
    echo "$4" >>"$tmp/still_$1_$2_$3"
    "$probe" press 集中操作盤 205 58 11
    sleep 2
    # The frames a second that reach the screen: the floor sends its strip as often.
    "$probe" frames 3 "ルミカド - 型番:$2" 0 0 32767 32767 >>"$tmp/rate_$1_$2_$3"
    # shellcheck disable=SC2046,SC2154 # the figures; session_xvfb comes from session.sh
    set -- "$1" "$2" "$3" $("$probe" cpu "$seconds" $app $session_xvfb)
    echo "$4" >>"$tmp/app_$1_$2_$3"
    echo "$5" >>"$tmp/x_$1_$2_$3"
    echo "$4 $5" | awk '{ print $1 + $2 }' >>"$tmp/sum_$1_$2_$3"
    kill -9 $app 2>/dev/null || true
    wait $app 2>/dev/null || true
    session_forget $app
}

run_floor() { # MODEL ZOOM
    # shellcheck disable=SC2046 # width and height
    "$floor" $(strip_of "$1" "$2") "$(median "$tmp/rate_new_$1_$2")" >/dev/null 2>&1 &
    ref=$!
    session_track $ref
    sleep 1
    # shellcheck disable=SC2046,SC2154 # the figures; session_xvfb comes from session.sh
    set -- "$1" "$2" $("$probe" cpu "$seconds" $ref $session_xvfb)
    echo "$3" >>"$tmp/app_floor_$1_$2"
    echo "$4" >>"$tmp/x_floor_$1_$2"
    echo "$3 $4" | awk '{ print $1 + $2 }' >>"$tmp/sum_floor_$1_$2"
    kill $ref 2>/dev/null || true
    wait $ref 2>/dev/null || true
    session_forget $ref
}

echo "Measured on Xvfb + openbox; medians of $runs alternating runs of ${seconds} s."
echo
i=0
while [ $i -lt "$runs" ]; do
    for m in $models; do
        for z in $zooms; do
            for b in $builds; do run_program "$b" "$m" "$z"; done
            run_floor "$m" "$z"
        done
    done
    i=$((i + 1))
done

echo "| scrolling name, speed 5, pause 0 | strip | frames a second | program % | X server % | together % | ratio to the floor (goal ≤ 1.5) | standing name, program % (goal 0) |"
echo "|---|---|---|---|---|---|---|---|"
for m in $models; do
    for z in $zooms; do
        f=$(median "$tmp/sum_floor_${m}_$z")
        printf '| stripfloor for %s at %s倍 | %s | %s | %.2f | %.2f | %.2f | 1 | |\n' "$m" "$z" \
            "$(strip_of "$m" "$z" | tr ' ' 'x')" "$(median "$tmp/rate_new_${m}_$z")" \
            "$(median "$tmp/app_floor_${m}_$z")" \
            "$(median "$tmp/x_floor_${m}_$z")" "$f"
        for b in $builds; do
            s=$(median "$tmp/sum_${b}_${m}_$z")
            name=$m
            [ "$b" = base ] && name="$m (baseline)"
            printf '| %s at %s倍 | | %s | %.2f | %.2f | %.2f | %s | %.2f |\n' "$name" "$z" \
                "$(median "$tmp/rate_${b}_${m}_$z")" \
                "$(median "$tmp/app_${b}_${m}_$z")" "$(median "$tmp/x_${b}_${m}_$z")" "$s" \
                "$(echo "$s $f" | awk '{ printf "%.2f", $1 / $2 }')" \
                "$(median "$tmp/still_${b}_${m}_$z")"
        done
    done
done
