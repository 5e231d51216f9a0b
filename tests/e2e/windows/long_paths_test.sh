#!/usr/bin/env bash
# Long music paths with Brisalo.scr under Wine: a stored path of 600 characters and one of 1,200
# bytes in code page 932 (folders longer than the file chooser's MAX_PATH) are played by the saver,
# shown whole by the dialog, whose 「...」 opens the chooser without a fault, and kept byte for byte
# by 設定; a path of 259 characters picked in the chooser (beyond the 255 it once held, within
# the MAX_PATH that Wine's chooser takes) is stored whole.
set -euo pipefail
source "$(dirname "$0")/wine_lib.sh"
source "$(dirname "$0")/../dialog/dialog_lib.sh"
wine_dialog_tools
wine_setup
wine_use_audio
start_pulse
wine_japanese_locale
C=$WINEPREFIX/drive_c
INI="$WINE_APP_DIR/Brisalo.ini"

# A copy of the MP3 at a C: path of exactly WANT characters or bytes.
wine_deep_mp3() {  # UNIT WANT MEASURE
  local p unix
  p=$(deep_path 'C:\m' '\' "$1" "$2" "$3") || wine_die "no path of $2 for $1"
  unix=${p#C:\\}
  unix="$C/${unix//\\//}"
  mkdir -p "$(dirname "$unix")"
  cp "$WINE_TMP/tone.mp3" "$unix"
  printf '%s' "$p"
}
tone_mp3 "$WINE_TMP/tone.mp3" 1 440 0.5
LATIN=$(wine_deep_mp3 x 600 measure_chars)
JAPANESE=$(wine_deep_mp3 曲 1200 measure_cp932)
PICK=$(wine_deep_mp3 p 259 measure_chars)
printf '%s' "$PICK" >"$WINE_TMP/pick.txt"

file_box() {
  grep '^Edit|' "$WINE_TMP/controls" | awk -F'|' '{ split($3, r, ","); print r[3] - r[1] "|" $4 }' |
    sort -t'|' -k1,1nr | head -n 1 | cut -d'|' -f2-
}
# 「...」, in the panel at (40, 100), 29 x 21.
click_choose() {
  local left top
  IFS=, read -r left top _ _ <<<"$(wine_field BrisaloPanel 3)"
  xdotool mousemove $((left + 54)) $((top + 110))
  wait_screen_still 3 || true  # the button shows that it saw the cursor arrive
  xdotool click 1
  wine_wait_window 'ﾌｧｲﾙを開く' 15 || wine_die "$1: 「...」 showed no chooser ($WINE_SEEN)"
}
close_chooser() {
  wine_tool find 'ﾌｧｲﾙを開く' && xdotool key Escape
  WAIT_EVERY=0.25 wait_until 10 eval '! wine_tool find "ﾌｧｲﾙを開く"' || wine_die "the chooser did not close"
}
save() {
  wine_click_button save
  wine_expect_end "$APP" 30 Brisalo || wine_die "$1: 設定 did not end the program ($WINE_SEEN)"
}

# The saver plays the file: the tone is heard at the sound server.
expect_music() {  # WHAT
  xdotool mousemove 512 300
  start_recording "$WINE_TMP/rec.raw"
  wine_start /s
  wine_wait_window Talvane_Main 30 || wine_die "$1: no saver window"
  wait_tone "$WINE_TMP/rec.raw" 440 "$WINE_TMP/rec.runs" || true
  xdotool key a
  wine_expect_end "$WINE_PID" 10 || wine_die "$1: a key did not end the saver ($WINE_SEEN)"
  stop_recording
  tone_heard "$WINE_TMP/rec.raw" 440 "$WINE_TMP/rec.runs" || wine_die "$1: not heard: $(tr '\n' ';' <"$WINE_TMP/rec.runs")"
}

for what in LATIN JAPANESE; do
  path=${!what}
  music_ini "$INI" 2 0 "$path"
  cp "$INI" "$WINE_TMP/before.ini"
  expect_music "$what"
  wine_open_dialog "$what"
  [ "$(file_box)" = "$path" ] || wine_die "$what: the file box shows '$(file_box)'"
  mkdir -p "$BRISALO_BUILD/e2e-screens"
  wine_screenshot "$BRISALO_BUILD/e2e-screens/dialog_wine_long_$what.png"
  click_choose "$what"
  stays_for 0.5 wine_alive "$APP" || wine_die "$what: the dialog ended with the chooser"
  close_chooser
  save "$what"
  cmp -s "$INI" "$WINE_TMP/before.ini" || wine_die "$what: 設定 changed the file: $(od -c "$INI" | head -5)"
  echo "$what ($(measure_chars "$path") characters, $(measure_cp932 "$path") bytes): played, shown, the chooser opened, kept"
done

# A pick of 259 characters is stored whole.
wine_open_dialog PICK
click_choose PICK
wine_tool choose 'ﾌｧｲﾙを開く' "Z:${WINE_TMP//\//\\}\\pick.txt" || wine_die "the chooser took no path: $(cat "$WINE_TMP/tool.out")"
WAIT_EVERY=0.25 wait_until 10 eval '! wine_tool find "ﾌｧｲﾙを開く"' || true
wait_screen_still 3 || true
wine_list_controls || wine_die "the dialog went with the chooser"
[ "$(file_box)" = "$PICK" ] || wine_die "after the pick the file box shows '$(file_box)'"
save PICK
expect_ini_bytes "$INI" ' 2' ' 0' "$PICK" || wine_die "the 259-character pick: $(od -c "$INI" | head -5)"
echo "a pick of 259 characters stored whole"
