#!/bin/sh
# SPDX-License-Identifier: MIT
# The desktop metadata as software centres and menus read it: the AppStream metainfo with
# appstreamcli (offline) and the desktop entry with desktop-file-validate, each where it is
# installed. A warning or an error fails.
set -eu
cd "$(dirname "$0")/.."
checked=""
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net --pedantic data/desktop/rk24.metainfo.xml
    checked="$checked metainfo"
fi
if command -v desktop-file-validate >/dev/null; then
    # Hints (another category could go with Simulation) are advice, not faults.
    out=$(desktop-file-validate data/desktop/rk24.desktop 2>&1) || { echo "$out"; exit 1; }
    if echo "$out" | grep -q -e ': error: ' -e ': warning: '; then
        echo "$out"
        exit 1
    fi
    checked="$checked desktop-entry"
fi
echo "appstream-check:${checked:- nothing to check with (no appstreamcli, no desktop-file-validate)}"
