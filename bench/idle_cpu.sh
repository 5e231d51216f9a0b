#!/usr/bin/env bash
# How much of the processor the running saver takes, beside three of Debian's screen-saver hacks
# that also draw a picture over seconds (xscreensaver-data-extra: ccurve, coral, sierpinski, with
# -root), one after another in one run, each on a 1024 x 768 X server of its own:
#   bench/idle_cpu.sh [SECONDS [SUBJECT...]]   (60 s; SUBJECTs brisalo wine ccurve coral sierpinski,
#                                               all unless given)
# For each: CPU % of one core over SECONDS for the program plus the X server (for Brisalo.scr
# every process of its Wine prefix, the wineserver included): the program's processes run in a
# control group of their own, whose total counts those that end inside the window too (without
# one, utime + stime in /proc of the processes alive at the start or the end, and it says so); then,
# over another SECONDS with the screen sampled every 20 ms by frame_sampler (which costs the X
# server time of its own, so the CPU is measured before it runs), how long a picture stays: the
# mean and shortest time between two clears. For the saver also its resident memory at the start
# and the end.
set -euo pipefail
BENCH_ROOT=${BRISALO_SOURCE:-$(cd "$(dirname "$0")/.." && pwd)}
seconds=${1:-60}
[ $# -gt 0 ] && shift
subjects=" ${*:-brisalo wine ccurve coral sierpinski} "
wanted() { [[ "$subjects" == *" $1 "* ]]; }
. "$BENCH_ROOT/bench/bench_lib.sh"
bench_begin_probe
SAMPLER="$BRISALO_BUILD/tests/e2e/linux/tools/frame_sampler"
[ -x "$SAMPLER" ] || fail "frame_sampler is not built"
HACKS=/usr/libexec/xscreensaver

rss_kb() { awk '/VmRSS/ { print $2 }' "/proc/$1/status" 2>/dev/null || echo 0; }

# measure NAME BACK_RRGGBB: the subject runs as SUBJECT_PID on DISPLAY, X server XVFB_PID.
measure() {
  local name=$1 back=$2
  sleep 2  # past the start: the window shown and the first picture begun
  local rss0 rss1 cpu
  cpu_window_begin
  rss0=$(rss_kb "$SUBJECT_PID")
  sleep "$seconds"
  cpu_window_end "$seconds"
  cpu="$CPU_ALL (program $CPU_PROGRAM, X server $CPU_X"
  # (Below 0.05 the rest is the rounding of the program's 4 ms ticks against the group's exact time.)
  if awk -v o="$CPU_OTHER" 'BEGIN { exit !(o >= 0.05) }' || [ -z "$BENCH_GROUP" ]; then
    cpu="$cpu, its other processes $CPU_OTHER; of its processes $CPU_ENDED"
  fi
  cpu="$cpu)"
  "$SAMPLER" --back "$back" --interval 20 "$seconds" >"$E2E_TMP/frames.txt"
  rss1=$(rss_kb "$SUBJECT_PID")
  local mean min clears
  clears=$(sed -n 's/^clears=//p' "$E2E_TMP/frames.txt")
  mean=$(sed -n 's/^mean_gap_ms=//p' "$E2E_TMP/frames.txt")
  min=$(sed -n 's/^min_gap_ms=//p' "$E2E_TMP/frames.txt")
  printf '%s\n  CPU %% of a core: %s\n  picture stays: mean %s ms, shortest %s ms (%s clears in %s s)\n' \
    "$name" "$cpu" "$mean" "$min" "$clears" "$seconds"
  [ "$rss0" = 0 ] || printf '  resident memory: %d KB -> %d KB\n' "$rss0" "$rss1"
}

# A fresh X server for each subject, so that its time is the subject's alone (a loaded machine
# may be slow to start one: a few tries).
displays=0
fresh_display() {
  if [ -n "${XVFB_PID:-}" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
  fi
  local try dir
  for try in 1 2 3; do
    displays=$((displays + 1))
    dir="$E2E_TMP/display$displays"
    mkdir -p "$dir"
    XVFB_PID=""
    if xvfb_start "$dir" 1024x768x24; then
      track_pid "$XVFB_PID"
      return 0
    fi
    [ -z "$XVFB_PID" ] || kill "$XVFB_PID" 2>/dev/null || true
  done
  fail "no virtual display"
}

stop_subject() {
  kill "$SUBJECT_PID" 2>/dev/null || true
  wait_pid_end "$SUBJECT_PID" 5 || kill -9 "$SUBJECT_PID" 2>/dev/null || true
}

# The saver of PROGRAM as SUBJECT_PID, once its window shows (waited for up to SECONDS).
#   start_saver_subject SECONDS NAME
start_saver_subject() {
  xdotool mousemove 100 100
  "${BENCH_IN_GROUP[@]}" "${PROGRAM[@]}" /s >/dev/null 2>&1 &
  SUBJECT_PID=$!
  track_pid "$SUBJECT_PID"
  wait_window Talvane_Main "$1" >/dev/null || fail "$2 showed no window"
}

echo "== CPU of program + X server over $seconds s, and the time a picture stays (Xvfb 1024x768)"
if wanted brisalo; then
  bench_linux_app
  fresh_display
  bench_group_new
  start_saver_subject 10 brisalo
  measure "brisalo /s" 8080ff
  stop_subject
fi

if ! wanted wine; then
  :
elif [ -f "$BRISALO_SCR" ] && command -v wine >/dev/null; then
  fresh_display
  bench_group_new
  bench_wine_app
  start_saver_subject 30 Brisalo.scr
  WINE_SUBJECT=1 measure "Brisalo.scr /s (all Wine)" 8080ff
  stop_subject
  wineserver -k >/dev/null 2>&1 || true
else
  echo "Brisalo.scr /s: not measured (no Windows build or no Wine)"
fi

for hack in ccurve coral sierpinski; do
  wanted "$hack" || continue
  if [ ! -x "$HACKS/$hack" ]; then
    echo "$hack: not installed (xscreensaver-data-extra)"
    continue
  fi
  fresh_display
  bench_group_new
  "${BENCH_IN_GROUP[@]}" "$HACKS/$hack" -root >/dev/null 2>&1 &
  SUBJECT_PID=$!
  track_pid "$SUBJECT_PID"
  measure "$hack -root" 000000
  stop_subject
done
