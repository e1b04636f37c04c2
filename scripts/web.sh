#!/usr/bin/env bash
# The game in the browser: built with emscripten into build-web/site/ (a static
# site: vipla.html, vipla.js, vipla.wasm, vipla.data), then served or tested.
#   scripts/web.sh            build, then serve on http://127.0.0.1:8000/vipla.html
#   scripts/web.sh --build    build only
#   scripts/web.sh --test     build, then play the page in headless chromium (tests/web)
# The libraries under the game are built once, into build-web/deps/.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=serve
case "${1:-}" in
  "") ;;
  --build) mode=build ;;
  --test) mode=test ;;
  *) echo "usage: scripts/web.sh [--build | --test]" >&2; exit 2 ;;
esac
port=${VIPLA_WEB_PORT:-8000}

if [ "${VIPLA_SKIP_INSTALL:-}" != "1" ]; then bash scripts/install-deps.sh --web; fi
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}  # emscripten's tools find acorn there

bash scripts/web-deps.sh build-web/deps
nice -n 10 emcmake cmake -S . -B build-web/game -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DVIPLA_WEB_DEPS="$PWD/build-web/deps/prefix" -DVIPLA_WEB_SITE="$PWD/build-web/site" > build-web/configure.log \
  || { cat build-web/configure.log; exit 1; }
nice -n 10 cmake --build build-web/game -j "$(nproc)" --target vipla
echo "web: the page is in build-web/site/"

case "$mode" in
  build) ;;
  test) exec python3 tests/web/test_web.py build-web/site ;;
  serve)
    echo "web: Vipla at http://127.0.0.1:$port/vipla.html (Ctrl+C ends)"
    exec python3 -m http.server --bind 127.0.0.1 --directory build-web/site "$port" ;;
esac
