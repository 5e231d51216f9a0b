#!/usr/bin/env bash
# The saver with music chosen in its settings file: an MP3 (looped by the saver's timer) and a
# WAV (looped by the sound player) are heard at the sound server while the trees are drawn, and
# silence follows the exit at once. The MP3 run ends while its second pass sounds. The audio CD
# with no drive plays nothing and ends cleanly.
here=$(dirname "$0")
. "$here/../lib.sh"
. "$here/../audio.sh"
. "$here/saver_lib.sh"
e2e_init
start_xvfb
start_pulse

# The program in a folder of its own, so that its settings file lies beside it.
mkdir -p "$E2E_TMP/prog" "$E2E_TMP/音楽"
cp "$BRISALO" "$E2E_TMP/prog/brisalo"
BRISALO="$E2E_TMP/prog/brisalo"
tone_mp3 "$E2E_TMP/音楽/曲.mp3" 1 440 0.5
tone_wav "$E2E_TMP/音楽/曲.WAV" 0.4 440 0.3

while read -r kind file min_runs seconds; do
  music_ini "$E2E_TMP/prog/Brisalo.ini" 2 0 "$E2E_TMP/音楽/$file"
  start_recording "$E2E_TMP/$kind.raw"
  start_saver /s
  music_window_shown
  sleep "$seconds"
  screenshot "$E2E_TMP/$kind.png"
  branches=$(colours "$E2E_TMP/$kind.png" 1024x668+0+0 | awk '$4 == 0 && ($2 != 0 || $3 != 0) { n += $1 } END { print n + 0 }')
  [ "$branches" -ge 100 ] || fail "$kind: no tree drawn while the music plays ($branches branch pixels)"
  exit_ms=$(( $(now_ms) - REC_START_MS ))
  xdotool key a
  expect_saver_ended "$kind: a key"
  sleep 0.8  # silence after the end: only a span of recording can show it
  stop_recording
  segments "$E2E_TMP/$kind.raw" 440 >"$E2E_TMP/$kind.runs"
  note "$kind heard: $(tr '\n' ';' <"$E2E_TMP/$kind.runs") exit at about $exit_ms ms"
  require_sound "$E2E_TMP/$kind.raw"
  music_heard "$E2E_TMP/$kind.raw" 440 || fail "$kind: the tone was not heard"
  [ "$(runs_of 440 <"$E2E_TMP/$kind.runs" | wc -l)" -ge "$min_runs" ] || fail "$kind: not looped"
  awk '$1 == "?" { exit 1 }' "$E2E_TMP/$kind.runs" || fail "$kind: unexpected sound"
  # The last sound ends within a moment of the exit (the clocks agree to some tens of ms).
  last_end=$(runs_of 440 <"$E2E_TMP/$kind.runs" | tail -n1 | cut -d' ' -f2)
  [ "$last_end" -le $((exit_ms + 400)) ] || fail "$kind: sound until $last_end ms, the exit was at $exit_ms ms"
  tail -n1 "$E2E_TMP/$kind.runs" | awk '{ exit !($1 == "silence" && $3 - $2 >= 600) }' ||
    fail "$kind: not silent after the exit"
done <<'CASES'
mp3 曲.mp3 2 2.6
wav 曲.WAV 4 3.5
CASES
# The audio CD with no drive: the monitor gives up at its first tick, the saver draws on and ends
# cleanly, and nothing is heard, however late.
if [ -z "$(ls /dev/cdrom /dev/sr[0-9]* 2>/dev/null)" ]; then
  music_ini "$E2E_TMP/prog/Brisalo.ini" 1 0 ""
  start_recording "$E2E_TMP/cd.raw"
  start_saver /s
  music_window_shown
  listen_for_silence
  expect_saver_running "cd without a drive"
  xdotool key a
  expect_saver_ended "cd: a key"
  stop_recording
  [ "$(segments "$E2E_TMP/cd.raw" | awk '$1 != "silence"' | wc -l)" -eq 0 ] || fail "cd: something was heard"
fi
echo PASS
