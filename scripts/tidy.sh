#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy) through run-clang-tidy with the compile commands
# of build/ (preset test), on every processor:
#   scripts/tidy.sh              every file the build compiles
#   scripts/tidy.sh --changed    the files changed since the commit named in
#                                .ci/tidy-base (CI), or since the last tag when
#                                there is none; a changed header brings every
#                                .cpp that includes it. The whole tree when the
#                                base is not in this clone or .clang-tidy changed.
#   scripts/tidy.sh FILE...      those files; a header brings the .cpp of its name
# Fails when clang-tidy reports anything. Files the build does not compile here
# (the browser's platform/web) are left out. The whole tree takes about 26
# minutes of processor time (13 on two idle cores): after checking it all
# clean, write that commit into .ci/tidy-base.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build
if [ ! -f "$build/compile_commands.json" ]; then
  cmake --preset test >/dev/null
fi

# The .cpp files to check for a list of changed files.
declare -A seen=()
sources_for() {
  local file includer
  for file in "$@"; do
    [ -z "${seen[$file]:-}" ] || continue
    seen[$file]=1
    case "$file" in
      *.cpp) if [ -f "$file" ]; then echo "$file"; fi ;;
      *.h)
        if [ -f "${file%.h}.cpp" ]; then echo "${file%.h}.cpp"; fi
        [ "$changed_mode" = 1 ] || continue
        # Included from the root, or by its name from its own folder.
        { git grep -lF "\"$file\"" -- '*.cpp' '*.h' || true; git grep -lF "\"${file##*/}\"" -- "${file%/*}/" || true; } |
          sort -u | while IFS= read -r includer; do sources_for "$includer"; done
        ;;
    esac
  done
  return 0
}

changed_mode=0
whole=1
files=()
if [ "${1:-}" = "--changed" ]; then
  changed_mode=1
  base=""
  if [ -f .ci/tidy-base ]; then
    base=$(tr -d '[:space:]' < .ci/tidy-base)
  else
    base=$(git describe --tags --abbrev=0 2>/dev/null || true)
  fi
  if [ -n "$base" ] && git cat-file -e "$base^{commit}" 2>/dev/null &&
     git diff --quiet "$base" -- .clang-tidy; then
    whole=0
    mapfile -t changed < <({ git diff --name-only --diff-filter=d "$base"; git ls-files --others --exclude-standard; } |
                           grep -E '\.(cpp|h)$' | sort -u)
    mapfile -t files < <(sources_for "${changed[@]}" | sort -u)
    echo "tidy: the files changed since ${base:0:12}"
  else
    echo "tidy: no base to compare with (${base:-none}); every compiled file"
  fi
elif [ "$#" -gt 0 ]; then
  whole=0
  mapfile -t files < <(sources_for "$@" | sort -u)
fi

# run-clang-tidy takes regular expressions on the compiled files' full paths.
patterns=()
for file in "${files[@]}"; do
  grep -qF "\"$PWD/$file\"" "$build/compile_commands.json" || continue
  patterns+=("^$(printf '%s' "$PWD/$file" | sed 's/[][\.*^$()+?{}|]/\\&/g')\$")
done
if [ "$whole" = 0 ] && [ "${#patterns[@]}" -eq 0 ]; then
  echo "tidy: no compiled C++ file to check"
  exit 0
fi

if [ "$whole" = 1 ]; then echo "tidy: every compiled file"; else echo "tidy: ${#patterns[@]} file(s)"; fi
# Each file's command line, clang-tidy's counts and colours are noise; the findings stay.
nice -n 10 run-clang-tidy -p "$build" -quiet -j "$(nproc)" "${patterns[@]}" \
  2> >(grep -vE 'warnings? generated|^Suppressed|-header-filter|-system-headers' >&2) |
  { grep -vE '^clang-tidy(-[0-9]+)? ' || true; } | sed 's/\x1b\[[0-9;]*m//g'
echo "tidy: clean"
