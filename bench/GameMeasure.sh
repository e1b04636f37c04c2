#!/usr/bin/env bash
# Measures the real program under Xvfb: time from start to the first frame
# (with the trace of each start-up step, and a bare SDL window as the floor),
# resident memory after start, CPU at the menu and while playing level 10.
#   bash bench/GameMeasure.sh [BIN_DIR] [RUNS]     (default build-bench/bin, 11 runs)
set -euo pipefail
bin=$(cd "${1:-build-bench/bin}" && pwd)
runs=${2:-11}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" bash "$0" "$bin" "$runs"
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
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
sorted() { printf '%s\n' "$@" | sort -n | tr '\n' ' '; }

# Runs program $1 $runs times with the start trace; prints wall and processor
# milliseconds to its first frame, and keeps the trace of the median run.
first_frames() {
  local program=$1 walls=() cpus=() line
  for i in $(seq 1 "$runs"); do
    VIPLA_TRACE_START=$(date +%s%6N) "./$program" > /dev/null 2> "$out/$program.$i" &
    pid=$!
    wait_line ": first frame" "$out/$program.$i"
    stop
    line=$(grep ": first frame" "$out/$program.$i")
    walls+=("$(echo "$line" | awk '{ print $2 }')")
    cpus+=("$(echo "$line" | awk '{ print $5 }')")
  done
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
wait_line ": first frame" "$out/bare"
sleep 1
echo "Resident, bare SDL window: $(resident "$pid")"
stop

start
wait_line "Execing CONFIG.CFG" "$out/stdout"
sleep 1
echo "Resident after start: $(resident "$pid")"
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
wait_line "Starting New Game" "$out/stdout"
sleep 1
a=$(cpu_ns "$pid")
sleep 10
b=$(cpu_ns "$pid")
echo "CPU playing level 10, 10 s: $(percent $((b - a)))"
echo "Resident while playing: $(awk '/VmRSS/ { print $2, $3 }' /proc/$pid/status)"
stop
