#!/usr/bin/env bash
# Brisalo.scr under Wine with music chosen in its settings file: an MP3 and a WAV are heard at
# the private sound server while the trees are drawn and stop with the exit; with the audio CD
# chosen and no drive, the saver starts and ends cleanly.
set -euo pipefail
source "$(dirname "$0")/wine_lib.sh"
wine_setup
wine_use_audio
start_pulse

# Code page 932 for the settings file's keys and paths.
wine_japanese_locale

mkdir -p "$WINE_APP_DIR/音楽"
tone_mp3 "$WINE_APP_DIR/音楽/曲.mp3" 1 440 0.5
tone_wav "$WINE_APP_DIR/音楽/曲.WAV" 0.4 440 0.3

# kind | file | passes at least | seconds before the key | silence after the exit at least (ms):
# longer than the pause between two passes, so that a player still running would be heard.
while read -r kind file min_runs seconds quiet_ms; do
  music_ini "$WINE_APP_DIR/Brisalo.ini" 2 0 "C:\\Brisalo\\音楽\\$file"
  xdotool mousemove 512 300
  start_recording "$WINE_TMP/$kind.raw"
  wine_start /s
  wine_wait_window Talvane_Main 30 || fail "$kind: no saver window"
  sleep "$seconds"
  # The music starts once its open is done, which with a cold sound system can take seconds:
  # the key waits until the passes have been heard (20 s at most; the check below says if not).
  WAIT_EVERY=0.5 wait_until 20 eval '[ "$(segments "$WINE_TMP/$kind.raw" 440 | runs_of 440 | wc -l)" -ge "$min_runs" ]' || true
  wine_expect_tree "$WINE_TMP/$kind.png" >/dev/null || fail "$kind: no tree drawn while the music plays"
  exit_ms=$(( $(now_ms) - REC_START_MS ))
  xdotool key a
  wine_expect_end "$WINE_PID" 10 || fail "$kind: a key did not end the saver ($WINE_SEEN)"
  sleep "$(( quiet_ms / 1000 + 1 ))"
  stop_recording
  segments "$WINE_TMP/$kind.raw" 440 >"$WINE_TMP/$kind.runs"
  note "$kind heard: $(tr '\n' ';' <"$WINE_TMP/$kind.runs") exit at about $exit_ms ms"
  require_sound "$WINE_TMP/$kind.raw"
  [ "$(runs_of 440 <"$WINE_TMP/$kind.runs" | wc -l)" -ge "$min_runs" ] || fail "$kind: not looped"
  last_end=$(runs_of 440 <"$WINE_TMP/$kind.runs" | tail -n1 | cut -d' ' -f2)
  [ "$last_end" -le $((exit_ms + 500)) ] || fail "$kind: sound until $last_end ms, the exit was at $exit_ms ms"
  tail -n1 "$WINE_TMP/$kind.runs" | awk -v q="$quiet_ms" '{ exit !($1 == "silence" && $3 - $2 >= q) }' ||
    fail "$kind: not silent after the exit"
  echo "ok: $kind"
done <<'CASES'
mp3 曲.mp3 2 3.0 1600
wav 曲.WAV 3 2.5 500
CASES

# The audio CD with no drive: the monitor gives up quietly, the saver draws and ends.
music_ini "$WINE_APP_DIR/Brisalo.ini" 1 0 ""
wine_start /s
wine_wait_window Talvane_Main 30 || fail "cd: no saver window"
stays_for 1 wine_alive "$WINE_PID" || fail "cd: the saver ended by itself"
wine_expect_tree "$WINE_TMP/cd.png" >/dev/null || fail "cd: no tree drawn"
xdotool key a
wine_expect_end "$WINE_PID" 10 || fail "cd: a key did not end the saver ($WINE_SEEN)"
echo "ok: cd without a drive"
echo "PASS: music under Wine"
