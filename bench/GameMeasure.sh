#!/usr/bin/env bash
# Measures the real program under Xvfb: time from start to the first frame,
# resident memory after start, CPU at the menu and while playing level 10.
#   bash bench/GameMeasure.sh [BIN_DIR]     (default build-release/bin)
set -euo pipefail
bin=$(cd "${1:-build-release/bin}" && pwd)
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" bash "$0" "$bin"
fi
cd "$bin"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
hz=$(getconf CLK_TCK)

# Starts the game with the arguments given; sets $pid.
start() {
  ./vipla "$@" > "$out/stdout" 2>/dev/null &
  pid=$!
}
stop() {
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
wait_line() {
  for _ in $(seq 1 200); do
    grep -q "$1" "$out/stdout" && return 0
    sleep 0.05
  done
  return 1
}

echo "First frame, 7 runs: ms from start (wall clock), and ms of processor time used by then"
times=()
cpus=()
for _ in 1 2 3 4 5 6 7; do
  t0=$(date +%s%6N)
  VIPLA_FIRST_FRAME=1 ./vipla > "$out/stdout" 2>/dev/null &
  pid=$!
  wait_line "first frame:"
  line=$(sed -n 's/^first frame: //p' "$out/stdout")
  t1=${line%% *}
  times+=($(( (t1 - t0) / 1000 )))
  cpus+=($(( ${line##* } / 1000 )))
  stop
done
sorted() { printf '%s\n' "$@" | sort -n | tr '\n' ' '; }
echo "  wall: $(sorted "${times[@]}")"
echo "  cpu:  $(sorted "${cpus[@]}")"

start
wait_line "Execing CONFIG.CFG"
sleep 1
echo "Resident after start: $(awk '/VmRSS/ { print $2, $3 }' /proc/$pid/status)"
sleep 1
a=$(cpu_ticks "$pid")
sleep 10
b=$(cpu_ticks "$pid")
echo "CPU at the menu, 10 s: $(awk -v d=$((b - a)) -v hz="$hz" 'BEGIN { printf "%.1f %%", d / hz / 10 * 100 }')"
stop

start +SZMAZENAME Open.maz +LEVEL 10 +NEW_GAME +SHOW_MENU
wait_line "Starting New Game"
sleep 1
a=$(cpu_ticks "$pid")
sleep 10
b=$(cpu_ticks "$pid")
echo "CPU playing level 10, 10 s: $(awk -v d=$((b - a)) -v hz="$hz" 'BEGIN { printf "%.1f %%", d / hz / 10 * 100 }')"
echo "Resident while playing: $(awk '/VmRSS/ { print $2, $3 }' /proc/$pid/status)"
stop
