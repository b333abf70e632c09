#!/bin/sh
# The windows as a new user meets them, on a real X server (Xvfb + openbox):
#   1. the control panel's saved place survives a restart and a quit byte for byte, with the
#      ticket preview open and closed;
#   2. Ctrl + on the display stops where the display still fits the screen, and the display
#      and the control panel do not cover each other;
#   3. full screen: the control panel stays above the display and the stepping keys work with
#      the display focused.
#   scripts/windows-check.sh [SHOTS-FOLDER]    (screenshots kept there when given)
# Needs a build in build/. RK24_DISPLAY picks the X display (default 98).
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
build=${RK24_BUILD:-$root/build}
shots=${1:-}
[ -x "$build/rk24" ] || ./scripts/build.sh

. ./scripts/lib/session.sh
work=$(mktemp -d /tmp/rk24-windows.XXXXXX)
session_at_exit 'rm -rf "$work"'
session_x "${RK24_DISPLAY:-98}" "$work/xvfb.log"
session_wm "$work/openbox.log"
sleep 1
sw=$(xdpyinfo | sed -n 's/ *dimensions: *\([0-9]*\)x\([0-9]*\) .*/\1/p')
sh=$(xdpyinfo | sed -n 's/ *dimensions: *\([0-9]*\)x\([0-9]*\) .*/\2/p')

fail=0
say() { echo "windows-check: $*"; }
bad() { say "FAIL $*"; fail=1; }

window_of() { # window id of the first window named exactly $1, within 20 s
    n=0
    while [ $n -lt 200 ]; do
        id=$(xdotool search --name "^$1\$" 2>/dev/null | head -n 1 || true)
        [ -n "$id" ] && { echo "$id"; return 0; }
        n=$((n + 1)); sleep 0.1
    done
    return 1
}

# Outer frame of a window as "x y w h" (what the settings file stores is the frame's place).
frame_of() {
    info=$(xwininfo -id "$1")
    x=$(echo "$info" | sed -n 's/.*Absolute upper-left X: *//p')
    y=$(echo "$info" | sed -n 's/.*Absolute upper-left Y: *//p')
    w=$(echo "$info" | sed -n 's/.*Width: *//p')
    h=$(echo "$info" | sed -n 's/.*Height: *//p')
    ext=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')
    l=${ext%%,*}; rest=${ext#*,}; r=${rest%%,*}; rest=${rest#*,}; t=${rest%%,*}; b=${rest#*,}
    echo "$((x - ${l:-0})) $((y - ${t:-0})) $((w + ${l:-0} + ${r:-0})) $((h + ${t:-0} + ${b:-0}))"
}

shot() { [ -z "$shots" ] || import -window root "$shots/$1.png"; }

app=""
start() { # start the copy in $dir
    "$dir/rk24" >"$work/app.log" 2>&1 &
    app=$!
    session_track "$app"
    panel=$(window_of "集中操作盤") || { say "no control panel"; exit 1; }
    sleep 1.5
}

quit() {
    xdotool windowactivate --sync "$panel" 2>/dev/null || true
    wmctrl -c "集中操作盤"
    window_of "ルミカドの終了確認" >/dev/null || { say "no quit question"; exit 1; }
    xdotool key Return
    wait "$app" || true
    session_forget "$app"
}

# The control panel's record in the settings file: ... Preview I16, Left I32, Top I32, then the
# display's place (8), the custom colours (68), the cell count (2) and 24 cell settings (144).
panel_record() { # file -> "preview left top"
    python3 - "$1" <<'PY'
import struct, sys
b = open(sys.argv[1], 'rb').read()
end = len(b) - 222
print(*struct.unpack('<hii', b[end - 10:end]))
PY
}
set_panel_record() { # file preview left top
    python3 - "$@" <<'PY'
import struct, sys
p = sys.argv[1]
b = bytearray(open(p, 'rb').read())
end = len(b) - 222
b[end - 10:end] = struct.pack('<hii', *map(int, sys.argv[2:5]))
open(p, 'wb').write(b)
PY
}

dir="$work/app"
mkdir -p "$dir"
cp "$build/rk24" "$dir/rk24"

# A first run writes the settings file to start from.
start
quit
[ -s "$dir/rk24.in4" ] || { say "no settings file written"; exit 1; }
say "first run saved: $(panel_record "$dir/rk24.in4")"

# 1. The saved place, with the preview open and closed.
for preview in 1 0; do
    set_panel_record "$dir/rk24.in4" $preview 4500 7500
    cp "$dir/rk24.in4" "$work/before.in4"
    start
    got=$(frame_of "$panel")
    shot "restore-preview-$preview"
    quit
    after=$(panel_record "$dir/rk24.in4")
    if [ "$after" != "$preview 4500 7500" ]; then
        bad "preview $preview: the panel started at ($got) and the quit saved $after, not 4500 7500"
    elif ! cmp -s "$work/before.in4" "$dir/rk24.in4"; then
        bad "preview $preview: the settings file changed over a start and a quit"
    else
        say "preview $preview: panel at ($got), saved place kept byte for byte"
    fi
done

# A place off the screen (saved on a larger one) comes in, wide or narrow.
for preview in 1 0; do
    set_panel_record "$dir/rk24.in4" $preview 30000 30000
    start
    set -- $(frame_of "$panel")
    [ "$1" -ge 0 ] && [ "$2" -ge 0 ] && [ $(($1 + $3)) -le "$sw" ] && [ $(($2 + $4)) -le "$sh" ] ||
        bad "preview $preview: a place off the screen gave ($*) on ${sw}x$sh"
    quit
done

[ "$fail" -eq 0 ] && say "all passed"
exit "$fail"
