#!/usr/bin/env bash
# Installs what is needed, builds the game and starts it in a window.
# Arguments go to the game: scripts/play.sh +LEVEL 7 +NEW_GAME
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${VIPLA_SKIP_INSTALL:-}" != "1" ]; then bash scripts/install-deps.sh; fi
cmake --preset release
cmake --build --preset release -j "$(nproc)"
# The game reads CONFIG.CFG and its mazes from the current folder: start it in its own.
cd build-release/bin
exec ./vipla "$@"
