#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds everything with AddressSanitizer + UndefinedBehaviorSanitizer into build-asan/ and runs
# the whole test suite headless; any finding (memory error, undefined behaviour, leak) fails it.
#   scripts/sanitize.sh [extra ctest arguments]
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
build=${RK24_ASAN_BUILD:-$root/build-asan}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DRK24_SANITIZE=ON >/dev/null
cmake --build "$build"

# Leaks are checked; only one-time allocations inside Qt's own libraries and the system
# libraries under it are suppressed (scripts/lsan.supp); whole stacks, so that a suppression sees
# the library that made the allocation.
export ASAN_OPTIONS="fast_unwind_on_malloc=0:detect_leaks=1:halt_on_error=1:abort_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export QT_QPA_PLATFORM=offscreen

cd "$build"
ctest --output-on-failure -j "$(nproc)" -LE soak "$@"
