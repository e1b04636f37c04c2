#!/usr/bin/env bash
# Installs every Debian package that building, testing and playing Vipla need.
# Safe to run again.
set -euo pipefail

packages=(
  # build
  cmake ninja-build pkg-config g++ clang libclang-rt-14-dev
  # game
  libsdl2-dev libsdl2-ttf-dev libimgui-dev libfreetype-dev libx11-dev fonts-dejavu-core
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils x11-xkb-utils xfonts-base imagemagick sox valgrind
  openbox jwm  # small window managers for the tests that need one
  # the Debian package and its checks
  dpkg-dev file desktop-file-utils appstream man-db
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${packages[@]}"
