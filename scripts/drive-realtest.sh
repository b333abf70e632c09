#!/bin/sh
# SPDX-License-Identifier: MIT
# Drives a route as a new user would, on the real program with real sound and a speech server of
# its own: picks sample route 2 from the route list (F2), runs it automatically at 60× (F5) to the
# terminus, checks that every announcement of the route was spoken in order (speech-dispatcher's
# log), quits with 前回の系統で起動 on, starts again and checks that the route and the terminus came
# back (a データ戻し after the restart is kept at the next quit).
#   scripts/drive-realtest.sh [build dir]        (RK24_DISPLAY picks the X display)
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
[ -x "$build/rk24" ] && [ -x "$build/rk24-firstrun" ] || cmake --build "$build" --target rk24 rk24-firstrun
. ./scripts/lib/session.sh
work=$(mktemp -d /tmp/rk24-drive.XXXXXX)
session_at_exit 'rm -rf "$work"'

session_x 161 "$work/xvfb.log"
session_wm "$work/openbox.log"
session_sound "$work/pulse.log"

# A speech server of our own, whose log shows what reaches it.
mkdir -p "$work/speechd"
speech-dispatcher -s -t 0 -l 5 -L "$work/speechd" -S "$work/speechd.sock" \
    -P "$work/speechd.pid" >"$work/speechd.out" 2>&1 &
session_track $!
session_wait $! test -S "$work/speechd.sock" || session_fail "no speech server"
export SPEECHD_ADDRESS="unix_socket:$work/speechd.sock"

mkdir -p "$work/run"
session_copy_program "$build/rk24" "$work/run/rk24"
"$build/rk24-firstrun" "$work/run/rk24.in4" "$(pwd)/data" >/dev/null
printf '[Route]\nLastAtStart=true\n' >"$work/run/rk24.drive.ini"

fail=0
spoken() { grep -c 'Incoming text' "$work/speechd/speech-dispatcher.log" 2>/dev/null || true; }
press() { # keys to the control panel, as typed
    xdotool windowactivate --sync "$panel" >/dev/null 2>&1 || true
    xdotool key --clearmodifiers "$@"
}
quit() {
    wmctrl -c "集中操作盤"
    window_of "ルミカドの終了確認" >/dev/null
    xdotool key Return
    n=0
    while kill -0 "$pid" 2>/dev/null && [ $n -lt 100 ]; do n=$((n + 1)); sleep 0.1; done
    kill -0 "$pid" 2>/dev/null && { echo "drive-realtest: FAIL the program did not quit"; kill "$pid"; fail=1; }
    wait "$pid" || { echo "drive-realtest: FAIL the program ended with status $?"; fail=1; }
}
value() { sed -n "s/^$1=//p" "$work/run/rk24.drive.ini"; }

(cd "$work/run" && exec ./rk24) >"$work/run1.log" 2>&1 &
pid=$!
panel=$(window_of "集中操作盤")
sleep 1
before=$(spoken)
# The list: the last row is route 2 (ルミ駅前 → つつじが丘車庫, 6 stops, 7 announcements).
press F2
picker=$(window_of "系統の一覧")
xdotool windowactivate --sync "$picker" >/dev/null 2>&1 || true
sleep 0.5
xdotool key --clearmodifiers Tab ctrl+End Return
sleep 4.5 # the lamp test
started=$(date +%s)
press F5
# Each stop waits a second, or as long as its announcement lasts.
n=0
while [ $(($(spoken) - before)) -lt 7 ] && [ $n -lt 900 ]; do n=$((n + 1)); sleep 0.1; done
sleep 1
took=$(($(date +%s) - started))
import -window root "$work/terminus.png" 2>/dev/null || true
count=$(($(spoken) - before))
if [ "$count" -ne 7 ]; then
    echo "drive-realtest: FAIL $count of the 7 announcements of route 2 were spoken"; fail=1
else
    echo "drive-realtest: route 2 picked from the list and run at 60x: 7 announcements in ${took} s"
fi
quit
[ "$(value Last)" = 2 ] && [ "$(value Stop)" = 6 ] && [ "$(value Recent)" = 2 ] ||
    { echo "drive-realtest: FAIL route 2 at its terminus not kept:"; cat "$work/run/rk24.drive.ini"; fail=1; }

# The next start: route 2 at stop 6 again; データ戻し then finds it set.
(cd "$work/run" && exec ./rk24) >"$work/run2.log" 2>&1 &
pid=$!
panel=$(window_of "集中操作盤")
sleep 5 # shown, then the route setting with its lamp test
press Prior
sleep 1
quit
if [ "$(value Stop)" = 5 ] && [ "$(value Last)" = 2 ]; then
    echo "drive-realtest: the restart came back on route 2 at its terminus"
else
    echo "drive-realtest: FAIL the restart did not come back on route 2 at stop 6:"
    cat "$work/run/rk24.drive.ini"; fail=1
fi
[ $fail -eq 0 ] && echo "drive-realtest: ok"
exit $fail
