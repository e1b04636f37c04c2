#!/usr/bin/env bash
# Installs every Debian package that building, testing and playing Vipla need.
# Safe to run again.
#   scripts/install-deps.sh         the desktop game and its tests
#   scripts/install-deps.sh --web   also the browser build and its test (emscripten, chromium)
set -euo pipefail

packages=(
  # build
  cmake ninja-build pkg-config g++ clang libclang-rt-14-dev clang-tidy clang-format
  # game
  libsdl2-dev libimgui-dev libfreetype-dev libx11-dev fonts-dejavu-core
  libstb-dev  # the asset generator's PNG writer, and its test's reader
  # tests and benchmarks
  libgtest-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils x11-xkb-utils xfonts-base imagemagick valgrind
  openbox jwm  # small window managers for the tests that need one
  # the Debian package and its checks
  dpkg-dev file desktop-file-utils appstream man-db
)
web_packages=(
  # the browser build: emscripten, dpkg-source to unpack the libraries' Debian sources, and
  # fontTools to keep only the fonts' 8-bit glyphs
  emscripten dpkg-dev ca-certificates python3-fonttools
  # the browser test
  chromium python3
)
if [ "${1:-}" = "--web" ]; then packages+=("${web_packages[@]}"); fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# Nothing to do, and no apt-get, when every package is installed already.
missing=()
for package in "${packages[@]}"; do
  if [ "$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null)" != "installed" ]; then
    missing+=("$package")
  fi
done
if [ "${#missing[@]}" -eq 0 ]; then exit 0; fi

export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
