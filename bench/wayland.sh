#!/usr/bin/env bash
# The saver on Wayland beside the saver on X11, side by side in one run: `brisalo /s` on a sway
# (1024 x 768, one output) and on an Xvfb of the same size, at the same time, for SECONDS (60).
# For each: CPU % of one core of the program and of its display server (for sway, the desktop's
# compositor; the headless sway that stands for the screens is shown apart), and the program's
# wake-ups a second (its threads' context switches). With "plain", the Wayland saver runs on the
# headless sway itself, without the desktop's sway between: what the nesting adds.
#   bench/wayland.sh [SECONDS] [nested|plain]
set -euo pipefail
BENCH_ROOT=${BRISALO_SOURCE:-$(cd "$(dirname "$0")/.." && pwd)}
seconds=${1:-60}
mode=${2:-nested}
export BRISALO_BUILD=${BRISALO_BUILD:-$BENCH_ROOT/build/linux}
BRISALO=${BRISALO:-$BRISALO_BUILD/brisalo}
. "$BENCH_ROOT/tests/e2e/lib.sh"
. "$BENCH_ROOT/tests/e2e/wayland/wayland_lib.sh"
e2e_init

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0; }
switches() {
  cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^(non)?voluntary_ctxt_switches/ { n += $2 } END { print n + 0 }'
}
# "TID NAME SWITCHES" of each thread of a process.
thread_switches() {
  local t
  for t in /proc/"$1"/task/*; do
    awk -v tid="${t##*/}" -v name="$(tr ' ' _ <"$t/comm")" '/ctxt_switches/ { n += $2 } END { print tid, name, n + 0 }' "$t/status" 2>/dev/null || true
  done
}
pid_of_sway() { pgrep -f "sway -c $1" | head -n1; }

start_xvfb 1024x768x24
x_server=$XVFB_PID
x_display=$DISPLAY
start_sway 1024x768 1
desktop_conf=$E2E_TMP/desktop.conf
if [ "$mode" = plain ]; then
  export WAYLAND_DISPLAY=$SCREENS_RUN/wayland-1 SWAYSOCK=$SCREENS_SOCK
  desktop_conf=$E2E_TMP/screens.conf
fi
# The saver's settings: no music, as every other figure of the saver.
mkdir -p "$HOME/.config/brisalo"
# Each saver with a runtime folder of its own: the guard's locks there would let only one run.
mkdir -m 700 "$E2E_TMP/x11-run"
DISPLAY=$x_display QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$E2E_TMP/x11-run" "$BRISALO" /s >/dev/null 2>&1 &
x_saver=$!
track_pid "$x_saver"
"$BRISALO" /s >/dev/null 2>&1 &
w_saver=$!
track_pid "$w_saver"
wait_covered Talvane_Main 10 || fail "the saver does not cover the Wayland output"
desktop=$(pid_of_sway "$desktop_conf")
screens=$(pid_of_sway "$E2E_TMP/screens.conf")
sleep 2  # past the start: the windows shown and the first trees begun

pids="$x_saver $x_server $w_saver $desktop $screens"
declare -A t0 s0
for p in $pids; do t0[$p]=$(ticks "$p"); s0[$p]=$(switches "$p"); done
w_threads=$(thread_switches "$w_saver")
sleep "$seconds"
hz=$(getconf CLK_TCK)
cpu() { awk -v a="${t0[$1]}" -v b="$(ticks "$1")" -v hz="$hz" -v s="$seconds" 'BEGIN { printf "%.2f", 100 * (b - a) / hz / s }'; }
wakes() { awk -v a="${s0[$1]}" -v b="$(switches "$1")" -v s="$seconds" 'BEGIN { printf "%.1f", (b - a) / s }'; }
pid_alive "$x_saver" && pid_alive "$w_saver" || fail "a saver ended during the run"
printf 'over %s s, side by side, 1024 x 768, no music, sway %s\n' "$seconds" "$mode"
printf '  X11 (Xvfb):     program %s %%  X server %s %%  program wake-ups %s/s\n' \
  "$(cpu "$x_saver")" "$(cpu "$x_server")" "$(wakes "$x_saver")"
printf '  Wayland (sway): program %s %%  compositor %s %%  program wake-ups %s/s  (headless screens %s %%)\n' \
  "$(cpu "$w_saver")" "$(cpu "$desktop")" "$(wakes "$w_saver")" "$(cpu "$screens")"
# Where the Wayland program's wake-ups are: a second, by thread.
printf '  Wayland program by thread:'
join <(echo "$w_threads" | sort) <(thread_switches "$w_saver" | sort) |
  awk -v s="$seconds" '{ printf " %s %.1f/s", $2, ($5 - $3) / s } END { print "" }'
