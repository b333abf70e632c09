#!/bin/sh
# SPDX-License-Identifier: MIT
# The program as a screen reader meets it: on an X server of our own with a D-Bus session and
# its AT-SPI bus, presses リセット and データ送り through their accessible actions and dumps
# the display window's and the control panel's accessibility trees (scripts/lib/atspi-dump.py).
# Fails when the fare cells carry no fares in their names or the step sends no change event.
#   scripts/accessibility-check.sh [OUT_DIR]     (the trees stay in OUT_DIR/rk24 and
#                                                OUT_DIR/rklcd when given)
# RK24_DISPLAY picks the X display (default 96).
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
build=${RK24_BUILD:-$root/build}

./scripts/install-deps.sh
[ -x "$build/rk24" ] || ./scripts/build.sh
cmake --build "$build" --target rk24 rk24-firstrun >/dev/null

. ./scripts/lib/session.sh
work=$(mktemp -d /tmp/rk24-a11y.XXXXXX)
session_at_exit 'rm -rf "$work"'
out=${1:-$work/out}
mkdir -p "$out"
export XDG_CONFIG_HOME="$work/config"

session_x 96 "$work/xvfb.log"
session_wm "$work/openbox.log"
session_sound "$work/pulse.log"

# The LED panel and the liquid-crystal monitor. Debian's own Python, which has the AT-SPI
# bindings; Qt answers on the bus whether or not a screen reader has said it listens.
session_copy_program "$build/rk24" "$work/rk24"
ln -s rk24 "$work/rklcd" # the name chooses the model
for model in rk24 rklcd; do
    "$build/rk24-firstrun" "$work/$model.in4" "$root/data" >/dev/null
    mkdir -p "$out/$model"
    printf '%s: ' "$model"
    QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
        dbus-run-session -- /usr/bin/python3 scripts/lib/atspi-dump.py "$work/$model" "$out/$model" \
        2>"$work/$model-bus.log"
done
