#!/bin/sh
# SPDX-License-Identifier: MIT
# The real program and tools on a full disk: a 64 KiB tmpfs, filled to its last block, holds the
# executable (bind-mounted, so its settings file lives there) and old copies of every output.
# The quit's save and every writer must fail cleanly: old files byte for byte, no temporary
# files, a non-zero exit with the system's reason from the tools. Needs root (mount); builds
# nothing (run after scripts/test.sh). Under an X server of its own with openbox; RK24_DISPLAY
# picks the X display (default: one of 200-599 by the process id).
set -eu
cd "$(dirname "$0")/.."
if [ "$(id -u)" != 0 ]; then
    echo "full-disk-check: skipped (needs root to mount a tmpfs)"
    exit 0
fi
build=$(pwd)/build
for tool in rk24 hy3tool rk24-firstrun rk24sounds; do
    [ -x "$build/$tool" ] || { echo "full-disk-check: $build/$tool missing; build first" >&2; exit 1; }
done

. ./scripts/lib/session.sh
work=$(mktemp -d)
disk="$work/disk"
mkdir "$disk"
session_at_exit 'umount "$disk/rk24" 2>/dev/null || true
umount "$disk" 2>/dev/null || true
rm -rf "$work"'

fail() {
    echo "full-disk-check: FAIL: $*" >&2
    exit 1
}

mount -t tmpfs -o size=64k tmpfs "$disk"
: >"$disk/rk24"
mount --bind "$build/rk24" "$disk/rk24"

# Inputs live outside the full disk.
printf '駅前,1,0\n本町,2,150\n' >"$work/r.csv"
"$build/hy3tool" import "$work/r.csv" "$work/r.hy3"
printf '次は、本町です。,1,1\n' >"$work/t.txt"
mkdir "$work/feed"
printf 'stop_id,stop_name,zone_id\nA,甲,Z1\nB,乙,Z2\nC,丙,Z3\n' >"$work/feed/stops.txt"
printf 'route_id,route_short_name\nR1,1\n' >"$work/feed/routes.txt"
printf 'route_id,trip_id\nR1,T1\n' >"$work/feed/trips.txt"
printf 'trip_id,stop_id,stop_sequence\nT1,A,1\nT1,B,2\nT1,C,3\n' >"$work/feed/stop_times.txt"
printf 'fare_id,price,currency_type\nF1,210,JPY\n' >"$work/feed/fare_attributes.txt"
printf 'fare_id,route_id,origin_id,destination_id\nF1,R1,,\n' >"$work/feed/fare_rules.txt"

# A settings file of the last run, then old copies of what the tools write.
QT_QPA_PLATFORM=offscreen "$build/rk24-firstrun" "$disk/rk24.in4" "$(pwd)/data" 2>/dev/null
for name in 1.hy3 1.csv 1tp.csv keito.wav; do
    printf 'old %s' "$name" >"$disk/$name"
done
mkdir "$work/old"
cp -a "$disk"/*.in4 "$disk"/1.* "$disk"/1tp.csv "$disk"/keito.wav "$work/old/"
dd if=/dev/zero of="$disk/filler" bs=4096 2>/dev/null || true
dd if=/dev/zero of="$disk/filler2" bs=1 2>/dev/null || true
reason="No space left on device"

expect_failure() {
    label=$1
    shift
    if "$@" 2>"$work/err" >/dev/null; then
        fail "$label exited 0 on a full disk"
    fi
    grep -q "$reason" "$work/err" || fail "$label did not give the reason: $(cat "$work/err")"
    grep -q "$disk/" "$work/err" || fail "$label did not name the file: $(cat "$work/err")"
    echo "full-disk-check: $label: $(head -n 1 "$work/err")"
}
expect_failure "hy3tool import" "$build/hy3tool" import "$work/r.csv" "$disk/1.hy3"
expect_failure "hy3tool export" "$build/hy3tool" export "$work/r.hy3" "$disk/1.csv"
expect_failure "hy3tool tape" "$build/hy3tool" tape "$work/t.txt" "$disk/1tp.csv"
expect_failure "hy3tool gtfs" "$build/hy3tool" gtfs "$work/feed" --out "$disk" --route R1 --force
expect_failure "rk24sounds" "$build/rk24sounds" "$disk"
expect_failure "rk24-firstrun" env QT_QPA_PLATFORM=offscreen "$build/rk24-firstrun" \
    "$disk/new.in4" "$(pwd)/data"

# The program: start, quit through the window manager, answer the question, then the message.
session_x $(($$ % 400 + 200))
session_wm
sleep 1
QT_QPA_PLATFORM=xcb "$disk/rk24" >"$work/prog.log" 2>&1 &
prog=$!
session_track $prog
found=""
for _ in $(seq 1 100); do
    if wmctrl -l 2>/dev/null | grep -q "集中操作盤"; then found=1; break; fi
    sleep 0.1
done
[ -n "$found" ] || fail "the control panel did not appear"
sleep 1
wmctrl -c "集中操作盤"
sleep 1
# はい: the default button; where focus did not follow, a click on it.
xdotool key Return
sleep 1
question=$(wmctrl -l | awk '/ルミカドの終了確認/{print $1}')
if [ -n "$question" ]; then
    eval "$(xdotool getwindowgeometry --shell "$question")"
    xdotool mousemove $((X + 57)) $((Y + 41)) click 1
fi
ended=""
for _ in $(seq 1 50); do
    kill -0 "$prog" 2>/dev/null || { ended=1; break; }
    # The save's message, then OK.
    if wmctrl -l 2>/dev/null | grep -q "ルミカドVer4"; then
        echo "full-disk-check: rk24: the save's message is shown"
        xdotool key Return
    fi
    sleep 0.2
done
[ -n "$ended" ] || fail "the program did not end after the quit"
session_forget "$prog"

rm -f "$disk/filler" "$disk/filler2"
for old in "$work/old"/*; do
    cmp -s "$old" "$disk/$(basename "$old")" || fail "$(basename "$old") was changed"
done
extra=$(ls -A "$disk" | grep -v -x -e rk24 -e rk24.in4 -e 1.hy3 -e 1.csv -e 1tp.csv -e keito.wav || true)
[ -z "$extra" ] || fail "left behind: $extra"
echo "full-disk-check: every old file is whole, nothing left behind"
