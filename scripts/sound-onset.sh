#!/bin/sh
# SPDX-License-Identifier: MIT
# The first sound after start against the ones after it: the program starts with the kit's
# settings (step sound step.wav), リセット sets route 0 (its sound is the program's first), then
# データ送り / データ戻し are clicked a second apart. For each click: the press until its cells
# change on screen (perfprobe), and the press until its sound reaches a recorder of the sound
# server's default sink (scripts/lib/onset-recorder.py). The recorder's own delay is in every
# figure alike, so the first sounds against the later ones show what a player built on the
# click would cost.
#   scripts/sound-onset.sh [clicks]      (default 10)
# RK24_ONSET_DISPLAY=N runs Xvfb on :N (default: a free one).
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
clicks=${1:-10}
build=${RK24_BENCH_BUILD:-$root/build-bench}

. ./scripts/lib/bench.sh
bench_build "$build"
probe=$build/probes/perfprobe

. ./scripts/lib/session.sh
bench_session "${RK24_ONSET_DISPLAY:-${RK24_DISPLAY:-}}"
session_mute_speech "$tmp/speechd.sock"
export SPEECHD_ADDRESS="unix_socket:$tmp/speechd.sock"
export QT_QPA_PLATFORM=xcb

mkdir -p "$tmp/app"
session_copy_program "$build/rk24" "$tmp/app/rk24"
"$build/rk24-kitsettings" "$tmp/app/rk24.in4" "$root/data" 5 1500

python3 scripts/lib/onset-recorder.py @DEFAULT_MONITOR@ >"$tmp/onsets" &
recorder=$!
session_track $recorder
until grep -q ready "$tmp/onsets" 2>/dev/null; do sleep 0.1; done
# A fresh sound server holds back the first sound it is given after a recorder starts (for
# paplay as for anyone): one sound of its own first, so the program meets it settled.
paplay data/sounds/key.wav
sleep 1
python3 -c 'import time; print(time.clock_gettime(time.CLOCK_MONOTONIC) * 1000)' >"$tmp/settled"
"$tmp/app/rk24" >/dev/null 2>&1 &
app=$!
session_track $app
# The control panel moves to its saved place after it shows; リセット once it is there: route 0,
# its sound and the lamp test, the program's first sound. Then the steps.
sleep 1.5
view="ルミカド - 型番:rk24"
PERFPROBE_PRESS_TIME=1 "$probe" click 1 集中操作盤 70 156 70 156 "$view" 103 51 493 29 >"$tmp/clicks"
sleep 3.6
PERFPROBE_PRESS_TIME=1 "$probe" click "$clicks" 集中操作盤 205 58 159 58 "$view" \
    103 51 493 29 1000 >>"$tmp/clicks"
sleep 1
kill $recorder
wait $recorder 2>/dev/null || true
session_forget $recorder

python3 - "$tmp/clicks" "$tmp/onsets" "$tmp/settled" <<'PY'
import statistics, sys
clicks = [tuple(map(float, l.split())) for l in open(sys.argv[1]) if l.strip()]
settled = float(open(sys.argv[3]).read())
onsets = [float(l) for l in open(sys.argv[2]) if l.strip() not in ("", "ready")]
onsets = [o for o in onsets if o > settled]
rows = []
for ms, press in clicks:
    after = [o for o in onsets if o >= press]
    if not after or after[0] - press > 1000:
        sys.exit("sound-onset: no sound after the click at %.1f" % press)
    rows.append((ms, after[0] - press))
if any(o < clicks[0][1] for o in onsets):
    sys.exit("sound-onset: a sound before the first click")
steps = rows[2:]
print("| click | press until cells, ms | press until sound, ms | cells until sound, ms |")
print("|---|---|---|---|")
for name, (cells, sound) in (("リセット, the first sound after start", rows[0]),
                             ("the first step", rows[1])):
    print("| %s | %.2f | %.2f | %.2f |" % (name, cells, sound, sound - cells))
cells = statistics.median(r[0] for r in steps)
sound = statistics.median(r[1] for r in steps)
print("| the %d steps after it, median | %.2f | %.2f | %.2f |" % (len(steps), cells, sound,
                                                                sound - cells))
PY
