#!/bin/sh
# SPDX-License-Identifier: MIT
# Tests scripts/check-layers.sh: on a small tree of the layers it passes what goes downward and
# fails each form of a use against the direction, one planted at a time.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# A tree that keeps to the layers, with a use of each form in the allowed direction.
clean_tree() {
    rm -rf "$tmp/tree"
    mkdir -p "$tmp/tree/scripts"
    cp "$here/check-layers.sh" "$tmp/tree/scripts/"
    cd "$tmp/tree"
    for d in core ticket platform controls sound settings app; do
        mkdir -p "src/$d"
        echo "add_library(rk24$d STATIC $d.cpp)" >"src/$d/CMakeLists.txt"
        echo '#include "core/Base.h"' >"src/$d/$d.cpp"
    done
    echo 'target_link_libraries(rk24app PUBLIC rk24settings rk24core)' >>src/app/CMakeLists.txt
    echo '#include <settings/Settings.h>' >>src/app/app.cpp
    echo '#include "../core/Base.h"' >>src/platform/platform.cpp
    echo '#include "./Own.h"' >>src/core/core.cpp
    mkdir -p tools/hy3tool fuzz bench/probes
    echo 'target_link_libraries(hy3tool PRIVATE rk24core) # not rk24app' >tools/hy3tool/CMakeLists.txt
    echo '#include "../../src/core/Base.h"' >tools/hy3tool/main.cpp
    echo '#include "ticket/Plugin.h"' >fuzz/fuzz_plugin.cpp
    echo '#include "app/Program.h"' >bench/StartupBench.cpp
    echo '#include <QWidget>' >bench/probes/probe.cpp
}

failures=0
clean_tree
if ! out=$(sh scripts/check-layers.sh 2>&1); then
    echo "check-layers-test: a clean tree fails:"
    echo "$out"
    failures=1
fi

# Each case: a file, the line(s) it gets, and what the report must name.
while IFS='|' read -r file line expect; do
    [ -n "$file" ] || continue
    clean_tree
    printf '%b\n' "$line" >>"$file"
    if out=$(sh scripts/check-layers.sh 2>&1); then
        echo "check-layers-test: not caught: $file: $line"
        failures=1
    elif ! printf '%s\n' "$out" | grep -qF "$expect"; then
        echo "check-layers-test: $file: $line: the report does not name $expect:"
        echo "$out"
        failures=1
    fi
done <<'EOF'
src/core/core.cpp|#include "app/Program.h"|src/core/core.cpp:3: includes app/Program.h
src/core/core.cpp|#include <app/Program.h>|src/core/core.cpp:3: includes app/Program.h
src/platform/platform.cpp|#include "../app/Program.h"|src/platform/platform.cpp:3: includes ../app/Program.h
tools/hy3tool/main.cpp|#include "../../src/controls/Cell.h"|tools/hy3tool/main.cpp:2: includes ../../src/controls/Cell.h
src/sound/sound.cpp|#include "controls/Cell.h"|src/sound/sound.cpp:2: includes controls/Cell.h
bench/probes/probe.cpp|#include "core/Base.h"|bench/probes/probe.cpp:2: includes core/Base.h
src/core/CMakeLists.txt|target_link_libraries(rk24core PUBLIC rk24platform)|src/core/CMakeLists.txt:2: uses rk24platform
src/ticket/CMakeLists.txt|target_link_libraries(rk24ticket\n    PUBLIC rk24core rk24app)|src/ticket/CMakeLists.txt:3: uses rk24app
fuzz/CMakeLists.txt|add_fuzzer(fuzz_x LIBS rk24settings)|fuzz/CMakeLists.txt:1: uses rk24settings
EOF

[ "$failures" -eq 0 ] && echo "check-layers-test: all caught"
exit "$failures"
