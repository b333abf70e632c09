#!/bin/sh
# SPDX-License-Identifier: MIT
# Renders the menu icons at the usual hicolor sizes from data/desktop/rk24.svg into
# data/desktop/icons/. Run it after changing the SVG and commit the PNGs (needs rsvg-convert,
# Debian package librsvg2-bin).
set -eu
cd "$(dirname "$0")/.."
command -v rsvg-convert >/dev/null || { echo "render-icons.sh: needs rsvg-convert (librsvg2-bin)" >&2; exit 1; }
for size in 16 22 24 32 48 64 128 256; do
    dir="data/desktop/icons/${size}x${size}"
    mkdir -p "$dir"
    rsvg-convert -w "$size" -h "$size" data/desktop/rk24.svg -o "$dir/rk24.png"
done
# The Windows executable's icon (src/app/rk24.rc), from the same pictures (ImageMagick).
if command -v convert >/dev/null; then
    convert $(for size in 16 24 32 48 64 128 256; do echo "data/desktop/icons/${size}x${size}/rk24.png"; done) \
        data/desktop/rk24.ico
fi
