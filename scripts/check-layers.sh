#!/bin/sh
# SPDX-License-Identifier: MIT
# Fails when a source includes, or a folder's CMake links, a folder above its own. Folders from
# the bottom up; a folder may use its own files and those of folders on lower lines, never one on
# its own line or above. Includes are read in every form: "core/x.h", <core/x.h> and a path
# relative to the including file ("../core/x.h"). scripts/check-layers-test.sh tests this script.
set -eu
cd "$(dirname "$0")/.."

layers='
src/core
src/ticket
src/platform
src/controls src/sound
src/settings
src/app
'
# The tools and the fuzzers stand on the layers without widgets only; the benchmarks on all of
# them, but the reference programs they are measured against on none.
extra='
tools src/core
fuzz src/core src/ticket
bench src/core src/ticket src/platform src/controls src/sound src/settings src/app
bench/probes
bench/empty_qt
'

for dir in $(echo "$layers" | tr ' ' '\n'); do
    [ -d "$dir" ] || { echo "check-layers: $dir is listed but missing" >&2; exit 1; }
done

# Shared by both checks: the ranks of the layers, what the others may use, and whose a file is.
common='
BEGIN {
    n = split(layers, lines, "\n")
    level = 0
    for (i = 1; i <= n; ++i) {
        if (lines[i] == "") continue
        ++level
        m = split(lines[i], dirs, " ")
        for (j = 1; j <= m; ++j) rank[dirs[j]] = level
    }
    n = split(extra, lines, "\n")
    for (i = 1; i <= n; ++i) {
        if (lines[i] == "") continue
        m = split(lines[i], dirs, " ")
        for (j = 2; j <= m; ++j) allowed[dirs[1], dirs[j]] = 1
        owner[dirs[1]] = 1
    }
    bad = 0
}
# The layer or the listed folder a file belongs to; the deepest listed one wins.
function ownerOf(path,    parts, n, k, dir, best) {
    n = split(path, parts, "/")
    dir = parts[1]
    best = dir
    for (k = 2; k < n; ++k) {
        dir = dir "/" parts[k]
        if ((dir in rank) || (dir in owner)) best = dir
    }
    return best
}
function mayUse(own, to) {
    if (own in rank) return (to == own) || (rank[to] < rank[own])
    if (own in owner) return ((own, to) in allowed)
    return 1
}
'

# Includes.
includes=$(find src tools fuzz bench \( -name '*.cpp' -o -name '*.h' \) | sort)
# shellcheck disable=SC2086
awk -v layers="$layers" -v extra="$extra" "$common"'
FNR == 1 { own = ownerOf(FILENAME) }
# A path relative to the including file, made relative to the top (no "." or "..").
function resolved(path,    parts, n, k, out, depth, stack) {
    depth = split(FILENAME, stack, "/") - 1
    n = split(path, parts, "/")
    for (k = 1; k <= n; ++k) {
        if (parts[k] == ".") continue
        if (parts[k] == "..") { if (depth > 0) --depth; continue }
        stack[++depth] = parts[k]
    }
    out = stack[1]
    for (k = 2; k <= depth; ++k) out = out "/" stack[k]
    return out
}
/^[ \t]*#[ \t]*include[ \t]*[<"]/ {
    target = $0
    sub(/^[^<"]*[<"]/, "", target)
    sub(/[>"].*$/, "", target)
    path = target
    if (path ~ /^\.\.?\//)
        path = resolved(path)
    else
        path = "src/" path
    if (split(path, t, "/") < 3 || t[1] != "src") next
    to = "src/" t[2]
    if (!(to in rank)) next
    if (!mayUse(own, to)) {
        printf "%s:%d: includes %s against the direction\n", FILENAME, FNR, target
        bad = 1
    }
}
END { exit bad }
' $includes || failed=1

# Libraries: each one a layer's CMake makes, named anywhere in the CMake of a folder that may not
# use that layer (target_link_libraries, a function's list of libraries, ...).
cmakes=$(find src tools fuzz bench \( -name CMakeLists.txt -o -name '*.cmake' \) | sort)
# shellcheck disable=SC2086
awk -v layers="$layers" -v extra="$extra" -v pass=1 "$common"'
FNR == 1 { own = ownerOf(FILENAME) }
{ sub(/#.*/, "") }
pass == 1 {
    # First every file once, for the libraries the layers make.
    if (!(own in rank)) next
    line = $0
    while (match(line, /add_library[ \t]*\([ \t]*[A-Za-z0-9_.+-]+/)) {
        name = substr(line, RSTART, RLENGTH)
        sub(/^add_library[ \t]*\([ \t]*/, "", name)
        made[name] = own
        line = substr(line, RSTART + RLENGTH)
    }
    next
}
{
    n = split($0, words, /[^A-Za-z0-9_.+-]+/)
    for (k = 1; k <= n; ++k) {
        w = words[k]
        if (!(w in made) || mayUse(own, made[w])) continue
        printf "%s:%d: uses %s (%s) against the direction\n", FILENAME, FNR, w, made[w]
        bad = 1
    }
}
END { exit bad }
' $cmakes pass=2 $cmakes || failed=1

[ -z "${failed:-}" ]
