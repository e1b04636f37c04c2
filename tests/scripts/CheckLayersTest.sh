#!/usr/bin/env bash
# scripts/check-layers.sh on scratch copies of the tree's sources and CMake
# files, each with changes planted: a case holds when the check passes, or
# fails naming the planted line, as the case expects.
#   CheckLayersTest.sh [source root]
set -euo pipefail
root=$(cd "${1:-$(dirname "$0")/../..}" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/vipla-layers-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

cd "$root"
mkdir "$scratch/pristine"
{ git ls-files --cached --others --exclude-standard 2>/dev/null ||
  find . -type f -not -path './build*' -not -path './.git/*' | sed 's#^\./##'; } |
  grep -E '(\.(cpp|h|hpp|c|inl|cmake)|CMakeLists\.txt)$' |
  while IFS= read -r file; do [ -f "$file" ] && printf '%s\0' "$file"; done |
  xargs -0 cp --parents -t "$scratch/pristine"

# name | expected: pass, or the failure's text (NN: the line last planted) | changes:
# FILE<<LINE appends a line, FILE~EXPRESSION edits with sed.
cases=(
  "the tree as it is|pass"
  "a relative include across the layers|engine/E_DDraw.cpp:NN: includes console/KeyComs.h: no library in console/ is linked by vipla_engine|engine/E_DDraw.cpp<<#include \"../console/KeyComs.h\""
  "a relative include that wanders back|engine/E_DDraw.cpp:NN: includes console/KeyComs.h: no library in console/ is linked by vipla_engine|engine/E_DDraw.cpp<<#include \"./../engine/../console/KeyComs.h\""
  "the same include from the root|engine/E_DDraw.cpp:NN: includes console/KeyComs.h: no library in console/ is linked by vipla_engine|engine/E_DDraw.cpp<<#include \"console/KeyComs.h\""
  "the same include in angle brackets|engine/E_DDraw.cpp:NN: includes console/KeyComs.h: no library in console/ is linked by vipla_engine|engine/E_DDraw.cpp<<  #  include <console/KeyComs.h>"
  "a header beside the includer|pass|engine/E_DDSurface.cpp<<#include \"E_DDraw.h\""
  "a header of a library the target links|pass|game/Rules.cpp<<#include \"../sound/WaveSound2.h\""
  "the fakes in the game|game/Rules.cpp:NN: includes platform/fake/FakeDisplay.h: no library in platform/fake/ is linked by vipla_game|game/Rules.cpp<<#include \"platform/fake/FakeDisplay.h\""
  "a library the test does not link|tests/vcl/ControlsTest.cpp:NN: includes game/MainForm.h: no library in game/ is linked by vcl_tests|tests/vcl/ControlsTest.cpp<<#include \"game/MainForm.h\""
  "an include leaving the tree|engine/E_DDraw.cpp:NN: includes a file outside the source tree|engine/E_DDraw.cpp<<#include \"../../../etc/hostname\""
  "SDL in the game|game/Rules.cpp:NN: includes SDL2/SDL.h: PkgConfig::SDL2 is not linked by vipla_game|game/Rules.cpp<<#include <SDL2/SDL.h>"
  "ImGui in the form library|platform/vcl/Forms.cpp:NN: includes imgui.h: PkgConfig::IMGUI is not linked by vipla_vcl|platform/vcl/Forms.cpp<<#include <imgui.h>"
  "SDL in a test that links it|pass|tests/sdl/KeysTest.cpp<<#include <SDL.h>"
  "the SDL backend in a header of the game|game/Board.h:NN: includes platform/sdl/SdlApp.h: no library in platform/sdl/ is linked by vipla_game, vipla_launch|game/Board.h<<#include \"platform/sdl/SdlApp.h\""
  "a link taken away|includes sound/WaveSound2.h: no library in sound/ is linked by vipla_game|game/CMakeLists.txt~s/ vipla_sound / /"
  "a link that allows it|pass|engine/CMakeLists.txt~s/PUBLIC vipla_ddraw/PUBLIC vipla_console vipla_ddraw/|engine/E_DDraw.cpp<<#include \"../console/KeyComs.h\""
  "a source no target compiles|engine/Stray.cpp:1: no target of the build compiles it|engine/Stray.cpp<<#include \"engine/E_DDraw.h\""
)

failed=0
for row in "${cases[@]}"; do
  IFS='|' read -ra fields <<<"$row"
  name=${fields[0]}
  expected=${fields[1]}
  tree="$scratch/tree"
  rm -rf "$tree" && cp -r "$scratch/pristine" "$tree"
  line=""
  for change in "${fields[@]:2}"; do
    if [[ $change == *'<<'* ]]; then
      file="$tree/${change%%<<*}"
      echo "${change#*<<}" >>"$file"
      line=$(wc -l <"$file")
    else
      sed -i "${change#*~}" "$tree/${change%%~*}"
    fi
  done
  expected=${expected//NN/$line}
  if output=$(bash "$root/scripts/check-layers.sh" "$tree" 2>&1); then status=pass; else status=fail; fi
  if [[ $expected == pass && $status == pass ]] || [[ $expected != pass && $status == fail && $output == *"$expected"* ]]; then
    echo "ok: $name"
  else
    echo "FAILED: $name: expected '$expected', the check said:" >&2
    echo "$output" | sed 's/^/    /' >&2
    failed=$((failed + 1))
  fi
done

if [ "$failed" -ne 0 ]; then
  echo "CheckLayersTest: $failed case(s) failed" >&2
  exit 1
fi
echo "CheckLayersTest: every case as expected"
