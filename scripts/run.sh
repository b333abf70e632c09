#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs what is missing, builds the program (only what it runs) and starts the simulator.
# On the first start it puts a settings file next to the executable that points at the sample
# data in data/.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRK24_WERROR="${RK24_WERROR:-OFF}"
cmake --build build --target rk24 rk24-firstrun
./build/rk24-firstrun build/rk24.in4 "$(pwd)/data"
exec ./build/rk24
