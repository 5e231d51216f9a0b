#!/usr/bin/env bash
# The paced drawing taken apart, side by side in one run, so that the machine's moment is the
# same for all: saver_bench paced drawing into the real window (frames and the X server), into a
# plain buffer (no frames) and nowhere (the generator alone), and only waking as often, through
# the saver's yield (waits) and through a bare sleep (sleeps), each on a 1024x768 Xvfb of its own;
# beside them sierpinski -root, the lightest peer of idle_cpu.sh, over the same 93 s.
#   bench/paced_parts.sh
# Build first (scripts/test or cmake --build build/linux). Figures, not pass/fail: see README.md.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BRISALO_BUILD:-$root/build/linux}
bench="$build/bench/saver_bench"
sierpinski=/usr/libexec/xscreensaver/sierpinski
. "$root/tests/e2e/lib.sh"
. "$root/bench/bench_lib.sh"
e2e_init
[ -x "$bench" ] || fail "saver_bench is not built"

# own_xvfb NAME: a display of its own for NAME; sets DISPLAY and XVFB_PID.
own_xvfb() {
  mkdir -p "$E2E_TMP/$1"
  xvfb_start "$E2E_TMP/$1" 1024x768x24 || fail "no virtual display for $1"
  track_pid "$XVFB_PID"
}

runs=()
for where in window buffer nowhere waits sleeps; do
  own_xvfb "$where"
  "$bench" paced "$XVFB_PID" "$where" >"$E2E_TMP/$where.txt" 2>/dev/null &
  track_pid $!
  runs+=($!)
done

hack=""
if [ -x "$sierpinski" ]; then
  own_xvfb sierpinski
  "$sierpinski" -root >/dev/null 2>&1 &
  hack=$!
  track_pid "$hack"
  hack_x=$XVFB_PID
  h0=$(ticks "$hack") x0=$(ticks "$hack_x") t0=$(date +%s.%N)
fi

for pid in "${runs[@]}"; do wait "$pid" || fail "saver_bench paced failed"; done

for where in window buffer nowhere waits sleeps; do
  echo "== $where"
  cat "$E2E_TMP/$where.txt"
done
if [ -n "$hack" ]; then
  h1=$(ticks "$hack") x1=$(ticks "$hack_x") t1=$(date +%s.%N)
  awk -v h=$((h1 - h0)) -v x=$((x1 - x0)) -v t0="$t0" -v t1="$t1" -v hz="$(getconf CLK_TCK)" 'BEGIN {
    s = t1 - t0
    printf "== sierpinski -root over the same %.1f s: %.2f %% (program %.2f, X server %.2f)\n",
      s, 100 * (h + x) / hz / s, 100 * h / hz / s, 100 * x / hz / s }'
else
  echo "== sierpinski: not installed (xscreensaver-data-extra)"
fi
