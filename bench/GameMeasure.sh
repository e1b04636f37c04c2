#!/usr/bin/env bash
# Measures the real program under Xvfb: time from start to the first frame
# (with the trace of each start-up step, and a bare SDL window as the floor),
# resident memory after start, CPU at the menu and while playing level 10, and
# the time each way of quitting takes to end the process.
#   bash bench/GameMeasure.sh [BIN_DIR] [RUNS] [start]
# (default build-bench/bin, 11 runs; "start": only the first frames and memory)
# A run that misses what it waits for is reported with its trace; the others go on.
set -uo pipefail
bin=$(cd "${1:-build-bench/bin}" && pwd)
runs=${2:-11}
only=${3:-}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" bash "$0" "$bin" "$runs" "$only"
fi
cd "$bin"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

start() {
  ./vipla "$@" > "$out/stdout" 2>/dev/null &
  pid=$!
}
stop() {
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
# Processor time of every thread, in nanoseconds (finer than the clock ticks of /proc/PID/stat).
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{ t += $1 } END { printf "%d", t }'; }
percent() { awk -v d="$1" 'BEGIN { printf "%.2f %%", d / 1e9 / 10 * 100 }'; }
wait_line() {
  for _ in $(seq 1 200); do
    grep -q "$1" "$2" 2>/dev/null && return 0
    sleep 0.05
  done
  return 1
}
# Waits up to 10 s for the child to end (a zombie has ended), polling often
# enough that the figure is not rounded up to the poll.
wait_gone() {
  local state end=$(($(date +%s%N) + 10000000000))
  while [ "$(date +%s%N)" -lt "$end" ]; do
    state=Z
    [ -r "/proc/$1/stat" ] && read -r _ _ state _ < "/proc/$1/stat"
    if [ "$state" = Z ]; then wait "$1"; return 0; fi
  done
  return 1
}
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
sorted() { printf '%s\n' "$@" | sort -n | tr '\n' ' '; }

# Runs program $1 $runs times with the start trace; prints wall and processor
# milliseconds to its first frame, and keeps the trace of the median run. A run
# with no first frame in its wait is reported with what it printed.
first_frames() {
  local program=$1 walls=() cpus=() line status
  for i in $(seq 1 "$runs"); do
    VIPLA_TRACE_START=$(date +%s%6N) "./$program" > /dev/null 2> "$out/$program.$i" &
    pid=$!
    wait_line ": first frame" "$out/$program.$i"
    if ! kill -0 "$pid" 2>/dev/null; then wait "$pid"; status=$?; else status=running; fi
    stop
    if ! line=$(grep ": first frame" "$out/$program.$i"); then
      echo "  run $i: no first frame within 10 s (status $status); it printed:"
      sed 's/^/    /' "$out/$program.$i"
      continue
    fi
    walls+=("$(echo "$line" | awk '{ print $2 }')")
    cpus+=("$(echo "$line" | awk '{ print $5 }')")
  done
  if [ "${#walls[@]}" -eq 0 ]; then return; fi
  local mid
  mid=$(median "${walls[@]}")
  echo "  wall ms: $(sorted "${walls[@]}")(median $mid)"
  echo "  cpu ms:  $(sorted "${cpus[@]}")(median $(median "${cpus[@]}"))"
  for i in $(seq 1 "$runs"); do
    if grep -q "start: *$mid ms" "$out/$program.$i"; then
      echo "  trace of the median run (wall from launch, processor time):"
      sed 's/^start: */    /' "$out/$program.$i"
      break
    fi
  done
}

echo "Bare SDL window (video, window, software renderer, one present), $runs runs:"
first_frames bare_window
echo "Vipla, $runs runs:"
first_frames vipla

resident() {
  echo "$(awk '/VmRSS/ { print $2, $3 }' /proc/$1/status)" \
    "(anonymous $(awk '/RssAnon/ { print $2, $3 }' /proc/$1/status)," \
    "files $(awk '/RssFile/ { print $2, $3 }' /proc/$1/status)," \
    "shared memory $(awk '/RssShmem/ { print $2, $3 }' /proc/$1/status);" \
    "proportional $(awk '/^Pss:/ { print $2, $3 }' /proc/$1/smaps_rollup))"
}

VIPLA_TRACE_START=$(date +%s%6N) ./bare_window --stay > /dev/null 2> "$out/bare" &
pid=$!
wait_line ": first frame" "$out/bare" || echo "(the bare window showed no first frame within 10 s)"
sleep 1
echo "Resident, bare SDL window: $(resident "$pid")"
stop

start
wait_line "Execing CONFIG.CFG" "$out/stdout" || echo "(no start-up within 10 s)"
sleep 1
echo "Resident after start: $(resident "$pid")"
if [ "$only" = start ]; then
  stop
  exit 0
fi
sleep 1
a=$(cpu_ns "$pid")
sleep 10
b=$(cpu_ns "$pid")
echo "CPU at the menu, 10 s: $(percent $((b - a)))" \
  "(threads: $(cat /proc/$pid/task/*/comm | tr '\n' ' '))"
stop

# SHOW_MENU closes the menu that start-up opens, and the first turn starts the
# clock of a game that waits for it (the shipped SVREADYSTART 1).
start +SZMAZENAME Open.maz +LEVEL 10 +NEW_GAME +SHOW_MENU ++LEFT
wait_line "Starting New Game" "$out/stdout" || echo "(no game within 10 s)"
sleep 1
a=$(cpu_ns "$pid")
sleep 10
b=$(cpu_ns "$pid")
echo "CPU playing level 10, 10 s: $(percent $((b - a)))"
echo "Resident while playing: $(awk '/VmRSS/ { print $2, $3 }' /proc/$pid/status)"
stop

# Each way of quitting, $runs times while a game plays behind the menu (the
# Exit button is on it): milliseconds from the
# request (the script's clock just before it sends it) to the end of the
# process, and from the program's own "quit asked" to that end.
window_of() {
  local id=""
  for _ in $(seq 1 100); do
    id=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -1)
    [ -n "$id" ] && break
    sleep 0.05
  done
  echo "$id"
}
# The Exit button's middle (360, 316 of the 800 x 600 picture) in window coordinates.
exit_button() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  awk -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN {
    s = w / 800 < h / 600 ? w / 800 : h / 600; if (s >= 1) s = int(s)
    printf "%d %d", (w - 800 * s) / 2 + 360 * s, (h - 600 * s) / 2 + 316 * s }'
}
quit_times() {
  local how=$1 totals=() owns=() origin id sent ended asked slowest=0 trace="" sender
  for i in $(seq 1 "$runs"); do
    origin=$(date +%s%6N)
    VIPLA_TRACE_START=$origin ./vipla +SZMAZENAME Open.maz +LEVEL 10 +NEW_GAME ++LEFT > "$out/stdout" 2> "$out/quit.$i" &
    pid=$!
    id=""
    if wait_line "Starting New Game" "$out/stdout"; then id=$(window_of "$pid"); fi
    if [ -z "$id" ]; then
      echo "  run $i: no game window within 10 s; it printed:"
      sed 's/^/    /' "$out/quit.$i"
      stop
      continue
    fi
    case $how in
      exit) xdotool mousemove --window "$id" $(exit_button "$id"); sleep 0.2 ;;
    esac
    # The sender runs beside, so its own ending is not counted.
    sent=$(date +%s%6N)
    case $how in
      exit) xdotool click 1 2>/dev/null & ;;
      quit) xdotool key --window "$id" F10 2>/dev/null & ;;
      close) ./vipla_close_window "$id" & ;;
      term) kill -TERM "$pid" & ;;
    esac
    sender=$!
    if ! wait_gone "$pid"; then
      echo "  run $i: still running 10 s after the request; it printed:"
      sed 's/^/    /' "$out/quit.$i"
      stop
      wait "$sender"
      continue
    fi
    ended=$(date +%s%6N)
    wait "$sender"
    asked=$(awk '/: quit asked/ { print $2 }' "$out/quit.$i")
    if [ -z "$asked" ]; then
      echo "  run $i: the program saw no quit; it printed:"
      sed 's/^/    /' "$out/quit.$i"
      continue
    fi
    totals+=("$(( (ended - sent) / 1000 ))")
    owns+=("$(awk -v e="$ended" -v o="$origin" -v a="$asked" 'BEGIN { printf "%d", (e - o) / 1000 - a }')")
    # The steps of the slowest run, from the request on.
    if [ "${owns[-1]}" -ge "$slowest" ]; then
      slowest=${owns[-1]}
      trace=$(awk -v s="$sent" -v o="$origin" '/^quit:/ { printf "    %7.1f ms: %s %s\n", $2 - (s - o) / 1000, $7, $8 }' \
        "$out/quit.$i"; awk -v s="$sent" -v e="$ended" 'BEGIN { printf "    %7.1f ms: process ended\n", (e - s) / 1000 }')
    fi
  done
  if [ "${#totals[@]}" -eq 0 ]; then return; fi
  echo "  from the request: $(sorted "${totals[@]}")(median $(median "${totals[@]}") ms)"
  echo "  from quit asked:  $(sorted "${owns[@]}")(median $(median "${owns[@]}") ms)"
  echo "  the slowest run, from the request:"
  echo "$trace"
}
echo "Quitting while playing level 10, $runs runs each (ms to the end of the process):"
echo " the Exit button:"; quit_times exit
echo " QUIT (F10):"; quit_times quit
echo " the window closed:"; quit_times close
echo " SIGTERM:"; quit_times term
