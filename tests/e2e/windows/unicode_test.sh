#!/usr/bin/env bash
# Brisalo.scr under Wine with the Japanese, English and Chinese system locales (code pages 932,
# 1252, 936), installed in C:\Users\Zoë\saver and in a folder with a Korean name:
#  - a settings file written on a Japanese system (code page 932 bytes) is read on each;
#  - the file chooser shows its Japanese title and list of types and opens in the folder of the
#    music file or in the user's Music folder; the MP3 Zoë.mp3 chosen in it
#    is stored by its short path, saved in code page 932, and plays (heard at the sound server);
#  - a music path of 140 Japanese characters chosen and saved plays;
#  - the saved files are the same bytes on the three locales;
#  - in a folder path of 329 characters (started by its short path) it reads and saves its settings.
set -euo pipefail
source "$(dirname "$0")/wine_lib.sh"
wine_dialog_tools
wine_setup
wine_use_audio
start_pulse
C=$WINEPREFIX/drive_c

# The two program folders.
ZOE_DIR=$C/Users/Zoë/saver
KOREAN_DIR=$C/사용자/화면보호기
mkdir -p "$ZOE_DIR" "$KOREAN_DIR"
cp "$BRISALO_SCR" "$ZOE_DIR/Brisalo.scr"
cp "$BRISALO_SCR" "$KOREAN_DIR/Brisalo.scr"

# The music: Zoë.mp3, which code page 932 cannot name, and a path of 140 Japanese characters
# (295 bytes in code page 932) in folders short enough for Linux's 255-byte names.
mkdir -p "$C/music"
tone_mp3 "$C/music/Zoë.mp3" 1 440 0.5
part1=$(printf '春夏秋冬%.0s' $(seq 15))  # 60 characters
part2=$(printf '桜梅菊藤%.0s' $(seq 15))  # 60 characters
name=$(printf '曲目名前%.0s' $(seq 5))    # 20 characters
mkdir -p "$C/music/$part1/$part2"
cp "$C/music/Zoë.mp3" "$C/music/$part1/$part2/$name.mp3"
LONG='C:\music\'"$part1"'\'"$part2"'\'"$name"'.mp3'
[ "$(printf '%s' "$LONG" | iconv -f UTF-8 -t CP932 | wc -c)" -gt 255 ] || wine_die "the long path is not beyond 255 bytes"
# The file a Japanese system wrote: audio CD, track 7, an existing music file of Japanese name.
mkdir -p "$C/楽曲"
: >"$C/楽曲/ｻｸﾗ.mp3"
JAPANESE_FILE='C:\楽曲\ｻｸﾗ.mp3'

winpath() { printf 'Z:%s' "${1//\//\\}"; }
# A program in the prefix by its drive C path, as a user starts it.
cpath() { local p=${1#"$C"/}; printf 'C:\\%s' "${p//\//\\}"; }
printf '%s' 'C:\music\Zoë.mp3' >"$WINE_TMP/zoe.txt"
printf '%s' "$LONG" >"$WINE_TMP/long.txt"

# Starts the dialog of the program in a folder and waits until its controls are listed.
open_dialog() {  # DIR
  wait_until 5 no_window Brisalo || true
  wine "$(cpath "$1/Brisalo.scr")" /c >>"$WINE_TMP/scr.out" 2>>"$WINE_TMP/scr.err" &
  APP=$!
  WINE_PIDS+=("$APP")
  wine_wait_window Brisalo 30 || wine_die "$LOCALE: no dialog from $1 ($WINE_SEEN; $(tail -3 "$WINE_TMP/scr.err"))"
  wait_screen_still 10 || wine_die "$LOCALE: the screen does not settle after the opening"
  list_controls
  IFS=, read -r PL PT _ _ <<<"$(grep '^BrisaloPanel|' "$WINE_TMP/controls" | head -n1 | cut -d'|' -f3)"
}
list_controls() { wine_list_controls || wine_die "$LOCALE: the dialog's controls could not be listed"; }
file_box() {
  grep '^Edit|' "$WINE_TMP/controls" | awk -F'|' '{ split($3, r, ","); print r[3] - r[1] "|" $4 }' |
    sort -t'|' -k1,1nr | head -n 1 | cut -d'|' -f2-
}
click() {
  xdotool mousemove "$1" "$2"
  wait_screen_still 3 || true  # a skin button shows that it saw the cursor arrive
  xdotool click 1
  wait_screen_still 3 || true
}

# The file source by its label, "..." and the chooser: its title and list of types, then the path.
choose() {  # PATHFILE FOLDER (the folder it must open in)
  click $((PL + 60)) $((PT + 86))
  click $((PL + 54)) $((PT + 110))
  wine_wait_window 'ﾌｧｲﾙを開く' 15 || wine_die "$LOCALE: no file chooser titled ﾌｧｲﾙを開く shown ($WINE_SEEN)"
  wait_screen_still 5 || true
  mkdir -p "$BRISALO_BUILD/e2e-screens"
  wine_screenshot "$BRISALO_BUILD/e2e-screens/chooser_$LOCALE.png"
  wine_tool choose 'ﾌｧｲﾙを開く' "$(winpath "$1")" || wine_die "$LOCALE: the chooser took no path: $(cat "$WINE_TMP/tool.out")"
  [ "$(wine_tool_value type)" = 'BGMﾌｧｲﾙ (MP3 WAV)' ] ||
    wine_die "$LOCALE: the chooser lists '$(wine_tool_value type)', not 'BGMﾌｧｲﾙ (MP3 WAV)'"
  [ "$(wine_tool_value folder)" = "$2" ] || wine_die "$LOCALE: the chooser opened in '$(wine_tool_value folder)', not $2"
  WAIT_EVERY=0.25 wait_until 10 eval '! wine_tool find "ﾌｧｲﾙを開く"' || wine_die "$LOCALE: the chooser stayed open"
  wait_screen_still 3 || true
}

save() {
  wine_click_button save
  wine_expect_end "$APP" 30 Brisalo || wine_die "$LOCALE: save did not end the dialog ($WINE_SEEN)"
}

# The saver of a folder plays its music: the tone is heard at the sound server.
expect_music() {  # DIR WHAT
  xdotool mousemove 512 300
  start_recording "$WINE_TMP/rec.raw"
  wine "$(cpath "$1/Brisalo.scr")" /s >>"$WINE_TMP/scr.out" 2>>"$WINE_TMP/scr.err" &
  local saver=$!
  WINE_PIDS+=("$saver")
  wine_wait_window Talvane_Main 30 || wine_die "$LOCALE: $2: no saver window"
  wait_tone "$WINE_TMP/rec.raw" 440 "$WINE_TMP/rec.runs" || true
  xdotool key a
  wine_expect_end "$saver" 10 || wine_die "$LOCALE: $2: a key did not end the saver ($WINE_SEEN)"
  stop_recording
  tone_heard "$WINE_TMP/rec.raw" 440 "$WINE_TMP/rec.runs" ||
    wine_die "$LOCALE: $2 was not heard: $(tr '\n' ';' <"$WINE_TMP/rec.runs")"
}

kubun=$'BGM\x8b\xe6\x95\xaa' repeat=$'BGM\xd8\xcb\xdf\xb0\xc4' file=$'BGM\xcc\xa7\xb2\xd9'
for LOCALE in ja_JP:932 en_US:1252 zh_CN:936; do
  acp=${LOCALE#*:}
  LOCALE=${LOCALE%:*}
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w
  wine_locale "$LOCALE"
  wine_tool acp
  [ "$(wine_tool_value acp)" = "$acp" ] || wine_die "$LOCALE: code page $(wine_tool_value acp), not $acp"

  # The Japanese system's file is read; Zoë.mp3 is chosen, saved by its short path, and plays.
  music_ini "$ZOE_DIR/Brisalo.ini" 1 7 "$JAPANESE_FILE"
  open_dialog "$ZOE_DIR"
  [ "$(file_box)" = "$JAPANESE_FILE" ] || wine_die "$LOCALE: the file box shows '$(file_box)', not $JAPANESE_FILE"
  [ "$(wine_field ComboBox 4)" = 7 ] || wine_die "$LOCALE: the track box shows '$(wine_field ComboBox 4)', not 7"
  [ "$(wine_field ComboBox 2)" = 1 ] || wine_die "$LOCALE: the track box is disabled although the source is the CD"
  choose "$WINE_TMP/zoe.txt" 楽曲
  save
  cp "$ZOE_DIR/Brisalo.ini" "$WINE_TMP/zoe-$LOCALE.ini"
  short=$(sed -n "s/^$file=\\(.*\\)\r\$/\\1/p" "$ZOE_DIR/Brisalo.ini")
  [[ "$short" =~ ^'C:\music\'[A-Z0-9~_]{1,8}'.MP3'$ ]] || wine_die "$LOCALE: Zoë.mp3 saved as '$short', not a short path"
  cmp -s "$ZOE_DIR/Brisalo.ini" <(printf '[Section]\r\n%s= 2\r\n%s= 7\r\n%s=%s\r\n' "$kubun" "$repeat" "$file" "$short") ||
    wine_die "$LOCALE: the file saved in the Zoë folder: $(od -c "$ZOE_DIR/Brisalo.ini" | head -5)"
  expect_music "$ZOE_DIR" "Zoë.mp3"

  # The 140-character path, chosen and saved in the Korean folder, plays. An empty file beside the
  # program keeps the settings there; with no music file in it the chooser opens in Music.
  : >"$KOREAN_DIR/Brisalo.ini"
  open_dialog "$KOREAN_DIR"
  choose "$WINE_TMP/long.txt" Music
  list_controls
  [ "$(file_box)" = "$LONG" ] ||
    wine_die "$LOCALE: the file box shows '$(file_box)' after choosing the long path"
  save
  cmp -s "$KOREAN_DIR/Brisalo.ini" <(printf '[Section]\r\nBGM区分= 2\r\nBGMﾘﾋﾟｰﾄ= 0\r\nBGMﾌｧｲﾙ=%s\r\n' "$LONG" | iconv -f UTF-8 -t CP932) ||
    wine_die "$LOCALE: the file saved in the Korean folder: $(od -c "$KOREAN_DIR/Brisalo.ini" | head -5)"
  cp "$KOREAN_DIR/Brisalo.ini" "$WINE_TMP/korean-$LOCALE.ini"
  expect_music "$KOREAN_DIR" "the 140-character path"
  echo "$LOCALE (code page $acp): the Japanese file read, Zoë.mp3 saved as $short and heard, the long path saved and heard"
done

# A folder path of 329 characters: Wine starts such a program only by its short path; it reads
# and saves its settings beside itself there.
rel=long
while [ $((3 + ${#rel})) -lt 329 ]; do rel="$rel/$(printf 'a%.0s' $(seq 62))"; done
rel=${rel:0:326}
LONG_DIR=$C/$rel
mkdir -p "$LONG_DIR"
cp "$BRISALO_SCR" "$LONG_DIR/Brisalo.scr"
wine_tool shortpath "$(cpath "$LONG_DIR/Brisalo.scr")" || wine_die "no short path for the program in the long folder"
short_scr=$(wine_tool_value short)
music_ini "$LONG_DIR/Brisalo.ini" 1 7 "$JAPANESE_FILE"
wine "$short_scr" /c >>"$WINE_TMP/scr.out" 2>>"$WINE_TMP/scr.err" &
APP=$!
WINE_PIDS+=("$APP")
wine_wait_window Brisalo 30 || wine_die "no dialog from the folder of 329 characters"
wait_screen_still 10 || wine_die "the screen does not settle after the opening"
list_controls
[ "$(file_box)" = "$JAPANESE_FILE" ] || wine_die "long folder: the file box shows '$(file_box)', not $JAPANESE_FILE"
: >"$LONG_DIR/Brisalo.ini"
save
cmp -s "$LONG_DIR/Brisalo.ini" <(printf '[Section]\r\nBGM区分= 1\r\nBGMﾘﾋﾟｰﾄ= 7\r\nBGMﾌｧｲﾙ=%s\r\n' "$JAPANESE_FILE" | iconv -f UTF-8 -t CP932) ||
  wine_die "long folder: the saved file: $(od -c "$LONG_DIR/Brisalo.ini" | head -5)"
echo "a folder of $((3 + ${#rel})) characters: the settings read and saved beside the program"

for f in zoe korean; do
  cmp -s "$WINE_TMP/$f-ja_JP.ini" "$WINE_TMP/$f-en_US.ini" && cmp -s "$WINE_TMP/$f-ja_JP.ini" "$WINE_TMP/$f-zh_CN.ini" ||
    wine_die "the $f folder's settings file differs between the locales"
done
echo "PASS: the same code page 932 bytes on the Japanese, English and Chinese systems"
