#!/usr/bin/env bash
# Builds the libFuzzer targets (preset fuzz: clang, AddressSanitizer, UBSan) and
# runs each for N seconds (default 60) on a scratch copy of fuzz/corpus/<target>/.
# Fails on any crash, hang (10 s), leak or sanitizer report.
#   scripts/fuzz.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
build=build-fuzz

cmake --preset fuzz >/dev/null
mapfile -t fuzzers < <(grep -v '^$' "$build/fuzzers.txt")
if [ "${#fuzzers[@]}" -eq 0 ]; then
  echo "fuzz: no targets built" >&2
  exit 1
fi
cmake --build --preset fuzz -j "$(nproc)" --target "${fuzzers[@]}"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

scratch="$(mktemp -d "${TMPDIR:-/tmp}/vipla-fuzz-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
findings="$build/findings"
failed=()
for fuzzer in "${fuzzers[@]}"; do
  corpus="$scratch/$fuzzer/corpus"
  mkdir -p "$corpus" "$scratch/$fuzzer/artifacts"
  if [ -d "fuzz/corpus/$fuzzer" ]; then cp -r "fuzz/corpus/$fuzzer/." "$corpus/"; fi
  echo "== $fuzzer: $seconds s"
  if ! "$build/bin/$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$scratch/$fuzzer/artifacts/" "$corpus" \
      >"$scratch/$fuzzer/log" 2>&1; then
    failed+=("$fuzzer")
    mkdir -p "$findings/$fuzzer"
    cp -r "$scratch/$fuzzer/artifacts/." "$scratch/$fuzzer/log" "$findings/$fuzzer/"
    tail -n 60 "$scratch/$fuzzer/log"
    echo "== $fuzzer FAILED: inputs and log kept in $findings/$fuzzer/"
  else
    grep -E '^stat::(number_of_executed_units|peak_rss_mb)|DONE' "$scratch/$fuzzer/log" || true
  fi
done

if [ "${#failed[@]}" -ne 0 ]; then
  echo "fuzz: failed: ${failed[*]}" >&2
  exit 1
fi
echo "fuzz: all ${#fuzzers[@]} targets clean"
