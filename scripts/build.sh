#!/bin/sh
# SPDX-License-Identifier: MIT
# Configures and builds into build/ (the executable is build/rk24). Warnings are errors only
# with RK24_WERROR=ON in the environment (CI); said each time, so a build folder configured
# otherwise before follows it.
set -eu
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DRK24_WERROR="${RK24_WERROR:-OFF}" "$@"
cmake --build build
