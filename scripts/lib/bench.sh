# SPDX-License-Identifier: MIT
# The Release build the benchmarks measure, and the reference programs beside it.
#   . ./scripts/lib/bench.sh; bench_build DIR     (from the repository's top folder)
bench_build() {
    if [ ! -f "$1/CMakeCache.txt" ]; then
        cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRK24_BENCH=ON >/dev/null
    fi
    cmake --build "$1" --target rk24 rk24-kitsettings >/dev/null
    cmake -S bench/probes -B "$1/probes" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$1/probes" >/dev/null
}

# The benchmarks' session: a temporary folder ($tmp, removed at exit) holding the settings so
# that none of the user's reach the runs, and one X server (on :$1, or a free one, with room
# for the display at 4 ×), window manager and sound server for every run, so that their start
# is in no figure. Needs scripts/lib/session.sh.
bench_session() {
    tmp=$(mktemp -d)
    session_at_exit 'rm -rf "$tmp"'
    export XDG_CONFIG_HOME="$tmp/config"
    RK24_DISPLAY=$1
    RK24_SCREENS=${RK24_SCREENS:--screen 0 3840x2160x24}
    session_x
    session_wm
    sleep 1
    session_sound
}

# Starts a program with the settings beside it, sets route 0 (リセット with an empty keypad) and
# waits $2 seconds (default 3.6) for the lamp test to end; leaves its pid in $app. Needs $probe.
bench_start_route() {
    "$1" >/dev/null 2>&1 &
    app=$!
    session_track $app
    # The control panel moves to its saved place after it shows; リセット once it is there.
    sleep 1.5
    "$probe" press 集中操作盤 70 156
    sleep "${2:-3.6}"
}
