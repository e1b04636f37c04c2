#!/usr/bin/env bash
# Installs what is needed, configures, builds and runs every test.
#   scripts/test.sh              the normal build, in build/
#   scripts/test.sh --sanitize   AddressSanitizer + UndefinedBehaviorSanitizer, in build-asan/
#   scripts/test.sh --thread     ThreadSanitizer on the audio tests alone, in build-tsan/
# Each display test starts an X server of its own; the soak runs after the
# rest, on its own, so its long run is not slowed by the parallel part.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build
flags=(-S . -B "$build" -G Ninja)
case "${1:-}" in
  --sanitize)
    build=build-asan
    flags=(--preset asan)
    ;;
  --thread)
    build=build-tsan
    flags=(-S . -B "$build" -G Ninja -DVIPLA_SANITIZE_THREAD=ON -DVIPLA_BUILD_BENCH=OFF)
    ;;
esac
if [ "${CI:-}" = "true" ]; then flags+=(-DVIPLA_WERROR=ON); fi

if [ "${VIPLA_SKIP_INSTALL:-}" != "1" ]; then bash scripts/install-deps.sh; fi

cmake "${flags[@]}"

if [ "${1:-}" = "--thread" ]; then
  # The sound device, its mixer and SDL's audio thread: the code that runs on two threads.
  audio=(winmm_tests sound_tests sound_audio_tests)
  cmake --build "$build" -j "$(nproc)" --target "${audio[@]}"
  export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}"
  for test in "${audio[@]}"; do
    echo "== $test under ThreadSanitizer"
    (cd "$build" && "bin/$test")
  done
  exit 0
fi

cmake --build "$build" -j "$(nproc)"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp:print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 600 -LE soak
ctest --test-dir "$build" --output-on-failure --timeout 1200 -L soak
