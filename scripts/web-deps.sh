#!/usr/bin/env bash
# Builds the libraries of the browser build with emscripten from Debian's own
# source packages, once: SDL2, FreeType and Dear ImGui, installed
# under build-web/deps/prefix. A library is built again only when its pinned
# version changes (or its stamp is removed).
# A built set is also kept in a cache folder outside the clone, keyed by this
# script (the pinned versions and the build's options) and emscripten's version;
# a deps folder with nothing built takes it from there when the key matches.
#   scripts/web-deps.sh [DEPS_FOLDER]     default: build-web/deps
#   VIPLA_WEB_CACHE=FOLDER                default: ~/.cache/vipla/web-deps; "off" keeps no cache
set -euo pipefail
self=$(realpath "$0")
cd "$(dirname "$0")/.."

deps=$(realpath -m "${1:-build-web/deps}")
prefix=$deps/prefix
jobs=$(nproc)
cache_root=${VIPLA_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vipla/web-deps}

# Source package = Debian version. Another Debian revision of the same upstream
# version is taken when the archive no longer carries this one.
sources=(
  "libsdl2=2.26.5+dfsg-1"
  "freetype=2.12.1+dfsg-5+deb12u4"
  "imgui=1.86+ds-1"
)

export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
# Heavy builds share the machine: run them below the usual priority.
nicely() { nice -n 10 "$@"; }

# ---------------------------------------------------------------- sources

# A private apt configuration: deb-src entries for the archives the machine's
# own apt uses, with lists and caches under the deps folder.
apt_dir=$deps/apt
apt_options=(
  -o "Dir::Etc::sourcelist=$apt_dir/sources.list"
  -o "Dir::Etc::sourceparts=$apt_dir/sources.list.d"
  -o "Dir::State::Lists=$apt_dir/lists"
  -o "Dir::Cache=$apt_dir/cache"
  -o "Debug::NoLocking=1"
  -o "APT::Sandbox::User=root"
)
apt_ready=0
prepare_apt() {
  [ "$apt_ready" = 1 ] && return
  rm -rf "$apt_dir"
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  : > "$apt_dir/sources.list"
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list > "$apt_dir/sources.list"
  fi
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    sed 's/^Types:.*/Types: deb-src/' "$f" > "$apt_dir/sources.list.d/$(basename "$f")"
  done
  for f in /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" > "$apt_dir/sources.list.d/$(basename "$f")"
  done
  apt-get "${apt_options[@]}" update -q > "$apt_dir/update.log" 2>&1 || { cat "$apt_dir/update.log"; exit 1; }
  apt_ready=1
}

# fetch PACKAGE=VERSION: unpacks the source into $deps/src and prints its folder.
fetch() {
  local package=${1%%=*} version=${1#*=}
  local upstream=${version%-*}
  local folder=$deps/src/$package-$upstream
  if [ -f "$folder/.unpacked-$version" ]; then echo "$folder"; return; fi
  for f in "$folder".*; do [ -e "$f" ] && rm -rf "$f"; done
  prepare_apt
  local offered
  offered=$(apt-cache "${apt_options[@]}" showsrc "$package" | sed -n 's/^Version: //p')
  if ! grep -qxF "$version" <<< "$offered"; then
    local other
    other=$(grep -E "^${upstream//+/\\+}-" <<< "$offered" | sort -V | tail -1 || true)
    if [ -z "$other" ]; then
      echo "web-deps: $package $version is not in the archive (offered: $(echo $offered))" >&2
      exit 1
    fi
    echo "web-deps: $package $version is gone from the archive; taking $other" >&2
    version=$other
  fi
  rm -rf "$folder"
  mkdir -p "$deps/src"
  (cd "$deps/src" && apt-get "${apt_options[@]}" source -q "$package=$version" > "$package.log" 2>&1) \
    || { cat "$deps/src/$package.log" >&2; exit 1; }
  touch "$folder/.unpacked-$1"
  echo "$folder"
}

stamp() { echo "$prefix/.built-${1%%=*}"; }
built() { [ -f "$(stamp "$1")" ] && [ "$(cat "$(stamp "$1")")" = "$1" ]; }

configure_build_install() {  # NAME SOURCE_FOLDER CMAKE_ARGS...
  local name=$1 source=$2
  shift 2
  local build=$deps/build/$name
  rm -rf "$build"
  nicely emcmake cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    "$@" > "$deps/build-$name.log" 2>&1 || { tail -40 "$deps/build-$name.log"; exit 1; }
  nicely cmake --build "$build" -j "$jobs" >> "$deps/build-$name.log" 2>&1 || { tail -40 "$deps/build-$name.log"; exit 1; }
  cmake --install "$build" >> "$deps/build-$name.log" 2>&1 || { tail -40 "$deps/build-$name.log"; exit 1; }
}

# ---------------------------------------------------------------- the cache

cache_key() {
  local version
  version=$(emcc --version 2>/dev/null || true)
  { cat "$self"; echo "${version%%$'\n'*}"; } | sha256sum | cut -c1-16
}
cache=""
if [ "$cache_root" != off ]; then cache=$cache_root/$(cache_key); fi

# Every library built here: nothing to take from the cache or to put in it.
all_built() {
  local s
  for s in "${sources[@]}"; do built "$s" || return 1; done
}

# The prefix as built names its own folder in pkg-config and CMake files: moved, they name the new one.
restore_from_cache() {
  [ -n "$cache" ] && [ -f "$cache/complete" ] || return 1
  local old
  old=$(cat "$cache/prefix-path")
  rm -rf "$prefix"
  mkdir -p "$deps"
  cp -a "$cache/prefix" "$prefix"
  { grep -rlF --include='*.pc' --include='*.cmake' --include='*-config' "$old" "$prefix" || true; } |
    while IFS= read -r file; do sed -i "s|$old|$prefix|g" "$file"; done
  echo "web-deps: taken from the cache $cache"
}

store_in_cache() {
  [ -n "$cache" ] || return 0
  local tmp=$cache.partial.$$
  rm -rf "$tmp" && mkdir -p "$tmp"
  cp -a "$prefix" "$tmp/prefix"
  echo "$prefix" > "$tmp/prefix-path"
  touch "$tmp/complete"
  rm -rf "$cache" && mv "$tmp" "$cache"
  # Sets under other keys are left from older pins or another emscripten: only the newest few stay.
  ls -1dt "$cache_root"/*/ 2>/dev/null | tail -n +4 | while IFS= read -r old; do rm -rf "$old"; done
  echo "web-deps: kept in the cache $cache"
}

if ! all_built && restore_from_cache && all_built; then
  echo "web-deps: ready in $prefix"
  exit 0
fi

mkdir -p "$prefix"
started=$SECONDS
built_here=0

# ---------------------------------------------------------------- SDL2
# No threads: timers run from the page's event loop.
if ! built "${sources[0]}"; then
  echo "web-deps: SDL2"
  src=$(fetch "${sources[0]}")
  configure_build_install sdl2 "$src" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
  echo "${sources[0]}" > "$(stamp "${sources[0]}")"
  built_here=1
fi

# ---------------------------------------------------------------- FreeType
if ! built "${sources[1]}"; then
  echo "web-deps: FreeType"
  src=$(fetch "${sources[1]}")
  configure_build_install freetype "$src" -DBUILD_SHARED_LIBS=OFF \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BROTLI=ON
  echo "${sources[1]}" > "$(stamp "${sources[1]}")"
  built_here=1
fi

# ---------------------------------------------------------------- Dear ImGui
# Laid out as Debian's libimgui-dev: headers in include/imgui (backends/ below),
# the core, imgui_stdlib, the SDL2 platform backend and imgui_freetype in one
# library, and an imgui.pc.
if ! built "${sources[2]}"; then
  echo "web-deps: Dear ImGui"
  src=$(fetch "${sources[2]}")
  build=$deps/build/imgui
  rm -rf "$build" && mkdir -p "$build"
  # Its own copies of stb_truetype and stb_rect_pack (Debian's build takes libstb's).
  units=(imgui.cpp imgui_draw.cpp imgui_tables.cpp imgui_widgets.cpp misc/cpp/imgui_stdlib.cpp
         misc/freetype/imgui_freetype.cpp backends/imgui_impl_sdl.cpp)
  printf '%s\n' "${units[@]}" | nicely xargs -P "$jobs" -I{} sh -c \
    'em++ -std=c++17 -O2 -fexceptions -DNDEBUG -I"$1" -I"$2/include/SDL2" -I"$2/include/freetype2" -c "$1/{}" -o "$3/$(basename {} .cpp).o"' \
    _ "$src" "$prefix" "$build"
  rm -f "$prefix/lib/libimgui.a"
  emar rcs "$prefix/lib/libimgui.a" "$build"/*.o
  mkdir -p "$prefix/include/imgui/backends" "$prefix/lib/pkgconfig"
  cp "$src"/*.h "$src"/misc/cpp/*.h "$src"/misc/freetype/*.h "$prefix/include/imgui/"
  cp "$src"/backends/*.h "$prefix/include/imgui/backends/"
  # The SDL_Renderer backend ships as source only, as in Debian's package.
  mkdir -p "$prefix/share/imgui/backends"
  cp "$src"/backends/imgui_impl_sdlrenderer.* "$prefix/share/imgui/backends/"
  sed -e "s|@prefix@|$prefix|; s|@libdir@|lib|; s|@includedir@|include/imgui|; s|@version@|$(v=${sources[2]#*=}; echo "${v%%+*}")|" \
      -e '/^Requires: stb/d' "$src/imgui.pc.in" > "$prefix/lib/pkgconfig/imgui.pc"
  echo "${sources[2]}" > "$(stamp "${sources[2]}")"
  built_here=1
fi

if [ "$built_here" = 1 ] || { [ -n "$cache" ] && [ ! -f "$cache/complete" ]; }; then store_in_cache; fi
echo "web-deps: ready in $prefix ($((SECONDS - started)) s)"
