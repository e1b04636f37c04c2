#!/usr/bin/env bash
# Fails when an include crosses the layers. The layers are the build's own link
# lines: a file may include
#  - a file of the tree (each include resolved to the file it names: beside the
#    includer first, then from the source root) in a folder of its own target
#    or of a library the target links, directly or through PUBLIC links; the
#    tests' helpers under tests/ are free to every test;
#  - SDL, Dear ImGui, FreeType or X11 only when its target links that package.
# Targets come from add_library, add_executable and the helpers of
# cmake/Targets.cmake, links from target_link_libraries and the helpers' LIBS;
# both sides of an if() count. Every .cpp must belong to a target.
# Prints each offending line as file:line: and why. Usage: check-layers.sh [source root]
set -euo pipefail
root="${1:-$(dirname "$0")/..}"
cd "$root"

failures=0
fail() {
  echo "$1" >&2
  failures=$((failures + 1))
}

# ---------------------------------------------------------------- the tree
if git rev-parse --show-toplevel >/dev/null 2>&1 && [ "$(git rev-parse --show-toplevel)" = "$(pwd -P)" ]; then
  mapfile -t tree < <(git ls-files --cached --others --exclude-standard)
else
  mapfile -t tree < <(find . -type f -not -path './.git/*' -not -path './build*' | sed 's#^\./##')
fi
declare -A in_tree=()
sources=()
cmake_files=()
for file in "${tree[@]}"; do
  [ -f "$file" ] || continue  # deleted but not yet staged
  in_tree[$file]=1
  case "$file" in
    *.cpp | *.h | *.hpp | *.c | *.inl) sources+=("$file") ;;
    CMakeLists.txt | */CMakeLists.txt | *.cmake) cmake_files+=("$file") ;;
  esac
done

# Sets `path` to PATH with . and .. taken out; fails when it leaves the root.
normalise() {
  local part
  local -a parts=()
  local IFS=/
  for part in $1; do
    case "$part" in
      "" | .) ;;
      ..) [ "${#parts[@]}" -gt 0 ] || return 1; unset 'parts[-1]' ;;
      *) parts+=("$part") ;;
    esac
  done
  path="${parts[*]}"
}

# ---------------------------------------------------------------- the build's targets
# Each CMake command on one line: folder (. for the root), command, arguments, tab-separated;
# comments dropped, and function and macro bodies skipped (their names are parameters).
commands() {
  awk '
    function parse(file, s,    dir, n, i, c, name, args, token, depth, quoted, skip) {
      dir = file; if (!sub(/\/[^\/]*$/, "", dir)) dir = "."
      n = length(s); i = 1; skip = 0
      while (i <= n) {
        c = substr(s, i, 1)
        if (c == "#") { while (i <= n && substr(s, i, 1) != "\n") i++; continue }
        if (c !~ /[A-Za-z_]/) { i++; continue }
        name = ""
        while (i <= n && substr(s, i, 1) ~ /[A-Za-z0-9_]/) { name = name substr(s, i, 1); i++ }
        while (i <= n && substr(s, i, 1) ~ /[ \t]/) i++
        if (substr(s, i, 1) != "(") continue
        i++; depth = 1; args = ""; token = ""; quoted = 0
        while (i <= n && depth > 0) {
          c = substr(s, i, 1); i++
          if (quoted) {
            if (c == "\\") { token = token c substr(s, i, 1); i++ }
            else if (c == "\"") quoted = 0
            else token = token (c ~ /[\t\r\n]/ ? " " : c)
            continue
          }
          if (c == "\"") { quoted = 1; continue }
          if (c == "#") { while (i <= n && substr(s, i, 1) != "\n") i++; continue }
          if (c == "(") depth++
          if (c == ")" && --depth == 0) break
          if (c ~ /[ \t\r\n]/) { if (token != "") { args = args "\t" token; token = "" }; continue }
          token = token c
        }
        if (token != "") args = args "\t" token
        name = tolower(name)
        if (name == "function" || name == "macro") skip++
        else if (name == "endfunction" || name == "endmacro") skip--
        else if (!skip) print dir "\t" name args
      }
    }
    FNR == 1 && NR != 1 { parse(previous, text); text = "" }
    { text = text $0 "\n"; previous = FILENAME }
    END { if (NR) parse(previous, text) }
  ' "$@"
}

declare -A vars=()      # folder|NAME -> words
declare -A target_dir=() # target -> folder of the CMake file that declares it
declare -A target_sources=() library=() links=() public_links=()
declare -A owners=()     # source file -> " target ... "

# Sets `words` to the expansion of one argument in FOLDER: the source root and
# the current folder (as /FOLDER, so a path from the root starts with /), and
# variables set in this folder or one above it.
expand() {
  local arg=$1 dir=$2 name scope
  words=()
  [[ $arg == *'$<'* ]] && return 0
  arg=${arg//'${CMAKE_SOURCE_DIR}'/}
  arg=${arg//'${PROJECT_SOURCE_DIR}'/}
  arg=${arg//'${CMAKE_CURRENT_SOURCE_DIR}'//$dir}
  arg=${arg//'${CMAKE_CURRENT_LIST_DIR}'//$dir}
  if [[ $arg =~ ^\$\{([A-Za-z0-9_]+)\}$ ]]; then
    name=${BASH_REMATCH[1]}
    scope=$dir
    while :; do
      if [ -n "${vars[$scope|$name]+x}" ]; then read -ra words <<<"${vars[$scope|$name]}"; return 0; fi
      [ -n "$scope" ] || return 0
      [[ $scope == */* ]] && scope=${scope%/*} || scope=""
    done
  fi
  [[ $arg == *'${'* ]] && return 0
  words=("$arg")
}

# add_source TARGET FOLDER ARG: a source argument, relative to FOLDER.
add_source() {
  local word
  expand "$3" "$2"
  for word in "${words[@]}"; do
    [[ $word == /* ]] || word="/$2/$word"
    normalise "$word" || continue
    target_sources[$1]+=" $path"
    owners[$path]+=" $1 "
  done
}

# add_link TARGET VISIBILITY ARG
add_link() {
  local word
  expand "$3" "$4"
  for word in "${words[@]}"; do
    links[$1]+=" $word"
    [ "$2" = PRIVATE ] || public_links[$1]+=" $word"
  done
}

declare_target() {  # TARGET FOLDER IS_LIBRARY
  target_dir[$1]=$2
  [ "$3" = 1 ] && library[$1]=1
  target_sources[$1]+=""
  links[$1]+=""
  public_links[$1]+=""
}

while IFS=$'\t' read -ra command; do
  dir=${command[0]#.}
  name=${command[1]}
  args=("${command[@]:2}")
  [ "${#args[@]}" -gt 0 ] || continue
  target=${args[0]}
  case "$name" in
    set | list)
      if [ "$name" = list ]; then
        [ "${args[0]}" = APPEND ] || continue
        args=("${args[@]:1}")
      fi
      key="$dir|${args[0]}"
      for arg in "${args[@]:1}"; do
        [[ $arg == CACHE || $arg == PARENT_SCOPE ]] && break
        expand "$arg" "$dir"
        vars[$key]+=" ${words[*]}"
      done
      ;;
    file)
      [[ ${args[0]} == GLOB ]] || continue
      key="$dir|${args[1]}"
      vars[$key]+=""
      for arg in "${args[@]:2}"; do
        case "$arg" in CONFIGURE_DEPENDS | LIST_DIRECTORIES | true | false | RELATIVE) continue ;; esac
        expand "$arg" "$dir"
        for word in "${words[@]}"; do
          [[ $word == /* ]] || word="/$dir/$word"
          normalise "$word" || continue
          for match in $path; do [ -f "$match" ] && vars[$key]+=" /$match"; done
        done
      done
      ;;
    add_library | add_executable | vipla_library)
      [[ " ${args[*]} " == *" IMPORTED "* || " ${args[*]} " == *" ALIAS "* ]] && continue
      is_library=0
      [ "$name" = add_executable ] || is_library=1
      declare_target "$target" "$dir" "$is_library"
      for arg in "${args[@]:1}"; do
        case "$arg" in STATIC | SHARED | MODULE | OBJECT | INTERFACE | EXCLUDE_FROM_ALL | WIN32) continue ;; esac
        add_source "$target" "$dir" "$arg"
      done
      ;;
    vipla_test | vipla_fuzzer)
      declare_target "$target" "$dir" 0
      part=""
      for arg in "${args[@]:1}"; do
        case "$arg" in SOURCES | LIBS | LABELS) part=$arg; continue ;; esac
        case "$part" in
          SOURCES) add_source "$target" "$dir" "$arg" ;;
          LIBS) add_link "$target" PRIVATE "$arg" "$dir" ;;
        esac
      done
      ;;
    target_sources | target_link_libraries)
      visibility=PUBLIC
      for arg in "${args[@]:1}"; do
        case "$arg" in PUBLIC | PRIVATE | INTERFACE) visibility=$arg; continue ;; esac
        if [ "$name" = target_sources ]; then add_source "$target" "$dir" "$arg"
        else add_link "$target" "$visibility" "$arg" "$dir"; fi
      done
      ;;
  esac
done < <(commands "${cmake_files[@]}")

if [ "${#target_dir[@]}" -eq 0 ]; then
  echo "check-layers: no targets found in the CMake files" >&2
  exit 1
fi

# What a target's sources may use: itself, what it links, and what those pass on PUBLIC.
declare -A passed_on=()
pass_on() {  # sets passed_on[$1]: the target and its PUBLIC links, recursively
  [ -n "${passed_on[$1]+x}" ] && return 0
  passed_on[$1]=" $1 "
  local link
  for link in ${public_links[$1]:-}; do
    pass_on "$link"
    passed_on[$1]+="${passed_on[$link]}"
  done
}
declare -A reach=() folders=()
for target in "${!target_dir[@]}"; do
  reach[$target]=" $target "
  for link in ${links[$target]}; do
    pass_on "$link"
    reach[$target]+="${passed_on[$link]}"
  done
done
# The folders of a library: those of its sources, or of its CMake file when it lists none.
declare -A library_folders=()
for target in "${!target_dir[@]}"; do
  for file in ${target_sources[$target]}; do library_folders[$target]+=" ${file%/*} "; done
  [ -n "${library_folders[$target]:-}" ] || library_folders[$target]=" ${target_dir[$target]} "
done
for target in "${!target_dir[@]}"; do
  folders[$target]=" "
  for reached in ${reach[$target]}; do
    [ -n "${library[$reached]:-}" ] || [ "$reached" = "$target" ] || continue
    folders[$target]+="${library_folders[$reached]:-} "
  done
done

# ---------------------------------------------------------------- the includes
# Every include, resolved: the file it names beside the includer (quoted), then
# from the root. An include the tree does not hold stays as named.
records=()              # file:line, then the included path (tree), <name> (outside) or =MACRO
declare -A includers=() # included tree file -> " file ... "
while IFS=$'\t' read -r file line delimiter named; do
  if [ "$delimiter" = = ]; then
    records+=("$file:$line" "=$named")
    continue
  fi
  dir=${file%/*}
  [ "$dir" = "$file" ] && dir=""
  candidates=("$named")
  [ "$delimiter" = '"' ] && candidates=("/$dir/$named" "$named")
  included="<$named>"
  for candidate in "${candidates[@]}"; do
    [[ $candidate == /* && $candidate != "/$dir/"* ]] && break  # a real absolute path
    if [[ $candidate == *./* ]]; then
      if ! normalise "$candidate"; then included="../"; break; fi
    else
      path=${candidate#"/$dir/"}
      [ "$path" = "$candidate" ] || path=${dir:+$dir/}$path
    fi
    if [ -n "${in_tree[$path]:-}" ]; then
      included=$path
      includers[$path]+=" $file "
      break
    fi
  done
  records+=("$file:$line" "$included")
done < <(awk '
  /^[ \t]*#[ \t]*include/ {
    text = $0
    sub(/^[ \t]*#[ \t]*include[ \t]*/, "", text)
    delimiter = substr(text, 1, 1)
    if (delimiter == "\"" || delimiter == "<") {
      closing = delimiter == "<" ? ">" : "\""
      text = substr(text, 2)
      end = index(text, closing)
      if (end) print FILENAME "\t" FNR "\t" delimiter "\t" substr(text, 1, end - 1)
    } else if (match(text, /^[A-Za-z_][A-Za-z0-9_]*/) && $0 !~ /include_next/) {
      print FILENAME "\t" FNR "\t=\t" substr(text, 1, RLENGTH)
    }
  }' "${sources[@]}")

# A file's targets: those that list it, or those of the source of its name. A
# test helper with no source of its own goes with every target of the files
# that include it; another header goes with the libraries of its folder (any
# one of them is enough), or its targets when the folder holds no library.
declare -A folder_targets=() folder_libraries=() owned_cache=() any_cache=()
for file in "${!owners[@]}"; do
  folder_targets[${file%/*}]+="${owners[$file]}"
  for target in ${owners[$file]}; do
    [ -n "${library[$target]:-}" ] && folder_libraries[${file%/*}]+=" $target "
  done
done
owners_of() {  # sets `owned_by` and `any` for a file
  local file=$1 stem=${1%.*} ext includer collected
  if [ -n "${owned_cache[$file]+x}" ]; then owned_by=${owned_cache[$file]}; any=${any_cache[$file]}; return 0; fi
  any=0
  owned_by=${owners[$file]:-}
  for ext in cpp c; do
    [ -n "$owned_by" ] || owned_by=${owners[$stem.$ext]:-}
  done
  if [ -z "$owned_by" ] && [[ $file == tests/* ]]; then
    owned_cache[$file]=""  # an include cycle ends here
    any_cache[$file]=0
    collected=""
    for includer in ${includers[$file]:-}; do
      owners_of "$includer"
      collected+=" $owned_by "
    done
    owned_by=$collected
    any=0
  elif [ -z "$owned_by" ]; then
    any=1
    owned_by=${folder_libraries[${file%/*}]:-${folder_targets[${file%/*}]:-}}
  fi
  owned_cache[$file]=$owned_by
  any_cache[$file]=$any
}

# Sets `package` to the link target that brings a device library's HEADER.
package_of() {
  case "$1" in
    SDL.h | SDL_*.h | SDL2/*) package=PkgConfig::SDL2 ;;
    imgui*.h | backends/imgui* | misc/freetype/* | misc/cpp/*) package=PkgConfig::IMGUI ;;
    ft2build.h | freetype/* | FT_*_H) package=PkgConfig::FREETYPE ;;
    X11/*) package=PkgConfig::X11 ;;
    *) package="" ;;
  esac
}

# Fails WHERE unless every target in `owned_by` (any one, when `any` is 1) has
# `needed` in the list named LIST; WHY is the message, %s the targets lacking it.
require() {
  local where=$1 why=$2 target found=0 lacking
  local -n list=$3
  local -a missing=()
  for target in $owned_by; do
    if [[ ${list[$target]} == *" $needed "* ]]; then found=1; else missing+=("$target"); fi
  done
  if [ "${#missing[@]}" -gt 0 ] && { [ "$any" = 0 ] || [ "$found" = 0 ]; }; then
    lacking=$(printf '%s\n' "${missing[@]}" | sort -u | paste -sd ',' | sed 's/,/, /g')
    fail "$where: ${why//%s/$lacking}"
  fi
}

for file in "${sources[@]}"; do
  [[ $file == *.c || $file == *.cpp ]] && [ -z "${owners[$file]:-}" ] &&
    fail "$file:1: no target of the build compiles it"
done

for ((i = 0; i < ${#records[@]}; i += 2)); do
  where=${records[i]}
  included=${records[i + 1]}
  file=${where%:*}
  if [ "$included" = "../" ]; then
    fail "$where: includes a file outside the source tree"
    continue
  fi
  owners_of "$file"
  [ -n "$owned_by" ] || continue  # compiled by no target: nothing links it

  if [[ $included == '<'*'>' || $included == =* ]]; then
    named=${included#=}
    named=${named#<}
    named=${named%>}
    package_of "$named"
    if [ -z "$package" ]; then
      [[ $included == =* ]] && fail "$where: includes $named, a macro naming no file the check knows"
      continue
    fi
    needed=$package
    require "$where" "includes $named: $package is not linked by %s" reach
    continue
  fi

  [[ $included == tests/* ]] && continue  # the tests' shared helpers
  needed=${included%/*}
  [ "$needed" = "$included" ] && needed=""
  require "$where" "includes $included: no library in ${needed:-the root}/ is linked by %s" folders
done

if [ "$failures" -ne 0 ]; then
  echo "check-layers: $failures include(s) cross the layers" >&2
  exit 1
fi
echo "check-layers: every include keeps to its target's links"
