#!/usr/bin/env bash
# A WAV of any size loops without the program's memory growing with the file: a 1 GB WAV is
# streamed through the waveaudio device (Wine's media trace shows its commands), the saver's
# private memory stays within 100 MB of what it holds with a 1 MB WAV, and the sound is heard at
# the null sink, pass after pass; a 1 MB WAV still goes through PlaySound.
set -euo pipefail
source "$(dirname "$0")/wine_lib.sh"
wine_setup
wine_use_audio
wine_japanese_locale
start_pulse
command -v python3 >/dev/null || { echo "SKIP: python3 is not installed" >&2; exit 77; }

# A 1 MB WAV: six seconds of 523 Hz.
tone_wav "$WINE_APP_DIR/small.wav" 6 523
# A 1 GB WAV, made sparse in well under a second: 1.5 s of 659 Hz then 1.5 s of silence as its
# samples, followed by a padding chunk that fills the file to 1 GiB (players skip chunks they do
# not know). Each pass of the loop is one tone of 1.5 s.
sox -n -r 44100 -c 2 -b 16 -e signed-integer -L -t raw "$WINE_TMP/big.raw" synth 1.5 sine 659 vol 0.5 pad 0 1.5
python3 - "$WINE_TMP/big.raw" "$WINE_APP_DIR/big.wav" <<'PY'
import struct, sys
samples = open(sys.argv[1], 'rb').read()
total = 1 << 30
fmt = struct.pack('<HHIIHH', 1, 2, 44100, 44100 * 4, 4, 16)
head = b'WAVE' + b'fmt ' + struct.pack('<I', len(fmt)) + fmt + b'data' + struct.pack('<I', len(samples))
pad = total - 8 - len(head) - len(samples) - 8
with open(sys.argv[2], 'wb') as f:
    f.write(b'RIFF' + struct.pack('<I', total - 8) + head + samples + b'JUNK' + struct.pack('<I', pad))
    f.truncate(total)
PY
rm -f "$WINE_TMP/big.raw"
[ "$(stat -c %s "$WINE_APP_DIR/big.wav")" = 1073741824 ] || fail "the large WAV is not 1 GiB"
large_cleanup() {
  local rc=$?
  rm -f "$WINE_APP_DIR/big.wav"
  set +e
  (exit "$rc")
  wine_cleanup
}
trap large_cleanup EXIT

# The saver's private memory in kB (what it alone holds: the screen's buffers, the sound's).
private_kb() { awk '/^Private_(Clean|Dirty):/ { kb += $2 } END { print kb + 0 }' "/proc/$1/smaps_rollup"; }

# play NAME FILE FREQ SECONDS: the saver playing FILE for SECONDS after its tone is first heard,
# with Wine's media and sound player traces; PRIVATE_KB is its memory at the end.
play() {
  local name=$1 file=$2 freq=$3 seconds=$4
  music_ini "$WINE_APP_DIR/Brisalo.ini" 2 0 "C:\\Brisalo\\$file"
  xdotool mousemove 512 300
  start_recording "$WINE_TMP/$name.raw"
  : >"$WINE_TMP/scr.err"
  WINEDEBUG=+mci,+winmm wine_start /s
  wine_wait_window Talvane_Main 30 || fail "$name: no saver window ($WINE_SEEN)"
  music_window_shown
  await_music "$WINE_TMP/$name.raw" "$freq" 20 || fail "$name: the sound was not heard; runs: $(segments "$WINE_TMP/$name.raw" "$freq" | tr '\n' ';')"
  sleep "$seconds"
  PRIVATE_KB=$(private_kb "$WINE_PID")
  xdotool key space
  wine_expect_end "$WINE_PID" 5 || fail "$name: a key did not end the saver ($WINE_SEEN)"
  stop_recording
  cp "$WINE_TMP/scr.err" "$WINE_TMP/$name.trace"
}

play small small.wav 523 2
grep -q 'PlaySound.*small\.wav' "$WINE_TMP/small.trace" || fail "the 1 MB WAV did not go through PlaySound: $(grep -i -m5 'small.wav' "$WINE_TMP/small.trace")"
! grep -qi 'type waveaudio' "$WINE_TMP/small.trace" || fail "the 1 MB WAV was opened as a waveaudio device"
small_kb=$PRIVATE_KB
echo "ok: the 1 MB WAV plays through PlaySound; the saver holds $small_kb kB of its own"

play big big.wav 659 7
grep -qi 'open .*big\.wav.* type waveaudio' "$WINE_TMP/big.trace" || fail "the 1 GB WAV was not opened as a waveaudio device: $(grep -i -m5 'big.wav' "$WINE_TMP/big.trace")"
! grep -q 'PlaySound.*big\.wav' "$WINE_TMP/big.trace" || fail "the 1 GB WAV went to PlaySound"
passes=$(segments "$WINE_TMP/big.raw" 659 | runs_of 659 | wc -l)
[ "$passes" -ge 3 ] || fail "the 1 GB WAV did not loop: $passes passes heard; runs: $(segments "$WINE_TMP/big.raw" 659 | tr '\n' ';')"
grown=$((PRIVATE_KB - small_kb))
[ "$grown" -lt 102400 ] || fail "the saver holds $PRIVATE_KB kB of its own with the 1 GB WAV, $grown kB more than with the 1 MB one"
rm -f "$WINE_APP_DIR/big.wav"
echo "ok: the 1 GB WAV streams through waveaudio and loops ($passes passes heard); the saver holds $PRIVATE_KB kB of its own ($grown kB more than with the 1 MB WAV)"
echo "PASS: a WAV of any size"
