#!/usr/bin/env bash
# Faults from outside for Brisalo.scr under Wine: the sound server killed while a WAV loops and
# while an MP3 plays, then a key ends the saver within 2 s; three starts at the same instant
# leave exactly one program; the X server killed while the saver draws ends the process.
set -euo pipefail
source "$(dirname "$0")/../windows/wine_lib.sh"
wine_setup
wine_use_audio
wine_japanese_locale

tone_wav "$WINE_APP_DIR/loop.wav" 1 523
tone_mp3 "$WINE_APP_DIR/song.mp3" 3 523

# kind | file: the music playing when the server goes.
for row in "wav|loop.wav" "mp3|song.mp3"; do
  IFS='|' read -r kind file <<<"$row"
  start_pulse
  wineserver -k >/dev/null 2>&1 || true  # a new Wine session finds the new server
  music_ini "$WINE_APP_DIR/Brisalo.ini" 2 0 "C:\\Brisalo\\$file"
  xdotool mousemove 512 300
  start_recording "$WINE_TMP/$kind.raw"
  wine_start /s
  wine_wait_window Talvane_Main 30 || fail "$kind: no saver window shown"
  WAIT_EVERY=0.2 wait_until 20 tone_in "$WINE_TMP/$kind.raw" 523 ||
    fail "$kind: the music was not heard before the server was killed"
  kill -9 "$PULSE_PID" "$REC_PID" 2>/dev/null || true
  wait "$PULSE_PID" 2>/dev/null || true
  # The saver meets the missing server while it draws.
  stays_for 1 wine_alive "$WINE_PID" || fail "$kind: the saver ended when the sound server went"
  wine_wait_window Talvane_Main 15 || fail "$kind: the saver window went with the sound server"
  sent=$(date +%s%N)
  xdotool key space
  wine_expect_end "$WINE_PID" 2 || fail "$kind, sound server killed: a key did not end the saver within 2 s ($WINE_SEEN)"
  echo "ok: $kind: sound server killed, a key ended the saver in $(( (WINE_ENDED_NS - sent) / 1000000 )) ms"
  rm -rf "$XDG_RUNTIME_DIR/pulse"
done
wineserver -k >/dev/null 2>&1 || true

# Three starts at the same instant (two settings dialogs and a saver), five times: one program
# stays, the others end at once.
rm -f "$WINE_APP_DIR/Brisalo.ini"
wineserver -p >/dev/null 2>&1  # one Wine session for all three, as on a desktop
wine "$WINE_SCR" /x >/dev/null 2>&1 || true
for trial in 1 2 3 4 5; do
  xdotool mousemove 512 300
  pids=()
  for args in /c /c /s; do
    wine "$WINE_SCR" "$args" >>"$WINE_TMP/scr.out" 2>>"$WINE_TMP/scr.err" &
    pids+=("$!")
    WINE_PIDS+=("$!")
  done
  # The starts that lose end at once; the one that wins shows its window (slowly, on a loaded
  # machine): look until that is so, 30 s at most, and a moment more for a late second window.
  one_shown() {
    alive=()
    for pid in "${pids[@]}"; do wine_alive "$pid" && alive+=("$pid"); done
    saver=$(wine_window_state Talvane_Main) dialog=$(wine_window_state Brisalo)
    [ "${#alive[@]}" = 1 ] && { [ "$saver" = shown ] || [ "$dialog" = shown ]; }
  }
  WAIT_EVERY=0.2 wait_until 30 one_shown || true
  WAIT_EVERY=0.2 stays_for 1 one_shown || true
  alive=()
  for pid in "${pids[@]}"; do wine_alive "$pid" && alive+=("$pid"); done
  saver=$(wine_window_state Talvane_Main) dialog=$(wine_window_state Brisalo)
  [ "${#alive[@]}" = 1 ] || fail "trial $trial: ${#alive[@]} of the three starts still run (saver window $saver, dialog $dialog)"
  case "$saver/$dialog" in
    shown/absent | absent/shown) ;;
    *) fail "trial $trial: saver window $saver, dialog $dialog" ;;
  esac
  kill "${alive[0]}"
  wine_wait_end "${alive[0]}" 10 || fail "trial $trial: the remaining program did not end when told"
  wine_wait_end "${pids[0]}" 1 || true
  echo "ok: trial $trial: three starts at once leave one program (saver $saver, dialog $dialog)"
done
wineserver -k >/dev/null 2>&1 || true

# The X server killed while the saver draws.
xdotool mousemove 512 300
wine_start /s
wine_wait_window Talvane_Main 30 || fail "no saver window shown before the X server was killed"
wine_expect_tree "$WINE_TMP/tree.png" >/dev/null || fail "no tree drawn before the X server was killed"
kill -9 "$XVFB_PID"
wait "$XVFB_PID" 2>/dev/null || true
XVFB_PID=""
wine_wait_end "$WINE_PID" 10 || fail "the saver outlived the X server by 10 s"
echo "ok: the X server killed while drawing ends the saver"
echo "PASS: faults from outside under Wine"
