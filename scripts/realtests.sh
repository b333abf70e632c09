#!/bin/sh
# SPDX-License-Identifier: MIT
# Checks of the built program against the real back ends, as CI runs them: its own X server
# (Xvfb + openbox), a PulseAudio null sink and the real Qt Multimedia / TextToSpeech paths.
#   1. quit with a speech server that accepts and never answers: ends within the bound and
#      writes the settings file;
#   2. a stepping soak with real sounds through the control panel: never stalls, resident
#      memory flat after warm-up.
#   scripts/realtests.sh [soak-steps]     (default 3000; scripts/soak.sh runs 20,000)
# Needs a build in build/ (scripts/build.sh). RK24_DISPLAY picks the X display (default 97).
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
build=${RK24_BUILD:-$root/build}
steps=${1:-3000}

./scripts/install-deps.sh
[ -x "$build/rk24" ] || ./scripts/build.sh
cmake --build "$build" --target rk24 rk24soak test_sound test_controls

. ./scripts/lib/session.sh
work=$(mktemp -d /tmp/rk24-real.XXXXXX)
session_at_exit 'rm -rf "$work"'

# X server and window manager of our own; a sound server with a null sink.
session_x 97 "$work/xvfb.log"
session_wm "$work/openbox.log"
session_sound "$work/pulse.log"

fail=0

# 0. The kept-clip sound path against the real server (the suite skips it where none answers).
if ! clip=$(QT_QPA_PLATFORM=offscreen "$build/test_sound" --gtest_filter='QtMediaDeviceClip.*' 2>&1) ||
    printf '%s\n' "$clip" | grep -q 'SKIPPED'; then
    printf '%s\n' "$clip" | tail -20
    echo "realtests: FAIL the clip path against the sound server"; fail=1
fi

# 1. Quit with a mute speech server.
# Scroll frames sent straight to the X server: the pixels Qt would paint, in their place.
if ! direct=$(QT_QPA_PLATFORM=xcb "$build/test_controls" --gtest_filter='DirectScroll.*' 2>&1) ||
    printf '%s\n' "$direct" | grep -q 'SKIPPED'; then
    printf '%s\n' "$direct" | tail -20
    echo "realtests: FAIL the scroll frames sent to the X server"; fail=1
fi

quitdir="$work/quit"
mkdir -p "$quitdir"
session_copy_program "$build/rk24" "$quitdir/rk24"
session_mute_speech "$quitdir/speechd.sock"
SPEECHD_ADDRESS="unix_socket:$quitdir/speechd.sock" "$quitdir/rk24" >"$work/quit.log" 2>&1 &
app=$!
session_track $app
window_of "集中操作盤" >/dev/null || { echo "realtests: no control panel"; exit 1; }
sleep 1
wmctrl -c "集中操作盤"
window_of "ルミカドの終了確認" >/dev/null || { echo "realtests: no quit question"; exit 1; }
xdotool key Return
t0=$(date +%s%N)
# The program must end by itself; the watchdog only keeps a hung one from holding CI.
( sleep 15; kill -9 "$app" 2>/dev/null ) &
dog=$!
session_track $dog
wait "$app" && rc=0 || rc=$?
t1=$(date +%s%N)
session_forget "$app"
kill "$dog" 2>/dev/null || true
session_forget "$dog"
ms=$(( (t1 - t0) / 1000000 ))
if [ "$rc" -eq 137 ]; then
    echo "realtests: FAIL quit with a mute speech server: still running after ${ms} ms"; fail=1
elif [ ! -s "$quitdir/rk24.in4" ]; then
    echo "realtests: FAIL quit with a mute speech server wrote no settings file"; fail=1
elif [ "$rc" -ne 0 ]; then
    echo "realtests: FAIL quit with a mute speech server ended with status $rc"; fail=1
elif [ "$ms" -gt 4000 ]; then
    echo "realtests: FAIL quit with a mute speech server took ${ms} ms"; fail=1
else
    echo "realtests: quit with a mute speech server: ended ${ms} ms after the answer, settings written"
fi

# 2. Stepping with real sounds through the control panel, on the X server above.
if QT_QPA_PLATFORM=xcb RK24_SOAK_REAL=1 RK24_SOAK_STEPS=$steps \
    "$build/rk24soak" --gtest_filter='Soak.RealSounds*' >"$work/soak.log" 2>&1; then
    grep '^soak' "$work/soak.log" | sed 's/^/realtests: /'
else
    cat "$work/soak.log"
    echo "realtests: FAIL stepping soak with real sounds"; fail=1
fi

exit $fail
