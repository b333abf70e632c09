#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs every Debian package the build, the tests and the running program need.
# Does nothing when all of them are already there. Works as root and through sudo.
set -eu

PACKAGES="
build-essential cmake ninja-build pkg-config git
qt6-base-dev qt6-multimedia-dev qt6-speech-dev qt6-declarative-dev libxkbcommon-dev
qt6-speech-speechd-plugin speech-dispatcher speech-dispatcher-espeak-ng espeak-ng
libmecab2 mecab-ipadic-utf8
libgtest-dev libgmock-dev libbenchmark-dev libfontconfig-dev
fonts-ipafont-gothic fonts-ipafont-mincho
gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
gstreamer1.0-libav
pulseaudio pulseaudio-utils libpulse-dev libsndfile1-dev
xvfb xauth openbox wmctrl xdotool imagemagick x11-utils libxtst-dev libxdamage-dev bc python3
libx11-dev libxcb1-dev libxcb-shm0-dev
at-spi2-core python3-pyatspi dbus qt6-translations-l10n
libfluidsynth-dev timgm6mb-soundfont
zbar-tools libminizip-dev zlib1g-dev libmp3lame-dev
clang libclang-rt-14-dev clang-format clang-tidy
appstream desktop-file-utils
"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

if [ -z "$missing" ]; then
    exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
    SUDO=""
else
    SUDO="sudo"
fi

echo "Installing:$missing"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
# shellcheck disable=SC2086
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
