#!/bin/sh
# SPDX-License-Identifier: MIT
# Two builds of the same commit give byte-identical packages: builds the package twice, in two
# build folders of its own (other paths, the test suite left out), and compares the .deb files.
# The time stamps come from the last commit (SOURCE_DATE_EPOCH). Shows what differs when they
# do not match.
set -eu
cd "$(dirname "$0")/.."
say() { echo "repro-check: $*"; }
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
export SOURCE_DATE_EPOCH
# Both builds are made here, alike but for their folders: build/ was configured with the test
# suite (which changes what is compiled into the program) and perhaps through a compiler cache
# that hands the compiler other paths.
t0=$(date +%s)
export CCACHE_DISABLE=1
build_in() {
    rm -rf "$1"
    cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRK24_TESTS=OFF >/dev/null
    cmake --build "$1" >"$1.log" 2>&1 || { tail -n 30 "$1.log"; exit 1; }
    (cd "$1" && cpack -G DEB >/dev/null)
    rm -f "$1.log"
}
first=build-repro-1
build_in "$first"
second=build-repro
build_in "$second"
status=0
for one in "$first"/rk24_*.deb "$first"/rk24-dbgsym_*.ddeb; do
    [ -e "$one" ] || continue
    again="$second/$(basename "$one")"
    if cmp -s "$one" "$again"; then
        say "$(basename "$one"): identical ($(stat -c %s "$one") bytes)"
        continue
    fi
    status=1
    say "FAIL: $(basename "$one") differs between $first/ and $second/"
    if command -v diffoscope >/dev/null; then
        diffoscope "$one" "$again" | head -n 80 || true
    else
        d=$(mktemp -d)
        dpkg-deb -R "$one" "$d/1" && dpkg-deb -R "$again" "$d/2"
        diff -r "$d/1" "$d/2" | head -n 40 || true
        (cd "$d/1" && find . -type f | sort | while read -r f; do
            cmp -s "$f" "../2/$f" || echo "  differs: $f"
        done)
        rm -rf "$d"
    fi
done
[ $status -eq 0 ] || exit 1
rm -rf "$first"
rm -rf "$second"
say "second build and comparison in $(($(date +%s) - t0)) s"
