#!/usr/bin/env bash
# Bad input for Brisalo.scr under Wine: settings files, music sources and command lines. Defined
# outcomes as on Linux: a saver case shows the saver, plays what can be read (the music column;
# a file over 1 MB is no settings file at all),
# ends on a key and leaves the program's folder byte for byte as it was; a preview or password
# switch with a handle that is huge, negative, not a number or empty ends at once without a
# window; a saver switch followed by any text runs the saver.
set -euo pipefail
source "$(dirname "$0")/../windows/wine_lib.sh"
wine_setup
wine_use_audio
start_pulse
wine_japanese_locale

app=$WINE_APP_DIR
mkdir -p "$app/曲"
tone_mp3 "$app/曲/song.mp3" 2 523
head -c "$(( $(stat -c %s "$app/曲/song.mp3") / 2 ))" "$app/曲/song.mp3" >"$app/曲/half.mp3"
printf 'This is a text, not a song.\n' >"$app/曲/text.mp3"
song='C:\Brisalo\曲\song.mp3'
f="$app/Brisalo.ini"
header=$'[Section]\r\n'
keys() { printf '%s\r\n' "BGM区分= ${2:-2}" "BGMﾘﾋﾟｰﾄ= 0" "BGMﾌｧｲﾙ=$1" | iconv -f UTF-8 -t CP932; }
megabyte() { head -c 1048576 /dev/zero | tr '\0' x; }
long_line() { head -c 1040000 /dev/zero | tr '\0' x; }  # the file stays under 1 MB
state() { (cd "$app" && find . -printf '%p %y %m %s\n' | LC_ALL=C sort && find . -type f -exec sha256sum {} + | LC_ALL=C sort); }

saver_case() {  # NAME MUSIC [ARGS]
  local name=$1 music=$2 rec
  shift 2
  [ $# -gt 0 ] || set -- /s
  rec="$WINE_TMP/$(printf '%s' "$name" | tr -c 'A-Za-z0-9_' _).raw"
  state >"$WINE_TMP/before"
  xdotool mousemove 512 300
  start_recording "$rec"
  wine_start "$@"
  wine_wait_window Talvane_Main 30 || fail "$name: no saver window"
  music_window_shown
  # A slow machine may take a while to start the music; music that must not come may come late.
  # (What was heard is checked after the exit.)
  if [ "$music" = yes ]; then
    await_music "$rec" 523 10 || true
  else
    listen_for_silence
  fi
  wine_alive "$WINE_PID" || fail "$name: the saver ended by itself"
  xdotool key space
  wine_expect_end "$WINE_PID" 10 || fail "$name: a key did not end the saver ($WINE_SEEN)"
  stop_recording
  local heard
  heard=$(segments "$rec" 523 | awk '$1 != "silence"' | cut -d' ' -f1 | sort -u | tr '\n' ' ')
  case "$music" in
    yes) [ "$heard" = "523 " ] || fail "$name: the music was not heard (heard: '$heard'; runs: $(segments "$rec" 523 | tr '\n' ';'))" ;;
    no) [ -z "$heard" ] || fail "$name: sound was heard where none should be: '$heard'" ;;
  esac
  state >"$WINE_TMP/after"
  diff "$WINE_TMP/before" "$WINE_TMP/after" >"$WINE_TMP/diff" || fail "$name: the folder changed: $(cat "$WINE_TMP/diff")"
  local listened=""
  [ "$music" = no ] && listened=" (listened $(silence_ms) ms after the window)"
  note "$name: ran, music $music$listened, ended on a key, folder unchanged"
}
ends_case() {  # NAME ARGS: ends by itself without a saver window
  local name=$1
  shift
  wine_start "$@"
  wine_wait_end "$WINE_PID" 15 || fail "$name: still running"
  wine_tool find Talvane_Main && fail "$name: a saver window is left"
  note "$name: ended at once"
}

# Settings files: name | music | how the file is made
cases=(
  "garbage|no|head -c 65536 \"$BRISALO_SCR\" >\$f"
  "empty|no|: >\$f"
  "long_line_before_keys|yes|{ printf '%s' \"\$header\"; long_line; printf '\r\n'; keys \"\$song\"; } >\$f"
  "megabyte_line_before_keys|no|{ printf '%s' \"\$header\"; megabyte; printf '\r\n'; keys \"\$song\"; } >\$f"
  "megabyte_music_path|no|{ printf '%s' \"\$header\"; keys \"\$song\$(megabyte)\"; } >\$f"
  "cut_in_path_character|no|{ printf '%s' \"\$header\"; keys 'C:\\Brisalo\\曲' | head -c -3; } >\$f"
  "invalid_cp932_line|yes|{ printf '%s\x85\x40\xff\xfe=\x81\x20\xa0\x80\r\n' \"\$header\"; keys \"\$song\"; } >\$f"
  "duplicate_keys_first_wins|yes|{ printf '%s' \"\$header\"; keys \"\$song\"; keys ''; } >\$f"
  "keys_in_other_case|yes|{ printf '[SECTION]\r\n'; keys \"\$song\" | sed 's/^BGM/bgm/'; } >\$f"
  "read_only|yes|{ printf '%s' \"\$header\"; keys \"\$song\"; } >\$f; chmod 0444 \$f"
  "folder_in_its_place|no|mkdir \$f"
  "missing_music_file|no|{ printf '%s' \"\$header\"; keys 'C:\\Brisalo\\曲\\none.mp3'; } >\$f"
  "music_path_a_folder|no|{ printf '%s' \"\$header\"; keys 'C:\\Brisalo\\曲'; } >\$f"
  "text_named_mp3|no|{ printf '%s' \"\$header\"; keys 'C:\\Brisalo\\曲\\text.mp3'; } >\$f"
  "truncated_mp3_plays_its_half|yes|{ printf '%s' \"\$header\"; keys 'C:\\Brisalo\\曲\\half.mp3'; } >\$f"
  "no_cd_drive|no|{ printf '%s' \"\$header\"; keys '' 1; } >\$f"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name music make <<<"$row"
  rm -rf "$f"
  eval "$make"
  saver_case "$name" "$music"
  chmod -R u+w "$app"
done

# No sound server: the music chosen, none to play it on; the saver runs silently.
rm -rf "$f"
{ printf '%s' "$header"; keys "$song"; } >"$f"
saved_server=$PULSE_SERVER
PULSE_SERVER="unix:$WINE_TMP/no-such-socket"
wineserver -k >/dev/null 2>&1 || true  # a new Wine session sees the missing server
start_wine_recording() { PULSE_SERVER=$saved_server start_recording "$@"; }
xdotool mousemove 512 300
start_wine_recording "$WINE_TMP/noserver.raw"
wine_start /s
wine_wait_window Talvane_Main 30 || fail "no sound server: no saver window"
music_window_shown
listen_for_silence
wine_alive "$WINE_PID" || fail "no sound server: the saver ended by itself"
xdotool key space
wine_expect_end "$WINE_PID" 10 || fail "no sound server: a key did not end the saver ($WINE_SEEN)"
PULSE_SERVER=$saved_server stop_recording
[ -z "$(segments "$WINE_TMP/noserver.raw" 523 | awk '$1 != "silence"')" ] || fail "no sound server: sound was heard"
note "no_sound_server: ran silently, ended on a key"
PULSE_SERVER=$saved_server
wineserver -k >/dev/null 2>&1 || true

# Command lines.
rm -f "$f"
long=$(head -c 30000 /dev/zero | tr '\0' x)
for switch in /p /a; do
  ends_case "$switch beyond 64 bits" "$switch" 99999999999999999999999
  ends_case "$switch beyond 32 bits" "$switch" 4294967296
  ends_case "$switch negative" "$switch" -5
  ends_case "$switch not a number" "$switch" abc
  ends_case "$switch empty" "$switch"
  ends_case "$switch non-ASCII" "$switch" 'ｱ曲'
done
ends_case "unknown letter" /x
ends_case "letter of several bytes" /区
saver_case "30000 characters after /s" no "/s$long"
saver_case "a first character of two bytes in code page 932" no '曲s'
echo "PASS: bad input under Wine"
