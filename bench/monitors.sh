#!/usr/bin/env bash
# The saver on two monitors of different sizes (1024 x 768 primary, 1280 x 1024 beside it; Xorg's
# dummy driver), beside the same X server with one monitor, one after another in one run:
#   bench/monitors.sh [SECONDS]   (60 unless given)
# For brisalo /s and Brisalo.scr /s: CPU % of one core over SECONDS for the program plus the X
# server (for Brisalo.scr every process of its Wine prefix, the wineserver included, counted
# through a control group of its own, as bench/idle_cpu.sh does), and the program's resident
# memory at the start and the end of that time.
set -euo pipefail
BENCH_ROOT=${BRISALO_SOURCE:-$(cd "$(dirname "$0")/.." && pwd)}
seconds=${1:-60}
export BRISALO_BUILD=${BRISALO_BUILD:-$BENCH_ROOT/build/linux}
BRISALO=${BRISALO:-$BRISALO_BUILD/brisalo}
BRISALO_SCR=${BRISALO_SCR:-$BENCH_ROOT/build/windows/Brisalo.scr}
. "$BENCH_ROOT/tests/e2e/lib.sh"
e2e_init
. "$BENCH_ROOT/bench/bench_lib.sh"

rss_kb() { awk '/VmRSS/ { print $2 }' "/proc/$1/status" 2>/dev/null || echo 0; }

measure() {
  local name=$1 rss0 rss1 ended=""
  sleep 2  # past the start: the window shown and the first trees begun
  cpu_window_begin
  rss0=$(rss_kb "$SUBJECT_PID")
  sleep "$seconds"
  cpu_window_end "$seconds"
  rss1=$(rss_kb "$SUBJECT_PID")
  [ "$CPU_ENDED" = "0 ended inside the window, counted" ] || ended="   (of its processes $CPU_ENDED)"
  printf '%-40s CPU %6s %% of a core   resident %d -> %d KB%s\n' "$name" "$CPU_ALL" "$rss0" "$rss1" "$ended"
}

# A fresh X server for each run, so that its time is the run's alone; "one" leaves one monitor.
fresh_display() {
  if [ -n "${XVFB_PID:-}" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait_pid_end "$XVFB_PID" 5 || true
  fi
  start_xorg_monitors 1024x768 1280x1024 right-of
  [ "$1" = two ] || xrandr --output DUMMY1 --off
}

run() {  # run MONITORS NAME PROGRAM...
  local monitors=$1 name=$2
  shift 2
  fresh_display "$monitors"
  xdotool mousemove 100 100
  "${BENCH_IN_GROUP[@]}" "$@" /s >/dev/null 2>&1 &
  SUBJECT_PID=$!
  track_pid "$SUBJECT_PID"
  wait_window Talvane_Main 30 >/dev/null || fail "$name showed no window"
  measure "$name"
  kill "$SUBJECT_PID" 2>/dev/null || true
  wait_pid_end "$SUBJECT_PID" 5 || kill -9 "$SUBJECT_PID" 2>/dev/null || true
}

echo "== CPU of program + X server over $seconds s (Xorg dummy; 1024x768 primary, 1280x1024 second)"
bench_linux_app
bench_group_new
run one "brisalo /s, one monitor" "${PROGRAM[@]}"
run two "brisalo /s, two monitors" "${PROGRAM[@]}"
if [ -f "$BRISALO_SCR" ] && command -v wine >/dev/null; then
  bench_group_new
  bench_wine_app
  WINE_SUBJECT=1 run one "Brisalo.scr /s (all Wine), one monitor" "${PROGRAM[@]}"
  WINE_SUBJECT=1 run two "Brisalo.scr /s (all Wine), two monitors" "${PROGRAM[@]}"
else
  echo "Brisalo.scr /s: not measured (no Windows build or no Wine)"
fi
