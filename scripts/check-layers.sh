#!/bin/sh
# SPDX-License-Identifier: MIT
# Fails when a source includes a folder above its own. Folders from the bottom up; a folder may
# include its own files and those of folders on lower lines, never one on its own line or above.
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
# The tools and the fuzzers stand on the layers without widgets only.
extra='
tools src/core
fuzz src/core src/ticket
'

for dir in $(echo "$layers" | tr ' ' '\n'); do
    [ -d "$dir" ] || { echo "check-layers: $dir is listed but missing" >&2; exit 1; }
done

awk -v layers="$layers" -v extra="$extra" '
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
FNR == 1 {
    split(FILENAME, parts, "/")
    own = parts[1] "/" parts[2]
    if (parts[1] != "src") own = parts[1]
}
/^[ \t]*#[ \t]*include[ \t]*"[a-z]+\// {
    target = $0
    sub(/^[^"]*"/, "", target)
    sub(/".*$/, "", target)
    split(target, t, "/")
    to = "src/" t[1]
    if (!(to in rank)) next
    ok = 0
    if (own in rank)
        ok = (to == own) || (rank[to] < rank[own])
    else if (own in owner)
        ok = ((own, to) in allowed)
    else
        ok = 1
    if (!ok) {
        printf "%s:%d: includes %s against the direction\n", FILENAME, FNR, target
        bad = 1
    }
}
END { exit bad }
' $(find src tools fuzz -name '*.cpp' -o -name '*.h' | sort)
