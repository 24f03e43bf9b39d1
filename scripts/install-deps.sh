#!/usr/bin/env bash
# Installs the Debian packages the game builds against.
#   scripts/install-deps.sh          everything: building, playing, the tests, the fuzz and benchmark tools
#   scripts/install-deps.sh --play   only what building and playing the game need
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

# Building and playing.
PACKAGES=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-ttf-dev libfontconfig1-dev libepoxy-dev
  libbullet-dev libopenal-dev libsqlite3-dev libcurl4-openssl-dev
  nlohmann-json3-dev libglm-dev libfmt-dev libcli11-dev libstb-dev
  fonts-dejavu-core fonts-droid-fallback
  libnotify-bin
)
# The tests (a virtual display, the desktop files' validators), the
# benchmarks and the fuzz targets (clang).
if [ "${1:-}" != "--play" ]; then
  PACKAGES+=(
    libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
    xvfb xauth
    appstream desktop-file-utils
    clang libclang-rt-14-dev
  )
fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
