#!/bin/sh
# Installs what is missing, builds and starts the simulator.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
exec ./build/rk24
