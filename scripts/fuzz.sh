#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the libFuzzer targets with clang (ASan + UBSan) and runs each for N seconds, all at
# once, into a scratch corpus seeded from fuzz/corpus/<target>/. A crash leaves its input in
# build-fuzz/findings/<target>/ and makes the script fail.
#   scripts/fuzz.sh [seconds] [target...]      (default 60 s, every target)
# RK24_FUZZ_FORK=n runs n worker processes per target (libFuzzer -fork) on a machine with cores
# to spare; RK24_FUZZ_BUILD picks another build folder.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${1:-60}
[ $# -gt 0 ] && shift
build=${RK24_FUZZ_BUILD:-$root/build-fuzz}
fork=""
[ "${RK24_FUZZ_FORK:-1}" -gt 1 ] && fork="-fork=$RK24_FUZZ_FORK"

# The readers' own code is instrumented for coverage so the fuzzer is guided through it.
instrument="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS="$instrument" -DRK24_FUZZ=ON -DRK24_TESTS=OFF -DRK24_WERROR=OFF \
    >/dev/null

if [ $# -eq 0 ]; then
    set -- fuzz_hy3 fuzz_tpcsv fuzz_timetable fuzz_4sp fuzz_in4 fuzz_gtfs fuzz_farecsv
fi
ninja -C "$build" "$@"

# Qt's and fontconfig's one-time allocations are no finding of ours.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:allocator_may_return_null=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export QT_QPA_PLATFORM=offscreen

pids=""
for target in "$@"; do
    corpus="$build/corpus/$target"
    findings="$build/findings/$target"
    mkdir -p "$corpus" "$findings"
    dict=""
    [ -f "fuzz/$target.dict" ] && dict="-dict=$root/fuzz/$target.dict"
    "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len=65536 -print_final_stats=1 -artifact_prefix="$findings/" $dict $fork \
        "$corpus" "$root/fuzz/corpus/$target" >"$build/$target.log" 2>&1 &
    pids="$pids $!:$target"
done

status=0
for entry in $pids; do
    pid=${entry%%:*}
    target=${entry#*:}
    if wait "$pid"; then
        echo "$target: ok ($(grep -E '^#[0-9]+' "$build/$target.log" | tail -n 1 | grep -oE '^#[0-9]+' | tr -d '#') runs)"
    else
        echo "$target: FAILED, see $build/$target.log and $build/findings/$target/"
        tail -n 40 "$build/$target.log"
        status=1
    fi
done
exit $status
