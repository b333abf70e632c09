#!/bin/sh
# SPDX-License-Identifier: MIT
# What reaches a real speech-dispatcher with espeak-ng when a new user steps the sample route's
# announcements: a pass-through between the program and the server logs every text sent.
#   1. after リセット, 送り three times hands the server no kanji, never the reading notation,
#      and the reading written in the text (東港《ひがしこう》) is what is sent;
#   2. espeak-ng's Japanese phonemes of each text hold no "Chinese letter" / "Japanese letter";
#      the analyser is loaded at the first announcement, not at start-up; the voice choices of
#      an earlier run are applied, a voice that is gone left for the Japanese one;
#   3. with no speech server to reach the program runs on (a picture of the panel to NOTES_DIR).
#   scripts/speech-check.sh [NOTES_DIR]   (NOTES_DIR: keep the log and screenshots there)
# Needs a build in build/ (scripts/build.sh). RK24_DISPLAY picks the X display.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
build=${RK24_BUILD:-$root/build}
notes=${1:-}

./scripts/install-deps.sh
[ -x "$build/rk24" ] || ./scripts/build.sh
cmake --build "$build" --target rk24 rk24-firstrun >/dev/null

. ./scripts/lib/session.sh
work=$(mktemp -d /tmp/rk24-speech.XXXXXX)
session_at_exit 'rm -rf "$work"'
session_x 99 "$work/xvfb.log"
session_wm "$work/openbox.log"
session_sound "$work/pulse.log"

shot() { [ -z "$notes" ] || import -window root -display "$DISPLAY" "$notes/$1"; }

# A speech server of our own (its own runtime folder), on the shared sound server's null sink.
pulse=$(pactl info 2>/dev/null | sed -n 's/^Server String: //p')
mkdir -p -m700 "$work/xdg" "$work/logs"
XDG_RUNTIME_DIR="$work/xdg" PULSE_SERVER="$pulse" speech-dispatcher -s -t 0 -c unix_socket \
    -S "$work/spd.sock" -P "$work/spd.pid" -L "$work/logs" >"$work/spd.out" 2>&1 &
session_track $!
session_wait $! test -S "$work/spd.sock" || { echo "speech-check: no speech-dispatcher"; exit 1; }
python3 tests/real/ssip-proxy.py "$work/proxy.sock" "$work/spd.sock" "$work/ssip.log" &
session_track $!
session_wait $! test -S "$work/proxy.sock" || { echo "speech-check: no proxy"; exit 1; }

app="$work/app"
mkdir -p "$app"
session_copy_program "$build/rk24" "$app/rk24"
"$build/rk24-firstrun" "$app/rk24.in4" "$root/data" >/dev/null

printf '[Voice]\nEngine=speechd\nVoice="Gone voice"\nRate=-0.3\n' >"$app/rk24.voice.ini"

fail=0
SPEECHD_ADDRESS="unix_socket:$work/proxy.sock" "$app/rk24" >"$work/app.log" 2>&1 &
pid=$!
session_track $pid
ctl=$(window_of "集中操作盤") || { echo "speech-check: no control panel"; exit 1; }
sleep 1
if grep -q libmecab "/proc/$pid/maps"; then
    echo "speech-check: FAIL the analyser was loaded at start-up"; fail=1
fi
xdotool windowactivate --sync "$ctl" key Return # リセット with an empty route: route 0
sleep 4.5
for i in 1 2 3; do
    xdotool windowactivate --sync "$ctl" key alt+a # 送り
    n=0
    until [ "$(python3 tests/real/ssip-spoken.py "$work/ssip.log" | wc -l)" -ge "$i" ] ||
        [ $n -ge 100 ]; do
        n=$((n + 1)); sleep 0.1
    done
    sleep 0.5
done
shot speech-check-route.png
if grep -q libmecab "/proc/$pid/maps"; then
    echo "speech-check: the analyser was loaded at the first announcement"
else
    echo "speech-check: FAIL the analyser is not loaded after three announcements"; fail=1
fi
if grep -aq "SET SELF RATE -30" "$work/ssip.log" && ! grep -aq "Gone voice" "$work/ssip.log" &&
    grep -aq "SET SELF LANGUAGE ja" "$work/ssip.log"; then
    echo "speech-check: the earlier run's rate came back, the gone voice left for a Japanese one"
else
    echo "speech-check: FAIL the kept voice choices were not applied as they should"; fail=1
fi
python3 tests/real/ssip-spoken.py "$work/ssip.log" >"$work/spoken.txt"
[ -z "$notes" ] || cp "$work/ssip.log" "$work/spoken.txt" "$notes/"
count=$(wc -l <"$work/spoken.txt")
if [ "$count" -ne 3 ]; then
    echo "speech-check: FAIL 3 presses of 送り sent $count texts"; fail=1
fi
if python3 -c '
import sys, unicodedata
bad = [l for l in open(sys.argv[1], encoding="utf-8")
       if any("CJK UNIFIED" in unicodedata.name(c, "") or c in "々〆ヶ《》｜" for c in l)]
sys.stdout.write("".join(bad))
sys.exit(1 if bad else 0)' "$work/spoken.txt"; then
    echo "speech-check: 3 announcements sent, no kanji, no notation"
else
    echo "speech-check: FAIL kanji or notation reached the server"; fail=1
fi
if grep -q "ひがしこう" "$work/spoken.txt"; then
    echo "speech-check: the reading written in the text is what was sent"
else
    echo "speech-check: FAIL the reading 東港《ひがしこう》 was not sent"; fail=1
fi
letters=0
while IFS= read -r text; do
    if espeak-ng -v ja -q -x "$text" | grep -q "tS'aIni:z\|dZ'ap@ni:z"; then
        echo "speech-check: FAIL espeak-ng says a letter's name in: $text"; letters=1
    fi
done <"$work/spoken.txt"
[ $letters -eq 0 ] && echo "speech-check: espeak-ng reads every text without a letter's name"
fail=$((fail | letters))
# 音声の調節 keeps what is chosen: the rate one step down from the earlier run's.
xdotool windowactivate --sync "$ctl" key alt+j
dialog=$(window_of "音声の調節") || { echo "speech-check: no 音声の調節"; exit 1; }
sleep 1
xdotool windowactivate --sync "$dialog" key Tab Tab Left
sleep 0.5
shot speech-check-dialog.png
xdotool windowactivate --sync "$dialog" key Escape
sleep 1
if grep -q '^Rate=-0.4$' "$app/rk24.voice.ini" && grep -q '^Voice=' "$app/rk24.voice.ini" &&
    ! grep -q 'Gone voice' "$app/rk24.voice.ini"; then
    echo "speech-check: 音声の調節 wrote its choices beside the settings file"
else
    echo "speech-check: FAIL 音声の調節 did not keep its choices:"; cat "$app/rk24.voice.ini"; fail=1
fi
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
session_forget "$pid"

# No speech server at all: the engine cannot be reached.
rm -f "$app/rk24.voice.ini"
SPEECHD_ADDRESS="unix_socket:$work/none.sock" "$app/rk24" >"$work/none.log" 2>&1 &
pid=$!
session_track $pid
window_of "集中操作盤" >/dev/null || { echo "speech-check: no control panel"; exit 1; }
# The engine is given up within its connect bound; the caption is checked by the tests, the
# picture is for the eye.
sleep 3
shot speech-check-no-server.png
if ! kill -0 "$pid" 2>/dev/null; then
    echo "speech-check: FAIL the program ended without a speech server"; fail=1
fi
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
session_forget "$pid"
exit $fail
