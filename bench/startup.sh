#!/usr/bin/env bash
# Start-up: exec to the saver window shown and to the first trunk drawn (brisalo /s), and exec
# to the settings dialog shown (/c); median of RUNS (20 unless given), for either build.
#   bench/startup.sh [--wine] [--server-stopped] [RUNS]
# Under Wine the wineserver is kept running between the runs, as on a desktop that uses Wine.
# With --server-stopped the saver plays a WAV, then an MP3, each run once with its private sound
# server answering and once with it stopped (SIGSTOP), side by side: the window shown in each.
set -euo pipefail
BENCH_ROOT=${BRISALO_SOURCE:-$(cd "$(dirname "$0")/.." && pwd)}
wine_mode=0 server_stopped=0
while [ $# -gt 0 ]; do
  case $1 in
    --wine) wine_mode=1 ;;
    --server-stopped) server_stopped=1 ;;
    *) break ;;
  esac
  shift
done
runs=${1:-20}
. "$BENCH_ROOT/bench/bench_lib.sh"
bench_begin_probe
if [ "$server_stopped" = 1 ]; then
  . "$BENCH_ROOT/tests/e2e/audio.sh"
  start_pulse
  on_cleanup 'kill -CONT "$PULSE_PID" 2>/dev/null'
fi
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
if [ "$server_stopped" = 1 ]; then
  tone_wav "$APP/loop.wav" 1 523
  tone_mp3 "$APP/song.mp3" 3 523
  for kind in wav mp3; do
    file=$([ "$kind" = wav ] && echo loop.wav || echo song.mp3)
    if [ "$wine_mode" = 1 ]; then music_ini "$APP/Brisalo.ini" 2 0 "C:\\Brisalo\\$file"; else music_ini "$APP/Brisalo.ini" 2 0 "$APP/$file"; fi
    for i in $(seq "$runs"); do
      for server in answering stopped; do
        gone Talvane_Main
        [ "$server" = stopped ] && kill -STOP "$PULSE_PID"
        "$XPROBE" startup Talvane_Main "${PROGRAM[@]}" /s >>"$E2E_TMP/$kind-$server.txt" 2>>"$E2E_TMP/xprobe.err" || true
        kill -CONT "$PULSE_PID"
        sleep 0.2
      done
    done
    for server in answering stopped; do
      echo "$kind, server $server: saver window shown: $(awk '$2 >= 0 { print $2 }' "$E2E_TMP/$kind-$server.txt" | stats)"
    done
  done
  exit 0
fi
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
