#!/usr/bin/env bash
# Installs what is needed, configures, builds and runs every test, each build a
# preset of CMakePresets.json:
#   scripts/test.sh              the normal build (preset test), in build/
#   scripts/test.sh --sanitize   AddressSanitizer + UndefinedBehaviorSanitizer (asan), in build-asan/
#   scripts/test.sh --thread     ThreadSanitizer on the audio tests alone (tsan), in build-tsan/
# Each display test starts an X server of its own; the soak runs after the
# rest, on its own, so its long run is not slowed by the parallel part.
set -euo pipefail
cd "$(dirname "$0")/.."

case "${1:-}" in
  "") preset=test ;;
  --sanitize) preset=asan ;;
  --thread) preset=tsan ;;
  *) echo "usage: scripts/test.sh [--sanitize | --thread]" >&2; exit 2 ;;
esac
options=()
if [ "${CI:-}" = "true" ]; then options+=(-DVIPLA_WERROR=ON); fi

if [ "${VIPLA_SKIP_INSTALL:-}" != "1" ]; then bash scripts/install-deps.sh; fi

cmake --preset "$preset" "${options[@]}"
cmake --build --preset "$preset" -j "$(nproc)"
ctest --preset "$preset" -j "$(nproc)"
# The sound device, its mixer and SDL's audio thread are all the tsan build holds: no soak.
if [ "$preset" != tsan ]; then ctest --preset "$preset-soak"; fi
