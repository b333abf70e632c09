#!/bin/sh
# SPDX-License-Identifier: MIT
# Fails when a C++ source deviates from .clang-format, naming each place.
#   scripts/format-check.sh          check every source under src, tools, tests, bench and fuzz
#   scripts/format-check.sh --fix    rewrite the deviating sources in place
set -eu
cd "$(dirname "$0")/.."

fix=0
case "${1:-}" in
--fix) fix=1 ;;
"") ;;
*)
    echo "usage: $0 [--fix]" >&2
    exit 2
    ;;
esac

# The Debian 12 one by default: another version formats some constructs differently.
clang_format=${CLANG_FORMAT:-clang-format}
command -v "$clang_format" >/dev/null || {
    echo "format-check: $clang_format not found (scripts/install-deps.sh installs it)" >&2
    exit 1
}

sources=$(find src tools tests bench fuzz -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
if [ "$fix" -eq 1 ]; then
    # shellcheck disable=SC2086
    "$clang_format" -i --style=file $sources
    exit 0
fi
# shellcheck disable=SC2086
if ! "$clang_format" --dry-run --Werror --style=file $sources; then
    echo "format-check: the places above deviate; scripts/format-check.sh --fix rewrites them" >&2
    exit 1
fi
