#!/usr/bin/env bash
# Compares the drawing of the two builds in one run: the same trees (fixed seed) drawn by the
# Linux build's generator and rasteriser, by BrisaloBench.exe under Wine through the real saver
# window and yields, and by the same generator and rasteriser under Wine; the whole Linux saver
# (bench/saver_bench throughput, its window and yields, when built); then the size of
# Brisalo.scr and the private memory of Brisalo.scr /s after some seconds of drawing, and the time from a key to its end.
#   bench/windows/run.sh [TREES]      (builds both presets first when asked: BUILD=1)
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
trees=${1:-20}
seed=12345
if [ "${BUILD:-0}" = 1 ]; then
  (cd "$source_dir" && cmake --preset linux >/dev/null) && cmake --build "$source_dir/build/linux" --target draw_bench
  (cd "$source_dir" && cmake --preset windows >/dev/null) && cmake --build "$source_dir/build/windows"
fi
export BRISALO_SCR="$source_dir/build/windows/Brisalo.scr" BRISALO_BUILD="$source_dir/build/windows"
native="$source_dir/build/linux/bench/draw/draw_bench"
bench_exe="$source_dir/build/windows/bench/BrisaloBench.exe"
[ -x "$native" ] || { echo "build the linux preset first (draw_bench)" >&2; exit 1; }
[ -f "$bench_exe" ] || { echo "build the windows preset first (BrisaloBench.exe)" >&2; exit 1; }

source "$source_dir/tests/e2e/windows/wine_lib.sh"
wine_setup

linux_line=$("$native" "$trees" "$seed")
saver_bench="$source_dir/build/linux/bench/saver_bench"
linux_saver=""
if [ -x "$saver_bench" ]; then
  # On the same virtual display; the Linux saver's own trees, counted the same way.
  linux_saver=$("$saver_bench" throughput 4 2>/dev/null | grep '^whole saver' || true)
fi
cp "$bench_exe" "$WINE_APP_DIR/"
wine 'C:\Brisalo\BrisaloBench.exe' 'C:\Brisalo\bench.txt' "$trees" "$seed" >"$WINE_TMP/bench.out" 2>&1 &
bench_pid=$!
WINE_PIDS+=("$bench_pid")
wait "$bench_pid" || wine_die "BrisaloBench.exe failed"
windows_lines=$(tr -d '\r' <"$WINE_APP_DIR/bench.txt")

wine_start /s
wine_wait_window Talvane_Main 30 || wine_die "no saver window"
sleep 5
# GetProcessMemoryInfo reports no private bytes under Wine; the kernel knows them: the pages of
# the saver's process that no other process shares (Wine's own share of them included).
private_kb=$(awk '/^Private_(Clean|Dirty):/{n+=$2} END{print n}' "/proc/$WINE_PID/smaps_rollup")
rss_kb=$(awk '/^Rss:/{print $2}' "/proc/$WINE_PID/smaps_rollup")
# From the key to the end of the process, polled every few milliseconds.
key_at=$(date +%s%N)
xdotool key Escape
while wine_alive "$WINE_PID"; do
  [ $(( $(date +%s%N) - key_at )) -lt 10000000000 ] ||
    wine_die "the key did not end the saver within 10 s (the window is $(wine_window_state Talvane_Main))"
  sleep 0.002
done
exit_ms=$(( ($(date +%s%N) - key_at) / 1000000 ))
wait "$WINE_PID" 2>/dev/null || true

rate() { sed -n "s/.*mode=$1 .*branches_per_second=\([0-9]*\).*/\1/p"; }
linux_rate=$(rate raster <<<"$linux_line")
wine_window_rate=$(rate window <<<"$windows_lines")
wine_raster_rate=$(rate raster <<<"$windows_lines")
echo "$linux_line"
echo "$windows_lines"
echo "Brisalo.scr: $(stat -c %s "$BRISALO_SCR") bytes; /s after 5 s of drawing: private ${private_kb} kB, resident ${rss_kb} kB; key to exit ${exit_ms} ms"
awk -v l="$linux_rate" -v w="$wine_window_rate" -v r="$wine_raster_rate" 'BEGIN {
  printf "Wine whole saver (window, yields) / Linux generator + rasteriser: %.2f\n", w / l
  printf "Wine generator + rasteriser / Linux generator + rasteriser:       %.2f\n", r / l
}'
if [ -n "$linux_saver" ]; then
  echo "linux saver_bench: $linux_saver"
  linux_saver_rate=$(sed -n 's/.* \([0-9.]*\) M branches\/s.*/\1/p' <<<"$linux_saver")
  awk -v l="$linux_saver_rate" -v w="$wine_window_rate" 'BEGIN {
    printf "Wine whole saver / Linux whole saver:                             %.2f\n", w / (l * 1e6) }'
fi
