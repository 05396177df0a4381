#!/usr/bin/env bash
# Installs every Debian package Vorkano needs to build, run and test. Safe to run again.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build make pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-base-private-dev qt6-multimedia-dev qt6-svg-dev libqt6svg6
  qt6-qpa-plugins libqt6multimedia6 qt6-translations-l10n
  libgl-dev libxkbcommon-dev libxcb1-dev
  breeze-icon-theme
  libespeak-ng-dev espeak-ng espeak-ng-data
  poppler-utils antiword catdoc html2text
  pulseaudio pulseaudio-utils
  xvfb x11-utils xauth xdotool imagemagick sox fonts-dejavu-core fonts-urw-base35
  libbenchmark-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
