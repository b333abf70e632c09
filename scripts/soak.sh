#!/bin/sh
# Builds the soak run into build-bench/ (optimised, as shipped) and runs it: 10,000 steps of the
# real windows on fakes; it prints resident memory at start, after warm-up and at the end.
#   scripts/soak.sh [steps]
# RK24_SOAK_BUILD picks another build folder, e.g. build-asan to run it under the sanitizers.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
build=${RK24_SOAK_BUILD:-$root/build-bench}


if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRK24_BENCH=ON >/dev/null
else
    cmake "$build" >/dev/null
fi
cmake --build "$build" --target rk24soak

export QT_QPA_PLATFORM=offscreen
[ $# -gt 0 ] && export RK24_SOAK_STEPS="$1"
/usr/bin/time -f "soak: %e s wall, %U s user, peak resident %M KiB" "$build/rk24soak"
