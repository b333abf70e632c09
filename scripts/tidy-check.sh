#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs clang-tidy with .clang-tidy over every source of the compile database, in parallel; any
# finding fails. Needs a configured and built folder (the generated headers): build/ as
# scripts/build.sh makes it, or RK24_TIDY_BUILD.
#   scripts/tidy-check.sh [file regex]      (default: every source under src, tools, tests,
#                                            bench and fuzz)
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
build=${RK24_TIDY_BUILD:-$root/build}
sources="^$root/(src|tools|tests|bench|fuzz)/"

[ -f "$build/compile_commands.json" ] || {
    echo "tidy-check: no $build/compile_commands.json (scripts/build.sh makes it)" >&2
    exit 1
}
command -v run-clang-tidy >/dev/null || {
    echo "tidy-check: run-clang-tidy not found (scripts/install-deps.sh installs clang-tidy)" >&2
    exit 1
}

log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
run-clang-tidy -p "$build" -quiet -j "$(nproc)" -header-filter="$sources" "${1:-$sources}" \
    >"$log" 2>&1 || status=$?
# Each finding once (a header's is reported by every source that includes it).
findings=$(sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -E '^/.*: (warning|error): ' | sort -u || true)
if [ "$status" -ne 0 ] || [ -n "$findings" ]; then
    if [ -n "$findings" ]; then
        printf '%s\n' "$findings"
    else
        sed 's/\x1b\[[0-9;]*m//g' "$log" | tail -n 40
    fi
    echo "tidy-check: $(printf '%s\n' "$findings" | grep -c . || true) findings" >&2
    exit 1
fi
echo "tidy-check: clean"
