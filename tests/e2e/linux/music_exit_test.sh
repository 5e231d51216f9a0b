#!/usr/bin/env bash
# A key ends the saver at once while its music plays, a looping WAV or an MP3: the stop of the
# sound does not wait for the sound server to take more sound.
here=$(dirname "$0")
. "$here/../lib.sh"
. "$here/../audio.sh"
e2e_init
XPROBE="$BRISALO_BUILD/bench/tools/xprobe"
[ -x "$XPROBE" ] || { echo "xprobe is not built" >&2; exit 77; }
start_xvfb
start_pulse

mkdir -p "$E2E_TMP/prog"
cp "$BRISALO" "$E2E_TMP/prog/brisalo"
tone_wav "$E2E_TMP/prog/loop.wav" 1 523
tone_mp3 "$E2E_TMP/prog/song.mp3" 3 523 1

for file in loop.wav song.mp3; do
  music_ini "$E2E_TMP/prog/Brisalo.ini" 2 0 "$E2E_TMP/prog/$file"
  # The key comes 1.2 to 3.5 s after the window shows, while the music plays (it starts once
  # the window shows).
  XPROBE_SEED=7 XPROBE_WHEN_SHOWN="sleep 1" "$XPROBE" exit key 5 "$E2E_TMP/prog/brisalo" /s >"$E2E_TMP/$file.txt"
  note "$file: input to the end of the process, ms: $(awk '{ print $2 }' "$E2E_TMP/$file.txt" | tr '\n' ' ')"
  [ "$(grep -c '^exit [0-9]' "$E2E_TMP/$file.txt")" -eq 5 ] || fail "$file: not every run ended after its key: $(cat "$E2E_TMP/$file.txt")"
  # The program waits for the stop of its sound 200 ms at most and then leaves it behind, so a
  # stop that waits for the output shows as 200 ms or more; an exit takes under 20 ms even on a
  # loaded machine (bench/exit_latency.sh), and 150 ms leaves room for a starved one.
  awk '$2 >= 150 { bad = 1 } END { exit bad }' "$E2E_TMP/$file.txt" ||
    fail "$file: an exit waited for the music: $(awk '{ print $2 }' "$E2E_TMP/$file.txt" | tr '\n' ' ')"
done
echo PASS
