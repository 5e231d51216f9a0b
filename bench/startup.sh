#!/usr/bin/env bash
# Start-up: exec to the saver window shown and to the first trunk drawn (brisalo /s), and exec
# to the settings dialog shown (/c); median of RUNS (20 unless given), for either build.
#   bench/startup.sh [--wine] [RUNS]
# Under Wine the wineserver is kept running between the runs, as on a desktop that uses Wine.
set -euo pipefail
BENCH_ROOT=${BRISALO_SOURCE:-$(cd "$(dirname "$0")/.." && pwd)}
wine_mode=0
if [ "${1:-}" = --wine ]; then wine_mode=1; shift; fi
runs=${1:-20}
. "$BENCH_ROOT/bench/bench_lib.sh"
bench_begin_probe
if [ "$wine_mode" = 1 ]; then bench_wine_app; else bench_linux_app; fi

# The window of one run must be gone before the next starts, or the next finds it at once.
gone() {
  local i
  for i in $(seq 100); do
    [ -z "$(xdotool search --name "^$1\$" 2>/dev/null)" ] && return 0
    sleep 0.02
  done
  fail "a window titled $1 outlived its process"
}
xdotool mousemove 10 10
for title_args in "Talvane_Main /s saver" "Brisalo /c dialog"; do
  read -r title arg out <<<"$title_args"
  for i in $(seq "$runs"); do
    gone "$title"
    "$XPROBE" startup "$title" "${PROGRAM[@]}" "$arg" >>"$E2E_TMP/$out.txt" 2>>"$E2E_TMP/xprobe.err" || true
    sleep 0.2
  done
done
if [ "$wine_mode" = 1 ]; then wineserver -k >/dev/null 2>&1 || true; fi
echo "saver window shown: $(awk '$2 >= 0 { print $2 }' "$E2E_TMP/saver.txt" | stats)"
echo "first trunk drawn:  $(awk '$3 >= 0 { print $3 }' "$E2E_TMP/saver.txt" | stats)"
echo "dialog shown (/c):  $(awk '$2 >= 0 { print $2 }' "$E2E_TMP/dialog.txt" | stats)"
