#!/bin/sh
# SPDX-License-Identifier: MIT
# Start-up looks and saves the same as another build: runs two builds of rk24 one after the
# other on an X server with a window manager, with and without a settings file beside them,
# and compares, pixel for pixel (ImageMagick `compare -metric AE`), the screen after start-up
# and each of the six pages of the options window, with settings also the screen after route 0
# is set and after a step; then quits each through the control panel and compares the
# settings files they write, byte for byte.
#   scripts/startup-pixels.sh BASE_RK24 NEW_RK24
# RK24_PIXELS_DISPLAY=N uses the X server already running on :N (with its window manager)
# instead of starting Xvfb + openbox on a free display. RK24_KITSETTINGS names the
# rk24-kitsettings that writes the settings file (default build-bench/rk24-kitsettings).
# RK24_PIXELS_MODEL names the panel model both are started as (default rk24).
# Keeps the pictures in RK24_PIXELS_OUT (default a temporary folder, removed) and exits 1 on
# any difference.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
[ $# -eq 2 ] || { echo "usage: $0 BASE_RK24 NEW_RK24" >&2; exit 2; }
base=$(realpath "$1")
new=$(realpath "$2")
kitsettings=${RK24_KITSETTINGS:-$root/build-bench/rk24-kitsettings}
model=${RK24_PIXELS_MODEL:-rk24}
probe=${RK24_PERFPROBE:-$root/build-bench/probes/perfprobe}
if [ ! -x "$probe" ]; then
    cmake -S bench/probes -B "$root/build-bench/probes" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$root/build-bench/probes" --target perfprobe >/dev/null
fi

tmp=$(mktemp -d)
out=${RK24_PIXELS_OUT:-$tmp/out}
mkdir -p "$out"
export XDG_CONFIG_HOME="$tmp/config"
pids=""
app=""
cleanup() {
    [ -z "$app" ] || kill -9 "$app" 2>/dev/null || true
    for p in $pids; do kill "$p" 2>/dev/null || true; done
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

if [ -n "${RK24_PIXELS_DISPLAY:-}" ]; then
    DISPLAY=":$RK24_PIXELS_DISPLAY"
else
    exec 3>"$tmp/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    pids="$!"
    n=0
    while [ ! -s "$tmp/display" ] && [ $n -lt 100 ]; do sleep 0.1; n=$((n + 1)); done
    DISPLAY=":$(cat "$tmp/display")"
    export DISPLAY
    openbox >/dev/null 2>&1 &
    pids="$pids $!"
    sleep 1
fi
export DISPLAY QT_QPA_PLATFORM=xcb

# The page buttons of the options window, top to bottom (window coordinates).
page_y="31 88 144 200 256 312"

# run NAME BINARY with|without: start-up picture, six option pages, the saved settings file.
run() {
    dir="$tmp/$1-$3"
    mkdir -p "$dir"
    cp "$2" "$dir/$model" # the name chooses the model
    # With the sound module it loads from beside itself, where the build has one.
    for module in "$(dirname "$2")"/rk24-sound.*; do
        [ ! -f "$module" ] || cp "$module" "$dir/"
    done
    if [ "$3" = with ]; then
        "$kitsettings" "$dir/$model.in4" "$root/data" 5 1500
    fi
    "$dir/$model" >/dev/null 2>&1 &
    app=$!
    sleep 3
    import -window root "$out/$1-$3-start.png"
    "$probe" press 集中操作盤 258 160
    sleep 1.5
    k=0
    for y in $page_y; do
        "$probe" press オプション 47 "$y"
        sleep 0.7
        import -window root "$out/$1-$3-page$k.png"
        k=$((k + 1))
    done
    "$probe" press オプション 579 355
    sleep 0.7
    if [ "$3" = with ]; then
        # Route 0 (リセット with an empty keypad) once the lamp test is over, then a step.
        "$probe" press 集中操作盤 70 156
        sleep 4
        import -window root "$out/$1-$3-route.png"
        "$probe" press 集中操作盤 205 58
        sleep 1
        import -window root "$out/$1-$3-step.png"
    fi
    wmctrl -c 集中操作盤
    sleep 1
    xdotool key Return
    n=0
    while kill -0 "$app" 2>/dev/null && [ $n -lt 50 ]; do sleep 0.1; n=$((n + 1)); done
    if kill -0 "$app" 2>/dev/null; then
        echo "startup-pixels: $1 ($3) did not quit" >&2
        return 1
    fi
    wait "$app" 2>/dev/null || true
    app=""
    cp "$dir/$model.in4" "$out/$1-$3.in4"
}

status=0
for case in with without; do
    run base "$base" "$case"
    run new "$new" "$case"
    shots="start page0 page1 page2 page3 page4 page5"
    [ "$case" = without ] || shots="$shots route step"
    for shot in $shots; do
        ae=$(compare -metric AE "$out/base-$case-$shot.png" "$out/new-$case-$shot.png" null: 2>&1 || true)
        echo "$case settings, $shot: AE $ae"
        [ "$ae" = 0 ] || status=1
    done
    if cmp -s "$out/base-$case.in4" "$out/new-$case.in4"; then
        echo "$case settings, saved file: same bytes ($(wc -c <"$out/new-$case.in4") bytes)"
    else
        echo "$case settings, saved file: DIFFERS"
        status=1
    fi
done
exit $status
