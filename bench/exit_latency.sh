#!/usr/bin/env bash
# Exit latency: one key, and separately the 31st pointer move of a burst, sent at a random moment (0.2 to
# 2.5 s after the saver window shows, mostly while a large tree grows: the tree of 6 forks and
# depth 8, two million branches, takes over half of the drawing time), timed from the input
# event to the end of the process.
#   bench/exit_latency.sh [--wine] [--wav-server-killed | --music mp3|wav] [RUNS]   (RUNS of each kind, 60 unless given)
# With --wav-server-killed a WAV loops, and a private sound server started for each run is
# killed 0.8 s after the window shows; only the key is timed then. With --music a looping MP3
# (4 s) or WAV (1 s) plays at a private sound server throughout, so the exit stops it.
# Prints the raw figures and "key: median .. p99 .." and "move: ..." in milliseconds.
set -euo pipefail
BENCH_ROOT=${BRISALO_SOURCE:-$(cd "$(dirname "$0")/.." && pwd)}
wine_mode=0 wav_killed=0 music=""
while [ $# -gt 0 ]; do
  case $1 in
    --wine) wine_mode=1 ;;
    --wav-server-killed) wav_killed=1 ;;
    --music) music=$2; shift ;;
    *) break ;;
  esac
  shift
done
runs=${1:-60}
. "$BENCH_ROOT/bench/bench_lib.sh"
bench_begin_probe
moves=move
if [ "$wine_mode" = 1 ]; then
  bench_wine_app
  # Wine merges pointer moves that wait in its queue together: ours come 50 ms apart, all 31
  # within the 2 s of a burst.
  moves=move:30:50
else
  bench_linux_app
fi

kinds="key move"
if [ -n "$music" ]; then
  . "$BENCH_ROOT/tests/e2e/audio.sh"
  start_pulse
  case $music in
    mp3) tone_mp3 "$APP/music.mp3" 3 523 1 ;;
    wav) tone_wav "$APP/music.wav" 1 523 ;;
    *) fail "--music takes mp3 or wav" ;;
  esac
  if [ "$wine_mode" = 1 ]; then music_ini "$APP/Brisalo.ini" 2 0 "C:\\Brisalo\\music.$music"; else music_ini "$APP/Brisalo.ini" 2 0 "$APP/music.$music"; fi
fi
if [ "$wav_killed" = 1 ]; then
  . "$BENCH_ROOT/tests/e2e/audio.sh"
  tone_wav "$APP/loop.wav" 1 523
  if [ "$wine_mode" = 1 ]; then music_ini "$APP/Brisalo.ini" 2 0 'C:\Brisalo\loop.wav'; else music_ini "$APP/Brisalo.ini" 2 0 "$APP/loop.wav"; fi
  : >"$E2E_TMP/key.txt"
  for run in $(seq "$runs"); do
    start_pulse
    # A new Wine session, so that the program finds this run's server.
    [ "$wine_mode" = 0 ] || { wineserver -k >/dev/null 2>&1 || true; }
    XPROBE_SEED=$run XPROBE_WHEN_SHOWN="sleep 0.8; kill -9 $PULSE_PID" \
      "$XPROBE" exit key 1 "${PROGRAM[@]}" /s >>"$E2E_TMP/key.txt"
    wait "$PULSE_PID" 2>/dev/null || true
    rm -rf "$XDG_RUNTIME_DIR/pulse"
  done
  kinds=key
else
  "$XPROBE" exit key "$runs" "${PROGRAM[@]}" /s >"$E2E_TMP/key.txt"
  "$XPROBE" exit "$moves" "$runs" "${PROGRAM[@]}" /s >"$E2E_TMP/move.txt"
fi
for kind in $kinds; do
  early=$(grep -c 'ended before' "$E2E_TMP/$kind.txt" || true)
  lost=$(awk '$2 == "-1.000"' "$E2E_TMP/$kind.txt" | wc -l)
  echo "$kind: $(awk '$2 >= 0 { print $2 }' "$E2E_TMP/$kind.txt" | stats) (ended early $early, no end within 5 s $lost)"
done
