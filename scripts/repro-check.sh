#!/bin/sh
# Two builds of the same commit give byte-identical packages: builds the package a second time
# in a build folder of its own (another path, the test suite left out) and compares both .deb
# files with the ones scripts/package-check.sh made in build/. The time stamps come from the
# last commit (SOURCE_DATE_EPOCH). Shows what differs when they do not match.
set -eu
cd "$(dirname "$0")/.."
say() { echo "repro-check: $*"; }
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
export SOURCE_DATE_EPOCH
ls build/rk24_*.deb >/dev/null 2>&1 || ./scripts/package-check.sh
second=build-repro
rm -rf "$second"
t0=$(date +%s)
# Built the way build/ was: a compiler cache that hands the compiler relative paths (ccache with
# a base folder) gives other debug paths than a plain compiler, each the same every time.
launcher=$(sed -n 's/^CMAKE_CXX_COMPILER_LAUNCHER:[A-Z]*=//p' build/CMakeCache.txt 2>/dev/null || true)
cmake -S . -B "$second" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRK24_TESTS=OFF \
    ${launcher:+-DCMAKE_CXX_COMPILER_LAUNCHER="$launcher"} >/dev/null
cmake --build "$second" >"$second.log" 2>&1 || { tail -n 30 "$second.log"; exit 1; }
(cd "$second" && cpack -G DEB >/dev/null)
rm -f "$second.log"
status=0
for first in build/rk24_*.deb build/rk24-dbgsym_*.ddeb; do
    [ -e "$first" ] || continue
    again="$second/$(basename "$first")"
    if cmp -s "$first" "$again"; then
        say "$(basename "$first"): identical ($(stat -c %s "$first") bytes)"
        continue
    fi
    status=1
    say "FAIL: $(basename "$first") differs between build/ and $second/"
    if command -v diffoscope >/dev/null; then
        diffoscope "$first" "$again" | head -n 80 || true
    else
        d=$(mktemp -d)
        dpkg-deb -R "$first" "$d/1" && dpkg-deb -R "$again" "$d/2"
        diff -r "$d/1" "$d/2" | head -n 40 || true
        (cd "$d/1" && find . -type f | sort | while read -r f; do
            cmp -s "$f" "../2/$f" || echo "  differs: $f"
        done)
        rm -rf "$d"
    fi
done
[ $status -eq 0 ] || exit 1
rm -rf "$second"
say "second build and comparison in $(($(date +%s) - t0)) s"
