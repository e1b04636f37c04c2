#!/usr/bin/env bash
# Fails when a source file crosses the layers:
#  - SDL or ImGui included outside platform/, except by the programs that
#    drive the real devices (tests/sdl, tests/e2e, bench, tools) and by a test
#    that includes the SDL backend it tests;
#  - a project header included across an arrow the layering does not have:
#      platform/kernel <- vcl, winmm, gdi <- ddraw <- sdl, fake, web
#      platform/ (not sdl, fake, web) <- engine, sound <- game <- console <- the program
#    (the program is game/main.cpp; only tests, benchmarks and fuzzers use the fakes).
# Prints each offending line as file:line: and why. Usage: check-layers.sh [source root]
set -euo pipefail
root="${1:-$(dirname "$0")/..}"
cd "$root"

standins="platform/kernel platform/vcl platform/winmm platform/gdi platform/ddraw"
declare -A allowed=(
  [platform/kernel]="platform/kernel"
  [platform/vcl]="platform/kernel platform/vcl"
  [platform/winmm]="platform/kernel platform/winmm"
  [platform/gdi]="platform/kernel platform/gdi"
  [platform/ddraw]="platform/kernel platform/gdi platform/ddraw"
  [platform/sdl]="$standins platform/sdl"
  [platform/fake]="$standins platform/fake"
  [platform/web]="$standins platform/sdl platform/web"
  [engine]="$standins engine"
  [sound]="$standins sound"
  [game]="$standins engine sound game"
  [console]="$standins engine sound game console"
  [program]="$standins platform/sdl engine sound game console"
)

# Sets `layer` to the layer of a source file or of an included project path.
layer_of() {
  case "$1" in
    game/main.cpp) layer=program ;;
    platform/*/*) layer=${1#platform/}; layer="platform/${layer%%/*}" ;;
    */*) layer=${1%%/*} ;;
    *) layer="" ;;
  esac
}

device_include='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](SDL2?/|SDL[_.]|imgui|backends/imgui|misc/freetype)'
project_include='^[[:space:]]*#[[:space:]]*include[[:space:]]*"([a-z]+/[^"]+)"'

failures=0
fail() {
  echo "$1" >&2
  failures=$((failures + 1))
}

mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' '*.hpp' '*.c' '*.inl' 2>/dev/null ||
                     find . \( -name '*.cpp' -o -name '*.h' \) -not -path './build*' | sed 's#^\./##')
# Tests that include the SDL backend they test may include SDL as well.
declare -A backend_tests=()
while IFS= read -r file; do backend_tests[$file]=1; done < <(
  grep -El '^[[:space:]]*#[[:space:]]*include[[:space:]]*"platform/sdl/' -- "${files[@]}" | grep '^tests/' || true)

while IFS= read -r hit; do
  file=${hit%%:*}
  rest=${hit#*:}
  line=${rest%%:*}
  text=${rest#*:}

  if [[ $text =~ $device_include ]]; then
    case "$file" in
      platform/* | tests/sdl/* | tests/e2e/* | bench/* | tools/*) ;;
      *) [[ -n "${backend_tests[$file]:-}" ]] || fail "$file:$line: SDL or ImGui included outside platform/" ;;
    esac
    continue
  fi

  # Arrows between the product's folders; tests, benchmarks, fuzzers and tools may include any of them.
  layer_of "$file"
  from=$layer
  [[ -n "${allowed[$from]:-}" && $text =~ $project_include ]] || continue
  included=${BASH_REMATCH[1]}
  layer_of "$included"
  if [[ " ${allowed[$from]} " != *" $layer "* ]]; then
    fail "$file:$line: $from includes $included ($layer is not below it)"
  fi
done < <(grep -EHn '^[[:space:]]*#[[:space:]]*include' -- "${files[@]}" || true)

if [ "$failures" -ne 0 ]; then
  echo "check-layers: $failures include(s) cross the layers" >&2
  exit 1
fi
echo "check-layers: every include keeps to its layer"
