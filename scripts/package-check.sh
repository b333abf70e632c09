#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the Debian package (cpack) and checks it with lintian: an error or a warning fails.
# Then the packaged programs' hardening (immediate binding, stack protector, FORTIFY), the one
# executable with rk40 and rklcd linked to it, and no build folder in them. Installs lintian when
# it is missing. Works as root and through sudo. The time stamps in the package are the last
# commit's (SOURCE_DATE_EPOCH), so scripts/repro-check.sh can build it again and compare.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
if ! command -v lintian >/dev/null; then
    if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends lintian
fi
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
export SOURCE_DATE_EPOCH
./scripts/build.sh
rm -f build/rk24_*.deb build/rk24-dbgsym_*.ddeb build/rk24-dbgsym_*.deb
(cd build && cpack -G DEB)
for deb in build/rk24_*.deb; do
    echo "lintian $deb"
    lintian --info --fail-on error,warning "$deb"
done

say() { echo "package-check: $*"; }
fail() {
    echo "package-check: FAIL: $*" >&2
    exit 1
}
deb=$(ls build/rk24_*.deb | head -n 1)
x=$(mktemp -d)
trap 'rm -rf "$x"' EXIT
dpkg-deb -x "$deb" "$x"
. ./scripts/lib/models.sh
for m in $(models_linked); do
    [ "$(readlink "$x/usr/bin/$m")" = rk24 ] || fail "/usr/bin/$m is not a link to rk24"
done
for f in "$x/usr/bin/rk24" "$x/usr/bin/hy3tool"; do
    name=${f#"$x"}
    readelf -d "$f" | grep -q 'FLAGS.*BIND_NOW\|FLAGS_1.*NOW' || fail "$name: no immediate binding (BIND_NOW)"
    readelf -lW "$f" | grep -q GNU_RELRO || fail "$name: no RELRO"
    readelf -h "$f" | grep -q 'DYN (' || fail "$name: not position independent"
    syms=$(readelf --dyn-syms -W "$f")
    echo "$syms" | grep -q __stack_chk_fail || fail "$name: no stack protector"
    # hy3tool calls nothing whose buffer size FORTIFY knows at level 2: no *_chk to find there.
    [ "$name" = /usr/bin/hy3tool ] || echo "$syms" | grep -q '__[a-z_]*_chk@' ||
        fail "$name: no FORTIFY functions (*_chk)"
    ! strings -a "$f" | grep -q -F "$(pwd)" || fail "$name: holds the build folder $(pwd)"
done
say "rk24 and hy3tool: PIE, RELRO, BIND_NOW, stack protector, FORTIFY; $(models_linked) link to rk24; no build path"
# The media and speech back ends come in the module the program loads on first use, found
# relative to /usr/bin; the executable itself links none of their libraries.
module=$(find "$x/usr/lib" -path '*/rk24/rk24-sound.so' | head -n 1)
[ -n "$module" ] || fail "no sound module usr/lib/<arch>/rk24/rk24-sound.so"
readelf -d "$module" | grep -q 'FLAGS.*BIND_NOW\|FLAGS_1.*NOW' || fail "${module#"$x"}: no immediate binding (BIND_NOW)"
readelf -lW "$module" | grep -q GNU_RELRO || fail "${module#"$x"}: no RELRO"
! strings -a "$module" | grep -q -F "$(pwd)" || fail "${module#"$x"}: holds the build folder $(pwd)"
! readelf -d "$x/usr/bin/rk24" | grep -E 'NEEDED.*(Multimedia|TextToSpeech|fluidsynth)' ||
    fail "/usr/bin/rk24 links the media or speech libraries itself"
say "${module#"$x"}: the sound module, RELRO, BIND_NOW; rk24 links none of its libraries"
dpkg-deb -f "$deb" Depends | grep -q -e '-ugly' && fail "Depends names gstreamer1.0-plugins-ugly"
# MIDI is rendered with FluidSynth: GStreamer's MIDI plug-ins (-bad) are only a fallback then.
if dpkg-deb -f "$deb" Depends | grep -q libfluidsynth; then
    dpkg-deb -f "$deb" Depends | grep -q -e '-bad' && fail "Depends names gstreamer1.0-plugins-bad beside FluidSynth"
fi
dpkg-deb -f "$deb" Depends | grep -q 'timgm6mb-soundfont | fluid-soundfont-gm' ||
    fail "Depends does not name the small soundfont first"
say "$(basename "$deb"): Installed-Size $(dpkg-deb -f "$deb" Installed-Size) KB"
