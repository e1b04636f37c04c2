#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy) through run-clang-tidy with the compile commands
# of build/ (preset test), on every processor:
#   scripts/tidy.sh              every file the build compiles (CI)
#   scripts/tidy.sh FILE...      those files; a header brings the .cpp of its name
# Fails when clang-tidy reports anything. Files the build does not compile here
# (the browser's platform/web) are left out.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build
if [ ! -f "$build/compile_commands.json" ]; then
  cmake --preset test >/dev/null
fi

# run-clang-tidy takes regular expressions on the compiled files' full paths.
patterns=()
for file in "$@"; do
  case "$file" in *.h) [ -f "${file%.h}.cpp" ] && file=${file%.h}.cpp ;; esac
  grep -qF "\"$PWD/$file\"" "$build/compile_commands.json" || continue
  patterns+=("^$(printf '%s' "$PWD/$file" | sed 's/[][\.*^$()+?{}|]/\\&/g')\$")
done
if [ "$#" -gt 0 ] && [ "${#patterns[@]}" -eq 0 ]; then
  echo "tidy: none of the files is compiled here"
  exit 0
fi

if [ "$#" -gt 0 ]; then echo "tidy: ${#patterns[@]} file(s)"; else echo "tidy: every compiled file"; fi
# Each file's command line and clang-tidy's counts are noise; the findings stay.
nice -n 10 run-clang-tidy -p "$build" -quiet -j "$(nproc)" "${patterns[@]}" \
  2> >(grep -vE 'warnings? generated|^Suppressed|-header-filter|-system-headers' >&2) |
  { grep -vE '^clang-tidy(-[0-9]+)? ' || true; }
echo "tidy: clean"
