#!/usr/bin/env bash
# Brisalo.scr under Wine with settings files as users meet them:
#  - saved by an editor in UTF-8 with a byte-order mark, choosing an MP3: the MP3 plays, and the
#    next 設定 writes the file back in code page 932;
#  - 100 MB: no settings file; the saver's window comes as quickly as with a small file and the
#    program holds no more memory for it (side by side in one run), the file stays as it was;
#  - the chosen music file missing at start (a drive not yet there): 設定 with nothing changed
#    leaves the file's bytes as they were, and once the file is back the saver plays it;
#  - a save that cannot be written names its cause: a file marked read-only, a full disk, a
#    folder in the file's place (the message's text read from its window, and kept among the
#    screens).
set -euo pipefail
source "$(dirname "$0")/wine_lib.sh"
source "$(dirname "$0")/../dialog/dialog_lib.sh"
wine_dialog_tools
wine_setup
wine_use_audio
start_pulse
wine_japanese_locale

INI="$WINE_APP_DIR/Brisalo.ini"
mkdir -p "$WINE_APP_DIR/音楽" "$BRISALO_BUILD/e2e-screens"
tone_mp3 "$WINE_APP_DIR/音楽/曲.mp3" 1 440 0.3
music='C:\Brisalo\音楽\曲.mp3'
music_cp932=$(printf '%s' "$music" | iconv -f UTF-8 -t CP932)

# plays WHAT: the saver, the tone heard within 20 s, then a key.
plays() {
  xdotool mousemove 512 300
  start_recording "$WINE_TMP/$1.raw"
  wine_start /s
  wine_wait_window Talvane_Main 30 || fail "$1: no saver window"
  music_window_shown
  await_music "$WINE_TMP/$1.raw" 440 20 || fail "$1: the MP3 was not heard"
  xdotool key a
  wine_expect_end "$WINE_PID" 10 || fail "$1: a key did not end the saver ($WINE_SEEN)"
  stop_recording
}
save() {
  wine_click_button save
  wine_expect_end "$APP" 30 Brisalo || fail "設定 did not end the program ($WINE_SEEN)"
}

# 1. UTF-8 with a mark: played; saved back in code page 932.
printf '\xef\xbb\xbf[Section]\r\nBGM区分= 2\r\nBGMﾘﾋﾟｰﾄ= 0\r\nBGMﾌｧｲﾙ=%s\r\n' "$music" >"$INI"
plays "UTF-8 file"
wine_open_dialog "UTF-8 file"
save
expect_ini_bytes "$INI" ' 2' ' 0' "$music_cp932" || fail "the UTF-8 file after 設定: $(od -c "$INI" | head)"
note "UTF-8 with a mark: played, and saved back in code page 932"

# 2. A file of 100 MB beside the program, against a small one.
timed_start() {  # prints "MS KB": until the window shows, and the most memory held
  local t0 t1 kb
  xdotool mousemove 512 300
  t0=$(date +%s%N)
  wine_start /s
  wine_wait_window Talvane_Main 30 || fail "$1: no saver window"
  t1=$(date +%s%N)
  sleep 1
  kb=$(awk '/^VmHWM:/ { print $2 }' "/proc/$WINE_PID/status")
  xdotool key a
  wine_expect_end "$WINE_PID" 10 || fail "$1: a key did not end the saver ($WINE_SEEN)"
  echo "$(( (t1 - t0) / 1000000 )) $kb"
}
# Wine's start varies by hundreds of ms on a busy machine, and another test's disk or CPU load
# comes and goes: the two files take turns, three starts each, and the quickest start of each
# counts (and the most memory).
printf '[Section]\r\n' >"$WINE_TMP/small.ini"
{ printf '[Section]\r\n'; head -c 100000000 /dev/zero | tr '\0' ';'; } >"$WINE_TMP/big.ini"
sum=$(md5sum <"$WINE_TMP/big.ini")
# Its 100 MB written out first: a start beside the write-back is a start on a busy disk.
sync "$WINE_TMP/big.ini"
small_ms=999999 big_ms=999999 small_kb=0 big_kb=0
for round in 1 2 3; do
  ln -f "$WINE_TMP/small.ini" "$INI"
  read -r ms kb < <(timed_start "small file")
  small_ms=$(( ms < small_ms ? ms : small_ms )) small_kb=$(( kb > small_kb ? kb : small_kb ))
  ln -f "$WINE_TMP/big.ini" "$INI"
  read -r ms kb < <(timed_start "100 MB file")
  big_ms=$(( ms < big_ms ? ms : big_ms )) big_kb=$(( kb > big_kb ? kb : big_kb ))
done
note "the window after: $small_ms ms with a small file, $big_ms ms with 100 MB; memory $small_kb kB and $big_kb kB"
# Reading the whole file took 0.8 s more on a quiet machine: the bound is 300 ms over the small
# file's start, which a start's spread under load and the polling for the window stay within.
[ "$big_ms" -le $((small_ms + 300)) ] || fail "the window came after $big_ms ms with a 100 MB file ($small_ms ms with a small one)"
[ "$big_kb" -le $((small_kb + 50 * 1024)) ] || fail "the program held $big_kb kB with a 100 MB file ($small_kb kB with a small one)"
[ "$(md5sum <"$INI")" = "$sum" ] || fail "the 100 MB file was changed"

# 3. The music file missing at start, then back.
mv "$WINE_APP_DIR/音楽/曲.mp3" "$WINE_TMP/away.mp3"
ini_bytes ' 2' ' 3' "$music_cp932" >"$INI"
cp "$INI" "$WINE_TMP/before.ini"
wine_open_dialog "missing music"
grep -qF "|$music" "$WINE_TMP/controls" || fail "the missing file's path is not in the dialog: $(cat "$WINE_TMP/controls")"
wine_screenshot "$WINE_TMP/missing.png"
cp "$WINE_TMP/missing.png" "$BRISALO_BUILD/e2e-screens/dialog_wine_missing_music.png"
save
cmp -s "$INI" "$WINE_TMP/before.ini" || fail "設定 with nothing changed changed the file: $(od -c "$INI" | head)"
mv "$WINE_TMP/away.mp3" "$WINE_APP_DIR/音楽/曲.mp3"
plays "the file back"
note "a missing music file: the file's bytes kept, and played once back"

# 4. Each cause of a failed save, read from the message's window.
# fails_with WHAT CAUSE_TEXT: the dialog, 設定, then the message with the cause.
fails_with() {
  wine_open_dialog "$1"
  wine_click_button save
  local n=0
  message_shown() { n=$(xdotool search --onlyvisible --name '^Brisalo$' | wc -l); [ "$n" -ge 2 ]; }
  WAIT_EVERY=0.1 wait_until 10 message_shown || true
  [ "$n" -ge 2 ] || fail "$1: no message"
  wait_screen_still 5 || true
  # The message is the top window of that title: its text is a child of its own.
  wine_list_controls || fail "$1: the message could not be read"
  grep -q '設定を保存できませんでした。' "$WINE_TMP/controls" || fail "$1: the message says: $(cat "$WINE_TMP/controls")"
  grep -qF "$2" "$WINE_TMP/controls" || fail "$1: the message does not say '$2': $(cat "$WINE_TMP/controls")"
  wine_screenshot "$WINE_TMP/$1.png"
  cp "$WINE_TMP/$1.png" "$BRISALO_BUILD/e2e-screens/save_failure_wine_$1.png"
  xdotool key Return
  # A program that ended with the message would be gone within this time.
  stays_for 0.5 wine_alive "$APP" || fail "$1: the program ended without saving"
  kill "$APP"
  wine_expect_end "$APP" 10 || true
}
printf '[Section]\r\n' >"$INI"
chmod 444 "$INI"
fails_with read_only "読み取り専用"
cmp -s "$INI" <(printf '[Section]\r\n') || fail "the read-only file was changed"
chmod 644 "$INI"
rm -f "$INI"
mkdir "$INI"
fails_with folder "同じ名前のフォルダー"
rmdir "$INI"
if [ "$(id -u)" = 0 ]; then
  # The program in a folder on a drive of 1 MB, filled up.
  small="$WINEPREFIX/drive_c/Small"
  mkdir -p "$small"
  if mount -t tmpfs -o size=1m tmpfs "$small"; then
    # Unmounted whatever happens, and then the usual clean-up, which reads the exit status.
    SMALL_DRIVE=$small
    trap 'status=$?; umount -l "$SMALL_DRIVE" 2>/dev/null || true; (exit "$status"); wine_cleanup' EXIT
    cp "$WINE_APP_DIR/Brisalo.scr" "$small/" 2>/dev/null || true
    if [ -f "$small/Brisalo.scr" ]; then
      printf '[Section]\r\n' >"$small/Brisalo.ini"
      dd if=/dev/zero of="$small/filler" bs=4k 2>/dev/null || true
      WINE_SCR='C:\Small\Brisalo.scr'
      fails_with disk_full "空き容量が足りません"
      WINE_SCR='C:\Brisalo\Brisalo.scr'
    else
      echo "note: the program does not fit on the small drive: the full disk is not tried" >&2
    fi
  else
    echo "note: no tmpfs can be mounted: the full disk is not tried" >&2
  fi
fi
echo PASS
