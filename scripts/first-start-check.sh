#!/bin/sh
# SPDX-License-Identifier: MIT
# A new user's first start, as an installed copy meets it, on a real X server (Xvfb + openbox):
# from the first-start defaults (the control panel's place past every screen) the control panel
# comes up in the bottom-right corner of the screen's available area, frame and all, and the
# second start saves the first quit's settings file byte for byte. The window manager frames
# the panel after it is shown, sooner or later: the check repeats the pair of starts, and in
# every second round the window manager is held still for the program's first 4 s (as on a
# loaded machine).
#   scripts/first-start-check.sh [ROUNDS [MODELS]]    (default 4 rounds of every model)
# Needs a build in build/. RK24_DISPLAY picks the X display (default 96).
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
build=${RK24_BUILD:-$root/build}
rounds=${1:-4}
. ./scripts/lib/models.sh
models=${2:-$(models_all)}
[ -x "$build/rk24" ] || ./scripts/build.sh
cmake --build "$build" --target rk24 rk24-firstrun >/dev/null

. ./scripts/lib/session.sh
work=$(mktemp -d /tmp/rk24-first.XXXXXX)
session_at_exit 'rm -rf "$work"'
session_x "${RK24_DISPLAY:-96}" "$work/xvfb.log"
session_wm "$work/openbox.log"
sleep 1
# The available area of the screen as the window manager tells it: "x y w h".
area=$(xprop -root _NET_WORKAREA | sed 's/.*= *//' | awk -F', *' '{ print $1, $2, $3, $4 }')

say() { echo "first-start-check: $*"; }

window_of_process() { # window id of the first window of process $1 named exactly $2, within 20 s
    n=0
    while [ $n -lt 200 ]; do
        id=$(xdotool search --all --pid "$1" --name "^$2\$" 2>/dev/null | head -n 1 || true)
        [ -n "$id" ] && { echo "$id"; return 0; }
        kill -0 "$1" 2>/dev/null || return 1
        n=$((n + 1)); sleep 0.1
    done
    return 1
}

# The control panel's place in the settings file: Left I32, Top I32 before the display's place
# (8), the custom colours (68) and the digit sets (their count, 6 bytes each).
panel_place() { # file sets
    python3 - "$1" "$2" <<'PY'
import struct, sys
b = open(sys.argv[1], 'rb').read()
end = len(b) - 2 - 6 * int(sys.argv[2]) - 68 - 8
print(*struct.unpack('<ii', b[end - 8:end]))
PY
}

sets_of() { model_sets "$1"; }

app=""
panel=""
late=0
start() { # model dir log
    [ "$late" -eq 0 ] || kill -STOP "$session_wm_pid"
    "$2/$1" >"$3" 2>&1 &
    app=$!
    session_track "$app"
    if [ "$late" -ne 0 ]; then
        sleep "$late"
        kill -CONT "$session_wm_pid"
    fi
    panel=$(window_of_process "$app" "集中操作盤") || { say "FAIL $1: no control panel"; cat "$3"; exit 1; }
    window_of_process "$app" "ルミカド - 型番:$1" >/dev/null || { say "FAIL $1: no display window"; exit 1; }
    # Framed, then a moment for the program to answer the frame.
    n=0
    until xprop -id "$panel" _NET_FRAME_EXTENTS 2>/dev/null | grep -q =; do
        n=$((n + 1))
        [ $n -lt 100 ] || { say "FAIL $1: the control panel was never framed"; exit 1; }
        sleep 0.1
    done
    sleep 0.5
}

quit() { # model
    wmctrl -c "集中操作盤"
    ask=$(window_of_process "$app" "ルミカドの終了確認") || { say "FAIL $1: no quit question"; exit 1; }
    xdotool windowactivate --sync "$ask" key alt+y
    ( sleep 15; kill -9 "$app" 2>/dev/null ) &
    dog=$!
    wait "$app" || true
    kill "$dog" 2>/dev/null || true
    session_forget "$app"
}

set -- $area
ax=$1; ay=$2; aw=$3; ah=$4
failed=0
total=0
r=0
while [ $r -lt "$rounds" ]; do
    r=$((r + 1))
    late=$(((r + 1) % 2 * 4))
    for m in $models; do
        total=$((total + 1))
        dir="$work/$m-$r"
        mkdir -p "$dir"
        session_copy_program "$build/rk24" "$dir/$m"
        "$build/rk24-firstrun" "$dir/$m.in4" "$root/data" >/dev/null
        start $m "$dir" "$dir/1.log"
        set -- $(frame_of "$panel")
        corner="$1 $2"
        want="$((ax + aw - $3)) $((ay + ah - $4))"
        quit $m
        cp "$dir/$m.in4" "$dir/1.in4"
        saved1=$(panel_place "$dir/1.in4" "$(sets_of $m)")
        start $m "$dir" "$dir/2.log"
        quit $m
        saved2=$(panel_place "$dir/$m.in4" "$(sets_of $m)")
        problem=""
        [ "$corner" = "$want" ] || problem="panel frame at ($corner), not the corner ($want);"
        cmp -s "$dir/1.in4" "$dir/$m.in4" || problem="$problem second quit saved $saved2, first $saved1;"
        if [ -n "$problem" ]; then
            failed=$((failed + 1))
            [ "$late" -eq 0 ] || problem="$problem (window manager late by $late s)"
            say "FAIL round $r $m: $problem"
            [ -z "${RK24_FIRST_KEEP:-}" ] || cp -r "$dir" "$RK24_FIRST_KEEP/"
        fi
    done
done
say "$failed of $total first starts failed (area $ax $ay $aw $ah)"
[ "$failed" -eq 0 ]
