#!/usr/bin/env bash
# Settings files as users edit them, with the real program: a Brisalo.ini saved in UTF-8 with a
# byte-order mark (as Notepad and many editors save it) that chooses an MP3 plays it; a 100 MB
# file is no settings file: the saver's window comes as quickly as with a small file, the
# program stays small, and the file is left as it was.
here=$(dirname "$0")
. "$here/../lib.sh"
. "$here/../audio.sh"
. "$here/saver_lib.sh"
e2e_init
start_xvfb
start_pulse

mkdir -p "$E2E_TMP/prog" "$E2E_TMP/音楽"
cp "$BRISALO" "$E2E_TMP/prog/brisalo"
BRISALO="$E2E_TMP/prog/brisalo"
INI="$E2E_TMP/prog/Brisalo.ini"
tone_mp3 "$E2E_TMP/音楽/曲.mp3" 1 440 0.3

# UTF-8 with a mark, the keys and the path in UTF-8.
printf '\xef\xbb\xbf[Section]\r\nBGM区分= 2\r\nBGMﾘﾋﾟｰﾄ= 0\r\nBGMﾌｧｲﾙ=%s\r\n' "$E2E_TMP/音楽/曲.mp3" >"$INI"
start_recording "$E2E_TMP/bom.raw"
start_saver /s
music_window_shown
await_music "$E2E_TMP/bom.raw" 440 15 || fail "the MP3 chosen in a UTF-8 file with a mark was not heard"
xdotool key a
expect_saver_ended "UTF-8 file: a key"
stop_recording
note "UTF-8 file with a mark: the MP3 played"

# start_timed: starts the saver and prints the milliseconds until its window is shown, then the
# most memory it held (kB) once drawing; ends it.
start_timed() {
  local t0 t1
  t0=$(date +%s%N)
  start_saver /s
  t1=$(date +%s%N)
  sleep 0.5
  local hwm
  hwm=$(awk '/^VmHWM:/ { print $2 }' "/proc/$SAVER_PID/status")
  xdotool key a
  expect_saver_ended "$1: a key"
  echo "$(( (t1 - t0) / 1000000 )) $hwm"
}
printf '[Section]\r\n' >"$INI"
read -r small_ms small_kb < <(start_timed "small file")
printf '[Section]\r\nBGM区分= 1\r\n' | iconv -f UTF-8 -t CP932 >"$INI"
head -c 100000000 /dev/zero | tr '\0' ';' >>"$INI"
sum_before=$(md5sum <"$INI")
read -r big_ms big_kb < <(start_timed "100 MB file")
note "window after: small file $small_ms ms, 100 MB file $big_ms ms; memory $small_kb kB and $big_kb kB"
# Side by side in one run, so that a loaded machine slows both: read whole, the large file cost a
# second and 300 MB. 200 ms over the small file's start is the bound asked for, with the margin
# that waiting for the window by polling adds.
[ "$big_ms" -le $((small_ms + 200)) ] || fail "the window came $big_ms ms after the start with a 100 MB file ($small_ms ms with a small one)"
[ "$big_kb" -lt $((50 * 1024)) ] || fail "the program held $big_kb kB with a 100 MB file"
[ "$(md5sum <"$INI")" = "$sum_before" ] || fail "the 100 MB file was changed"
echo PASS
