#!/bin/sh
# SPDX-License-Identifier: MIT
# The windows as a new user meets them, on a real X server (Xvfb + openbox):
#   1. the control panel's saved place survives a restart and a quit byte for byte, with the
#      ticket preview open and closed;
#   2. Ctrl + on the display stops where the display and the control panel both fit the screen
#      without covering each other (also with that scale saved, at the next start);
#   3. full screen: the control panel stays above the display and the stepping keys work with
#      the display focused.
#   scripts/windows-check.sh [SHOTS-FOLDER]    (screenshots kept there when given)
# Needs a build in build/. RK24_DISPLAY picks the X display (default 98), RK24_SCREENS the X
# server's screen (default "-screen 0 1280x1024x24"); QT_SCALE_FACTOR is passed on to the program.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
build=${RK24_BUILD:-$root/build}
shots=${1:-}
[ -x "$build/rk24" ] || ./scripts/build.sh
cmake --build "$build" --target rk24 rk24-firstrun >/dev/null

. ./scripts/lib/session.sh
work=$(mktemp -d /tmp/rk24-windows.XXXXXX)
session_at_exit 'rm -rf "$work"'
session_x "${RK24_DISPLAY:-98}" "$work/xvfb.log"
session_wm "$work/openbox.log"
sleep 1
sw=$(xdpyinfo | sed -n 's/ *dimensions: *\([0-9]*\)x\([0-9]*\) .*/\1/p')
sh=$(xdpyinfo | sed -n 's/ *dimensions: *\([0-9]*\)x\([0-9]*\) .*/\2/p')
nscreens=$(xdpyinfo -ext XINERAMA 2>/dev/null | grep -c '^  head #' || true)
[ "$nscreens" -ge 1 ] || nscreens=1

fail=0
say() { echo "windows-check: $*"; }
bad() { say "FAIL $*"; fail=1; }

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
session_copy_program "$build/rk24" "$dir/rk24"

# A new user's settings file (the sample routes), then what the program itself writes of it.
"$build/rk24-firstrun" "$dir/rk24.in4" "$root/data" >/dev/null
start
quit
[ -s "$dir/rk24.in4" ] || { say "no settings file written"; exit 1; }
say "first run saved: $(panel_record "$dir/rk24.in4")"

# 1. The saved place, with the preview open and closed: (300, 500) where it fits the screen, else
# (20, 20) (a place in the settings file is in 1/15 pixel).
left=300; top=7500
[ "$sh" -ge 1000 ] && [ "$sw" -ge 1280 ] && left=4500 && top=7500
[ "$sh" -lt 1000 ] && top=300
for preview in 1 0; do
    set_panel_record "$dir/rk24.in4" $preview $left $top
    cp "$dir/rk24.in4" "$work/before.in4"
    start
    got=$(frame_of "$panel")
    shot "restore-preview-$preview"
    quit
    after=$(panel_record "$dir/rk24.in4")
    set -- $got
    if [ "$3" -gt "$sw" ]; then
        say "preview $preview: the panel ($got) is wider than the ${sw}-pixel screen: its left edge on it"
    elif [ "$after" != "$preview $left $top" ]; then
        bad "preview $preview: the panel started at ($got) and the quit saved $after, not $left $top"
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
    if [ "$3" -le "$sw" ]; then
        [ "$1" -ge 0 ] && [ "$2" -ge 0 ] && [ $(($1 + $3)) -le "$sw" ] && [ $(($2 + $4)) -le "$sh" ] ||
            bad "preview $preview: a place off the screen gave ($*) on ${sw}x$sh"
    else
        [ "$1" -eq 0 ] && [ "$2" -ge 0 ] && [ $(($2 + $4)) -le "$sh" ] ||
            bad "preview $preview: a place off the screen gave ($*) on ${sw}x$sh"
    fi
    quit
done

# Stacking order, bottom first, of the program's managed windows.
stacking() { xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g'; }
above() { # is window $1 above window $2?
    order=$(stacking)
    a=0; b=0; i=0
    for w in $order; do
        i=$((i + 1))
        [ $((w)) -eq $(($1)) ] && a=$i
        [ $((w)) -eq $(($2)) ] && b=$i
    done
    [ "$a" -gt "$b" ] && [ "$b" -gt 0 ]
}
overlaps() { # "x y w h" "x y w h"
    set -- $1 $2
    [ "$1" -lt $(($5 + $7)) ] && [ "$5" -lt $(($1 + $3)) ] && [ "$2" -lt $(($6 + $8)) ] &&
        [ "$6" -lt $(($2 + $4)) ]
}
inside() { # "x y w h" fits the screen
    set -- $1
    [ "$1" -ge 0 ] && [ "$2" -ge 0 ] && [ $(($1 + $3)) -le "$sw" ] && [ $(($2 + $4)) -le "$sh" ]
}
display_window() { xdotool search --name "^ルミカド - 型番:rk24\$" | head -n 1; }

# 2. Ctrl + until it stops, on a display that is always on top, then a saved Scale=fit at the
# next start: the display and the control panel apart, both wholly on the screen, wherever the
# display at 1x leaves room for both (side by side or one above the other).
room() { # "x y w h" of the display at 1x and of the panel
    set -- $1 $2
    { [ $(($3 + $7)) -le "$sw" ] && [ "$4" -le "$sh" ] && [ "$8" -le "$sh" ]; } ||
        { [ $(($4 + $8)) -le "$sh" ] && [ "$3" -le "$sw" ] && [ "$7" -le "$sw" ]; }
}
apart_check() { # what
    shown=$(frame_of "$display")
    placed=$(frame_of "$panel")
    inside "$shown" || bad "$1: display ($shown) leaves the ${sw}x$sh screen"
    inside "$placed" || bad "$1: control panel ($placed) left the screen"
    if overlaps "$shown" "$placed"; then
        if [ "$roomy" = yes ]; then
            bad "$1: display ($shown) covers the control panel ($placed) with room for both"
        else
            above "$panel" "$display" || bad "$1: display ($shown) covers the control panel ($placed)"
            say "$1: display at ($shown); no room for both even at 1x, the control panel ($placed) above it"
        fi
    else
        say "$1: display at ($shown), the control panel ($placed) apart from it"
    fi
}
set_panel_record "$dir/rk24.in4" 0 $left $top
printf '[Display]\nScale=1\nAlwaysOnTop=true\n' >"$dir/rk24.display.ini"
start
display=$(display_window)
roomy=no
room "$(frame_of "$display")" "$(frame_of "$panel")" && roomy=yes
xdotool windowactivate --sync "$display"
for i in 1 2 3 4 5 6; do xdotool key ctrl+plus; sleep 0.4; done
sleep 0.5
shot zoom
apart_check "Ctrl + until it stops"
quit
printf '[Display]\nScale=fit\nAlwaysOnTop=true\n' >"$dir/rk24.display.ini"
start
display=$(display_window)
shot zoom-restart
apart_check "saved scale at start"

# 3. The options window over the always-on-top display.
xdotool windowactivate --sync "$panel"
xdotool key alt+s
options=$(window_of "オプション") || { bad "no options window"; options=""; }
if [ -n "$options" ]; then
    sleep 1
    shot options-over-on-top
    above "$options" "$display" || bad "the always-on-top display hides the options window"
    got=$(frame_of "$options")
    inside "$got" || bad "options window ($got) leaves the ${sw}x$sh screen"
    say "options window at ($got), above the display"
    xdotool windowactivate --sync "$options" 2>/dev/null || true
    xdotool key Return
    sleep 0.5
fi
quit

# 4. Full screen: the control panel above it, the stepping keys on the display.
printf '[Display]\nScale=1\nAlwaysOnTop=false\n' >"$dir/rk24.display.ini"
start
display=$(display_window)
xdotool windowactivate --sync "$panel"
xdotool key Return # リセット with an empty keypad: route 0
sleep 5            # its lamp test
shot route
xdotool windowactivate --sync "$display"
xdotool key F11
sleep 1.5
xdotool windowactivate --sync "$display"
sleep 0.5
import -window root "$work/fs-before.png"
xdotool key Next
sleep 1.5
import -window root "$work/fs-after.png"
shot full-screen
placed=$(frame_of "$panel")
shown=$(frame_of "$display")
if [ "$nscreens" -gt 1 ]; then
    overlaps "$shown" "$placed" && bad "full screen ($shown) on the control panel's screen ($placed)"
else
    above "$panel" "$display" || bad "the full-screen display covers the control panel"
fi
changed=$(compare -metric AE "$work/fs-before.png" "$work/fs-after.png" null: 2>&1 || true)
[ "${changed%% *}" -gt 0 ] 2>/dev/null || bad "Page Down on the full-screen display stepped nothing"
say "full screen at ($shown), control panel at ($placed), Page Down changed $changed pixels"
xdotool key Escape
sleep 0.5
quit

[ "$fail" -eq 0 ] && say "all passed"
exit "$fail"
