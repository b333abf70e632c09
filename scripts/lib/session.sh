# SPDX-License-Identifier: MIT
# The real back ends for the scripts that run the program from outside: an X server of our own
# (Xvfb), a window manager (openbox), a PulseAudio null sink and a speech server. Whatever a
# script starts here it stops again when the script ends, however it ends. Sourced from the
# repository's root, after `set -eu`:
#   . ./scripts/lib/session.sh
#   session_x [N [LOG]]         Xvfb on display $RK24_DISPLAY when set, else on N, else on a
#                               free one; exports DISPLAY, leaves the server's pid in
#                               $session_xvfb; its screens are $RK24_SCREENS when set (Xvfb's
#                               options, e.g. "+xinerama -screen 0 1024x600x24 -screen 1 ...")
#   session_wm [LOG]            openbox on that display, its pid in $session_wm_pid
#   session_sound [LOG]         a sound server with a null sink: shared when one answers
#   session_mute_speech SOCKET  a speech server that accepts and never answers
#   session_track PID           a process of the script's own, ended with the rest
#   session_forget PID          one that has ended already (its number may be reused)
#   session_at_exit COMMAND     run at the end, once the processes are gone
#   window_of NAME              the id of the first window named exactly NAME, within 20 s
#   frame_of ID                 the outer frame of a window as "x y w h"
#   session_copy_program EXE DEST
#                               copies the program to DEST (a file path) with the sound module
#                               it loads from beside itself, when there is one beside EXE

session_root=$(pwd)
session_pids=""
session_exit=""
session_started_pulse=""
session_xvfb=""
session_wm_pid=""

session_track() { session_pids="$1 $session_pids"; } # the newest ends first

session_forget() {
    session_kept=""
    for session_p in $session_pids; do
        [ "$session_p" = "$1" ] || session_kept="$session_kept $session_p"
    done
    session_pids=$session_kept
}

session_at_exit() {
    session_exit="$session_exit
$1"
}

session_stop() {
    for session_p in $session_pids; do kill "$session_p" 2>/dev/null || true; done
    session_pids=""
    if [ -n "$session_started_pulse" ]; then pulseaudio --kill 2>/dev/null || true; fi
    session_started_pulse=""
    eval "$session_exit" || true
    session_exit=""
}
trap session_stop EXIT
trap 'exit 1' INT TERM

session_fail() {
    echo "session: $*" >&2
    return 1
}

# Waits up to 10 s for the command to succeed while process $1 runs.
session_wait() {
    session_pid=$1
    shift
    session_n=0
    until "$@" >/dev/null 2>&1; do
        kill -0 "$session_pid" 2>/dev/null || return 1
        session_n=$((session_n + 1))
        [ $session_n -lt 100 ] || return 1
        sleep 0.1
    done
}

session_x() {
    session_display=${RK24_DISPLAY:-${1:-}}
    session_display=${session_display#:}
    if [ -n "$session_display" ]; then
        # shellcheck disable=SC2086 # the screens are several options
        Xvfb ":$session_display" ${RK24_SCREENS:--screen 0 1280x1024x24} -nolisten tcp >"${2:-/dev/null}" 2>&1 &
        session_xvfb=$!
        session_track "$session_xvfb"
        DISPLAY=":$session_display"
        export DISPLAY
        # Ours only while it runs: a display taken already makes it end at once.
        session_wait "$session_xvfb" xdpyinfo || session_fail "no X server on $DISPLAY"
        return
    fi
    session_ready=$(mktemp)
    # The server picks a free display and writes its number to fd 3 once it takes connections.
    # shellcheck disable=SC2086
    Xvfb -displayfd 3 ${RK24_SCREENS:--screen 0 1280x1024x24} -nolisten tcp 3>"$session_ready" \
        >"${2:-/dev/null}" 2>&1 &
    session_xvfb=$!
    session_track "$session_xvfb"
    if ! session_wait "$session_xvfb" test -s "$session_ready"; then
        rm -f "$session_ready"
        session_fail "no X server"
    fi
    DISPLAY=":$(cat "$session_ready")"
    export DISPLAY
    rm -f "$session_ready"
}

# Not waited for, as the scripts never did; those that want it up pause.
session_wm() {
    openbox >"${1:-/dev/null}" 2>&1 &
    session_wm_pid=$!
    session_track $!
}

session_sound() {
    export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/xdg-$(id -u)}
    mkdir -p -m700 "$XDG_RUNTIME_DIR"
    if ! pactl info >/dev/null 2>&1; then
        pulseaudio --start --exit-idle-time=-1 >"${1:-/dev/null}" 2>&1 || true
        session_started_pulse=1
    fi
    pactl list short sinks | grep -q null ||
        pactl load-module module-null-sink sink_name=null >/dev/null
}

session_mute_speech() {
    python3 "$session_root/tests/real/mute-speechd.py" "$1" &
    session_track $!
    session_wait $! test -S "$1" || session_fail "no speech server at $1"
}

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

session_copy_program() {
    cp "$1" "$2"
    for module in "$(dirname "$1")"/rk24-sound.*; do
        [ -f "$module" ] && cp "$module" "$(dirname "$2")/"
    done
    return 0
}
