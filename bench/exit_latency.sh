#!/usr/bin/env bash
# Exit latency: one key, and separately the 31st pointer move, sent at a random moment (0.2 to
# 2.5 s after the saver window shows, mostly while a large tree grows: the tree of 6 forks and
# depth 8, two million branches, takes over half of the drawing time), timed from the input
# event to the end of the process.
#   bench/exit_latency.sh [--wine] [RUNS]      (RUNS of each kind, 60 unless given)
# Prints the raw figures and "key: median .. p99 .." and "move: ..." in milliseconds.
set -euo pipefail
BENCH_ROOT=${BRISALO_SOURCE:-$(cd "$(dirname "$0")/.." && pwd)}
wine_mode=0
if [ "${1:-}" = --wine ]; then wine_mode=1; shift; fi
runs=${1:-60}
. "$BENCH_ROOT/bench/bench_lib.sh"
bench_begin_probe
moves=move
if [ "$wine_mode" = 1 ]; then
  bench_wine_app
  # Wine merges pointer moves that wait in its queue together: ours come 100 ms apart.
  moves=move:30:100
else
  bench_linux_app
fi

"$XPROBE" exit key "$runs" "${PROGRAM[@]}" /s >"$E2E_TMP/key.txt"
"$XPROBE" exit "$moves" "$runs" "${PROGRAM[@]}" /s >"$E2E_TMP/move.txt"
for kind in key move; do
  early=$(grep -c 'ended before' "$E2E_TMP/$kind.txt" || true)
  lost=$(awk '$2 == "-1.000"' "$E2E_TMP/$kind.txt" | wc -l)
  echo "$kind: $(awk '$2 >= 0 { print $2 }' "$E2E_TMP/$kind.txt" | stats) (ended early $early, no end within 5 s $lost)"
done
