#!/bin/sh
# Builds the Debian package (cpack) and checks it with lintian: an error or a warning fails.
# Installs lintian when it is missing. Works as root and through sudo.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
if ! command -v lintian >/dev/null; then
    if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends lintian
fi
./scripts/build.sh
rm -f build/rk24_*.deb build/rk24-dbgsym_*.ddeb build/rk24-dbgsym_*.deb
(cd build && cpack -G DEB)
for deb in build/rk24_*.deb; do
    echo "lintian $deb"
    lintian --info --fail-on error,warning "$deb"
done
