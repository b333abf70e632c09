#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the soak run into build-bench/ (optimised, as shipped) and runs it twice: 10,000 steps
# of the real windows on fakes, then 20,000 steps with the real step sounds through Qt
# Multimedia on a PulseAudio null sink (started when no sound server answers). Each prints
# resident memory along the way; the real-sound run fails on a stall or on more than 2 MiB of
# growth after step 500.
#   scripts/soak.sh [steps [real-sound-steps]]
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
fake_steps=${1:-10000}
real_steps=${2:-20000}
RK24_SOAK_STEPS=$fake_steps /usr/bin/time -f "soak: %e s wall, %U s user, peak resident %M KiB" \
    "$build/rk24soak" --gtest_filter='Soak.Stepping*'

. ./scripts/lib/session.sh
session_sound
RK24_SOAK_REAL=1 RK24_SOAK_STEPS=$real_steps \
    /usr/bin/time -f "soak (real sound): %e s wall, %U s user, peak resident %M KiB" \
    "$build/rk24soak" --gtest_filter='Soak.RealSounds*'
