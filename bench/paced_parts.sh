#!/usr/bin/env bash
# The paced drawing taken apart, side by side in one run, so that the machine's moment is the
# same for all: saver_bench paced drawing into the real window (frames and the X server), into a
# plain buffer (no frames) and nowhere (the generator alone), and only waking as often, through
# the saver's own wakes (waits) and through a bare sleep (sleeps), each on a 1024x768 Xvfb of its
# own; beside them sierpinski -root, the lightest peer of idle_cpu.sh, over the same 93 s. With
# BEFORE naming another build's folder, the same five of that build run at the same time, beside
# this one's: two states of the code compared in one run.
#   bench/paced_parts.sh                 (BRISALO_BUILD: this build, build/linux unless given)
#   BEFORE=/other/checkout/build/linux bench/paced_parts.sh
# Build first (scripts/test or cmake --build build/linux). Figures, not pass/fail: see README.md.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BRISALO_BUILD:-$root/build/linux}
sierpinski=/usr/libexec/xscreensaver/sierpinski
. "$root/tests/e2e/lib.sh"
. "$root/bench/bench_lib.sh"
e2e_init
builds=(now)
declare -A bench_of=([now]="$build/bench/saver_bench")
if [ -n "${BEFORE:-}" ]; then
  builds=(before now)
  bench_of[before]="$BEFORE/bench/saver_bench"
fi
for b in "${builds[@]}"; do [ -x "${bench_of[$b]}" ] || fail "saver_bench is not built at ${bench_of[$b]}"; done
wheres=(window buffer nowhere waits sleeps)

# own_xvfb NAME: a display of its own for NAME; sets DISPLAY and XVFB_PID.
own_xvfb() {
  mkdir -p "$E2E_TMP/$1"
  xvfb_start "$E2E_TMP/$1" 1024x768x24 || fail "no virtual display for $1"
  track_pid "$XVFB_PID"
}

# The times a process went to sleep of its own accord, over all its threads: each is followed by
# a wake-up.
sleeps_of() {
  local n=0 f v
  for f in /proc/"$1"/task/*/status; do
    v=$(awk '/^voluntary_ctxt_switches/ { print $2 }' "$f" 2>/dev/null) || continue
    n=$((n + ${v:-0}))
  done
  echo "$n"
}

declare -A pid_of
runs=()
for b in "${builds[@]}"; do
  for where in "${wheres[@]}"; do
    own_xvfb "$b-$where"
    "${bench_of[$b]}" paced "$XVFB_PID" "$where" >"$E2E_TMP/$b-$where.txt" 2>/dev/null &
    track_pid $!
    runs+=($!)
    pid_of[$b-$where]=$!
  done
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

# Wake-ups a second over 80 s in the middle of the runs (each takes about 93 s), all at once.
sleep 5
declare -A w0
for k in "${!pid_of[@]}"; do w0[$k]=$(sleeps_of "${pid_of[$k]}"); done
sleep 80
declare -A wakeups
for k in "${!pid_of[@]}"; do wakeups[$k]=$(( ($(sleeps_of "${pid_of[$k]}") - ${w0[$k]}) / 80 )); done

for pid in "${runs[@]}"; do wait "$pid" || fail "saver_bench paced failed"; done

for b in "${builds[@]}"; do
  for where in "${wheres[@]}"; do
    echo "== $b: $where (wake-ups: ${wakeups[$b-$where]} a second)"
    cat "$E2E_TMP/$b-$where.txt"
  done
  # The whole saver against the generator alone: window (program and X server) over nowhere.
  awk -v b="$b" '$1 == "all" { v[FILENAME] = $3 + $4 } END {
    w = v[ARGV[1]]; n = v[ARGV[2]]
    if (n > 0) printf "== %s: whole saver %.2f %% against the generator alone %.2f %%: %.2f times\n", b, w, n, w / n }' \
    "$E2E_TMP/$b-window.txt" "$E2E_TMP/$b-nowhere.txt"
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
