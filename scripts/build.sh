#!/bin/sh
# SPDX-License-Identifier: MIT
# Configures and builds into build/ (the executable is build/rk24).
set -eu
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build build
