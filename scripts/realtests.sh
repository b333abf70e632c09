#!/bin/sh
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
display=${RK24_DISPLAY:-97}

./scripts/install-deps.sh
[ -x "$build/rk24" ] || ./scripts/build.sh
cmake --build "$build" --target rk24 rk24soak

work=$(mktemp -d /tmp/rk24-real.XXXXXX)
pids=""
started_pulse=""
cleanup() {
    for p in $pids; do kill "$p" 2>/dev/null || true; done
    [ -n "$started_pulse" ] && pulseaudio --kill 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

# X server and window manager of our own.
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids="$pids $!"
export DISPLAY=":$display"
i=0
until xdpyinfo >/dev/null 2>&1; do
    i=$((i + 1)); [ $i -lt 100 ] || { echo "realtests: no X server"; exit 1; }; sleep 0.1
done
openbox >"$work/openbox.log" 2>&1 &
pids="$pids $!"

# A sound server with a null sink; started when none answers, shared when one does.
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/xdg-$(id -u)}
mkdir -p -m700 "$XDG_RUNTIME_DIR"
if ! pactl info >/dev/null 2>&1; then
    pulseaudio --start --exit-idle-time=-1 2>"$work/pulse.log" || true
    started_pulse=1
fi
pactl list short sinks | grep -q . || pactl load-module module-null-sink sink_name=null >/dev/null

window_of() { # window id of the first window named exactly $1, within 20 s
    n=0
    while [ $n -lt 200 ]; do
        id=$(xdotool search --name "^$1\$" 2>/dev/null | head -n 1 || true)
        [ -n "$id" ] && { echo "$id"; return 0; }
        n=$((n + 1)); sleep 0.1
    done
    return 1
}

fail=0

# 1. Quit with a mute speech server.
quitdir="$work/quit"
mkdir -p "$quitdir"
cp "$build/rk24" "$quitdir/rk24"
python3 tests/real/mute-speechd.py "$quitdir/speechd.sock" &
pids="$pids $!"
n=0; until [ -S "$quitdir/speechd.sock" ]; do n=$((n + 1)); [ $n -lt 50 ] || break; sleep 0.1; done
SPEECHD_ADDRESS="unix_socket:$quitdir/speechd.sock" "$quitdir/rk24" >"$work/quit.log" 2>&1 &
app=$!
pids="$pids $app"
window_of "集中操作盤" >/dev/null || { echo "realtests: no control panel"; exit 1; }
sleep 1
wmctrl -c "集中操作盤"
window_of "ルミカドの終了確認" >/dev/null || { echo "realtests: no quit question"; exit 1; }
xdotool key Return
t0=$(date +%s%N)
# The program must end by itself; the watchdog only keeps a hung one from holding CI.
( sleep 15; kill -9 "$app" 2>/dev/null ) &
dog=$!
wait "$app" && rc=0 || rc=$?
t1=$(date +%s%N)
kill "$dog" 2>/dev/null || true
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
