#!/bin/sh
# SPDX-License-Identifier: MIT
# The program against servers that come and go and targets that are not files, with a PulseAudio
# and a speech-dispatcher of its own (never the machine's shared ones):
#   1. an announcement, the speech server killed, 調整 (Alt+J): the program lives; the server
#      back: 送り is spoken again; killed once more, then a quit: the settings are written;
#   2. stepping with the sound server killed and started again, between sounds and in the
#      middle of one: the control panel says so while it is away, and the next step after it is
#      back is heard (a stream from the program on the new server's null sink); RK24_RESTART_SOUND=0
#      leaves this part out;
#   3. hy3tool and the settings save against a device node and a FIFO in a temporary folder:
#      written into, never replaced by a regular file.
#   scripts/restart-check.sh   (RK24_BUILD: the build to test, default build/; RK24_KEEP=1
#                               keeps the work folder; RK24_DISPLAY: the X display, default 171)
# Needs root for the device nodes (mknod); without it part 3 tests the FIFOs only.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
build=${RK24_BUILD:-$root/build}
[ -x "$build/rk24" ] || ./scripts/build.sh
cmake --build "$build" --target rk24 hy3tool rk24-firstrun >/dev/null 2>&1 || true

. ./scripts/lib/session.sh
work=$(mktemp -d /tmp/rk24-restart.XXXXXX)
[ -n "${RK24_KEEP:-}" ] || session_at_exit 'rm -rf "$work"'
session_x "${RK24_DISPLAY:-171}" "$work/xvfb.log"
session_wm "$work/openbox.log"
export QT_QPA_PLATFORM=xcb

# Servers of our own, each in its own runtime folder and socket.
export XDG_RUNTIME_DIR="$work/run"
mkdir -p -m700 "$XDG_RUNTIME_DIR"
export PULSE_SERVER="unix:$work/pulse.sock"
export SPEECHD_ADDRESS="unix_socket:$work/speechd.sock"
cat >"$work/pulse.pa" <<PA
load-module module-native-protocol-unix socket=$work/pulse.sock auth-anonymous=1
load-module module-null-sink sink_name=null
set-default-sink null
PA
pulse=""
speech=""
pulse_start() {
    HOME="$work" pulseaudio -n -F "$work/pulse.pa" --exit-idle-time=-1 --daemonize=no \
        --use-pid-file=no --log-target=file:"$work/pulse.log" >/dev/null 2>&1 &
    pulse=$!
    session_track $pulse
    session_wait $pulse pactl info || session_fail "no sound server of our own"
}
speech_start() {
    HOME="$work" speech-dispatcher -s -l 1 -c unix_socket -S "$work/speechd.sock" -t 0 \
        -P "$work/speechd.pid" >>"$work/speechd.log" 2>&1 &
    speech=$!
    session_track $speech
    session_wait $speech test -S "$work/speechd.sock" || session_fail "no speech server of our own"
}
kill_server() { # pid: ended hard, as a crash would
    kill -9 "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
    session_forget "$1"
}
# A stream on our sound server from a client whose binary matches $1, within $2 tenths of a second.
stream_from() {
    n=0
    while [ $n -lt "$2" ]; do
        pactl list sink-inputs 2>/dev/null | grep -Eq "application\.(name|process\.binary) = \"$1" && return 0
        n=$((n + 1)); sleep 0.1
    done
    return 1
}
panel_key() { # keys to the control panel
    xdotool windowactivate --sync "$panel" >/dev/null 2>&1 || true
    xdotool key --window "$panel" "$@" >/dev/null 2>&1 || true
}
alive() { kill -0 "$app" 2>/dev/null; }
fail=0
bad() { echo "restart-check: FAIL $*"; fail=1; }
ok() { echo "restart-check: $*"; }

pulse_start
speech_start

# The program with the sample data, its settings beside it, on route 1.
mkdir -p "$work/app"
session_copy_program "$build/rk24" "$work/app/rk24"
"$build/rk24-firstrun" "$work/app/rk24.in4" "$root/data" >/dev/null
start_app() {
    "$work/app/rk24" >>"$work/app.log" 2>&1 &
    app=$!
    session_track $app
    panel=$(window_of "集中操作盤") || { echo "restart-check: no control panel"; exit 1; }
    sleep 1
    panel_key 1 Return # route 1, then the lamp test
    sleep 4
}
# Asks the control panel to quit and answers Yes; the status in $rc, -1 when it had to be killed.
quit_app() {
    wmctrl -c "集中操作盤"
    window_of "ルミカドの終了確認" >/dev/null && xdotool key Return
    ( sleep 15; kill -9 "$app" 2>/dev/null ) &
    dog=$!
    session_track $dog
    wait "$app" && rc=0 || rc=$?
    session_forget "$app"
    kill "$dog" 2>/dev/null || true
    session_forget "$dog"
}
start_app

# 1. Speech.
panel_key alt+a
if stream_from speech-dispatcher 80; then ok "送り spoken"; else bad "送り not spoken at all"; fi
sleep 1
kill_server $speech
sleep 0.5
panel_key alt+j
sleep 2
if alive; then ok "speech server killed, 調整: still running"; else bad "died after 調整 with the speech server gone"; fi
import -window root -display "$DISPLAY" "$work/speech-lost.png" 2>/dev/null || true
speech_start
spoken=""
n=0
while [ $n -lt 15 ] && alive; do
    sleep 1
    panel_key alt+a
    if stream_from speech-dispatcher 15; then spoken=1; break; fi
    n=$((n + 1))
done
if [ -n "$spoken" ]; then ok "speech server back: 送り spoken again"; else bad "speech server back, 送り silent"; fi

# 2. Sound: each step plays the step sound.
if [ "${RK24_RESTART_SOUND:-1}" != 0 ]; then
alive || { session_forget "$app"; start_app; }
step_heard() { # a step (→ and ← in turn) heard within a second, up to $1 tries
    t=0
    while [ $t -lt "$1" ] && alive; do
        if [ $((t % 2)) -eq 0 ]; then panel_key Right; else panel_key Left; fi
        stream_from rk24 10 && return 0
        t=$((t + 1))
    done
    return 1
}
notice_is() { # the control panel's title says the sound server is away ($1 = 1) or not, within 5 s
    n=0
    while [ $n -lt 50 ]; do
        title=$(xdotool getwindowname "$panel" 2>/dev/null || true)
        case $title in *音出力不可*) shown=1 ;; *) shown=0 ;; esac
        [ "$shown" = "$1" ] && return 0
        n=$((n + 1)); sleep 0.1
    done
    return 1
}
back_and_heard() { # $1: how the server went
    pulse_start
    if step_heard 1; then
        ok "sound server back ($1): the first step heard"
    elif step_heard 10; then
        bad "sound server back ($1): the first step silent, a later one heard"
    else
        bad "sound server back ($1): steps stay silent"
    fi
    if notice_is 0; then ok "sound server back ($1): the notice has gone"; else bad "sound server back ($1): the notice stays ($title)"; fi
}
if step_heard 5; then ok "step heard"; else bad "step not heard at all"; fi
# Killed between sounds, then a step while it is away.
sleep 3
kill_server $pulse
sleep 1
panel_key Right
sleep 1
alive && ok "sound server gone, a step: still running" || bad "died stepping with the sound server gone"
if notice_is 1; then ok "sound server gone: the control panel says so ($title)"; else bad "sound server gone: no notice ($title)"; fi
import -window root -display "$DISPLAY" "$work/sound-lost.png" 2>/dev/null || true
back_and_heard "killed between sounds"
# Killed while a sound plays (the step sound lasts 0.6 s).
sleep 2
panel_key Left
sleep 0.1
kill_server $pulse
sleep 1
alive && ok "sound server killed in the middle of a sound: still running" || bad "died when the sound server went in the middle of a sound"
notice_is 1 || bad "sound server killed in the middle of a sound: no notice ($title)"
back_and_heard "killed in the middle of a sound"
else
    echo "restart-check: sound server restart not checked (RK24_RESTART_SOUND=0)"
fi

# The quit with the speech server gone again: the settings are written.
kill_server $speech
panel_key alt+j
sleep 1
rm -f "$work/app/rk24.in4"
if alive; then
    quit_app
    if [ "$rc" -eq 0 ] && [ -s "$work/app/rk24.in4" ]; then
        ok "quit with the speech server gone: ended, settings written"
    else
        bad "quit with the speech server gone: status $rc, settings $(ls -l "$work/app/rk24.in4" 2>&1)"
    fi
else
    bad "gone before the quit"
fi

# 3. Targets that are not files, in a folder of our own (never the real /dev files).
nodes="$work/nodes"
mkdir -p "$nodes"
kind() { stat -c %F "$1" 2>/dev/null || echo missing; }
keeps() { # $1 path, $2 its kind before
    [ "$(kind "$1")" = "$2" ] || { bad "$3: $1 became a $(kind "$1")"; return 1; }
}
devices=""
if mknod "$nodes/null" c 1 3 2>/dev/null && mknod "$nodes/full" c 1 7 2>/dev/null; then
    devices=1
else
    echo "restart-check: no device nodes without root: FIFOs only"
fi
hy3="$build/hy3tool"
csv="$work/1.csv"
"$hy3" export "$root/data/routes/1.hy3" "$csv"
chr="character special file"
if [ -n "$devices" ]; then
    ln -s "$nodes/null" "$nodes/to-null"
    for target in null to-null; do
        "$hy3" export "$root/data/routes/1.hy3" "$nodes/$target" && r=0 || r=$?
        [ $r -eq 0 ] || bad "hy3tool export into a device node ($target): status $r"
        keeps "$nodes/null" "$chr" "hy3tool export" && ok "hy3tool export into a device node ($target): written, kept"
    done
    [ "$(kind "$nodes/to-null")" = "symbolic link" ] || bad "hy3tool export: the link to the device went"
    "$hy3" import "$csv" "$nodes/full" 2>"$work/full.err" && r=0 || r=$?
    [ $r -eq 1 ] || bad "hy3tool import into a full device: status $r, not 1"
    keeps "$nodes/full" "$chr" "hy3tool import" && [ $r -eq 1 ] &&
        ok "hy3tool import into a full device: status 1 ($(tail -n 1 "$work/full.err")), kept"
fi
mkfifo "$nodes/fifo"
cat "$nodes/fifo" >"$work/from-fifo" &
reader=$!
session_track $reader
"$hy3" export "$root/data/routes/1.hy3" "$nodes/fifo" && r=0 || r=$?
( sleep 5; kill "$reader" 2>/dev/null ) &
wait $reader 2>/dev/null || true
session_forget $reader
if [ $r -eq 0 ] && cmp -s "$work/from-fifo" "$csv" && keeps "$nodes/fifo" fifo "hy3tool export"; then
    ok "hy3tool export into a FIFO: the reader got the table, FIFO kept"
else
    bad "hy3tool export into a FIFO: status $r, reader got $(wc -c <"$work/from-fifo") bytes"
fi
timeout 5 "$hy3" export "$root/data/routes/1.hy3" "$nodes/fifo" 2>/dev/null && r=0 || r=$?
[ $r -eq 1 ] && keeps "$nodes/fifo" fifo "hy3tool export without reader" &&
    ok "hy3tool export into a FIFO nobody reads: status 1 at once, FIFO kept" ||
    bad "hy3tool export into a FIFO nobody reads: status $r"

# The settings save at quit into a device node and a FIFO named as the settings file.
save_into() { # $1 the kind of node set up as rk24.in4 already
    quit_app
    [ "$rc" -eq 0 ] || bad "settings save into a $1: status $rc"
}
rm -f "$work/app/rk24.in4"
if [ -n "$devices" ]; then
    mknod "$work/app/rk24.in4" c 1 3
    start_app
    save_into "device node"
    keeps "$work/app/rk24.in4" "$chr" "settings save" && [ "$rc" -eq 0 ] &&
        ok "settings save into a device node: ended, node kept"
    rm -f "$work/app/rk24.in4"
fi
mkfifo "$work/app/rk24.in4"
start_app
cat "$work/app/rk24.in4" >"$work/saved.in4" &
reader=$!
session_track $reader
save_into FIFO
( sleep 5; kill "$reader" 2>/dev/null ) &
wait $reader 2>/dev/null || true
session_forget $reader
bytes=$(wc -c <"$work/saved.in4")
if keeps "$work/app/rk24.in4" fifo "settings save" && [ "$rc" -eq 0 ] && [ "$bytes" -ge 382 ]; then
    ok "settings save into a FIFO: the reader got $bytes bytes, FIFO kept"
else
    bad "settings save into a FIFO: status $rc, reader got $bytes bytes"
fi
exit $fail
