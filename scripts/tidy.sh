#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy) on C++ files with the compile commands of build/.
#   scripts/tidy.sh              the .cpp files changed against main (committed or not);
#                                a changed header brings the .cpp of the same name
#   scripts/tidy.sh FILE...      those files
# Fails when clang-tidy reports anything. Files the build does not compile here
# (the browser's platform/web) are left out.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build
if [ ! -f "$build/compile_commands.json" ]; then
  cmake -S . -B "$build" -G Ninja >/dev/null
fi

if [ "$#" -gt 0 ]; then
  candidates=("$@")
else
  base=""
  for ref in main origin/main; do
    if base=$(git merge-base HEAD "$ref" 2>/dev/null); then break; fi
  done
  if [ -z "$base" ]; then
    echo "tidy: no main branch to compare with; give the files" >&2
    exit 1
  fi
  mapfile -t changed < <({ git diff --name-only --diff-filter=d "$base"; git ls-files --others --exclude-standard; } |
                         grep -E '\.(cpp|h)$' | sort -u)
  candidates=()
  for file in "${changed[@]}"; do
    case "$file" in
      *.h) [ -f "${file%.h}.cpp" ] && candidates+=("${file%.h}.cpp") ;;
      *) [ -f "$file" ] && candidates+=("$file") ;;
    esac
  done
fi

files=()
for file in "${candidates[@]}"; do
  if grep -qF "\"$PWD/$file\"" "$build/compile_commands.json"; then files+=("$file"); fi
done
if [ "${#files[@]}" -eq 0 ]; then
  echo "tidy: no compiled C++ file to check"
  exit 0
fi

echo "tidy: ${#files[@]} file(s)"
printf '%s\0' "${files[@]}" | sort -zu |
  xargs -0 -n 4 -P "$(nproc)" clang-tidy -p "$build" --quiet 2> >(grep -vE 'warnings? generated|^Suppressed|-header-filter|-system-headers' >&2)
echo "tidy: clean"
