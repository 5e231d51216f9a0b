#!/usr/bin/env bash
# The media command carries the music file's path in double quotes, so a path with one cannot be
# played: the dialog refuses such a file (here in a folder named with quotes) where it is chosen, with a message that says why, the
# field keeps the file it had, and 設定 then writes the settings file as it was.
. "$(dirname "$0")/../lib.sh"
. "$(dirname "$0")/../dialog/dialog_lib.sh"
e2e_init
[ -x "${BRISALO:-}" ] || { echo "BRISALO is not built" >&2; exit 77; }
command -v xdotool >/dev/null && command -v xclip >/dev/null || exit 77
start_xvfb
PROG="$E2E_TMP/prog"
mkdir -p "$PROG" "$E2E_TMP/music" "$BRISALO_BUILD/e2e-screens"
cp "$BRISALO" "$PROG/brisalo"
INI="$PROG/Brisalo.ini"
: >"$E2E_TMP/music/tone.mp3"
mkdir -p "$E2E_TMP/music/say \"hi\""
: >"$E2E_TMP/music/say \"hi\"/tone.mp3"
printf '[Section]\r\nBGM\x8b\xe6\x95\xaa= 2\r\nBGM\xd8\xcb\xdf\xb0\xc4= 0\r\nBGM\xcc\xa7\xb2\xd9=%s\r\n' \
  "$E2E_TMP/music/tone.mp3" >"$INI"
cp "$INI" "$E2E_TMP/before.ini"

"$PROG/brisalo" /c >"$E2E_TMP/dialog.log" 2>&1 &
APP=$!
track_pid "$APP"
WIN=$(wait_window Brisalo 10) || fail "no dialog: $(cat "$E2E_TMP/dialog.log")"
wait_screen_still || fail "the screen does not settle after the opening"
eval "$(xdotool getwindowgeometry --shell "$WIN")"
WX=$X WY=$Y
click_at() {
  xdotool mousemove $((WX + $1)) $((WY + $2))
  wait_screen_still 3 || true  # a skin button shows that it saw the cursor arrive
  xdotool click 1
  wait_screen_still 3 || true
}
click_at 66 122  # the file button (…)
chooser_shown "no file chooser titled ﾌｧｲﾙを開く"
# Typed, quotes part the names of several files in the chooser (which then finds none): the
# folder with the quotes is entered from its parent's list (first by name) with a double click,
# as a user goes there, and its file picked the same way.
paste_text "$E2E_TMP/music/"
xdotool key Return
entered=0
for _ in $(seq 3); do
  wait_screen_still 5 || true  # the chooser lists the folder
  eval "$(xdotool getwindowgeometry --shell "$CHOOSER")"
  xdotool mousemove $((X + 169)) $((Y + 70))
  wait_screen_still 3 || true
  xdotool click --repeat 2 --delay 60 1
  wait_screen_still 5 || true  # the chooser lists what is in the folder
  screenshot "$E2E_TMP/chooser.png"
  # In the folder, the list holds one file and no second row.
  [ "$(colours "$E2E_TMP/chooser.png" "300x14+$((X + 110))+$((Y + 82))" | wc -l)" -le 1 ] && { entered=1; break; }
done
[ "$entered" = 1 ] || fail "the folder with quotes could not be entered"
xdotool click --repeat 2 --delay 60 1  # its one file, in the same row
n=0
message_shown() { n=$(xdotool search --onlyvisible --name '^Brisalo$' | wc -l); [ "$n" -ge 2 ]; }
WAIT_EVERY=0.1 wait_until 10 message_shown || true
[ "$n" -ge 2 ] || { screenshot "$BRISALO_BUILD/e2e-screens/dialog_linux_quoted_path.png"; fail "no message for a path with a double quote"; }
wait_screen_still 3 || true
screenshot "$E2E_TMP/refused.png"
cp "$E2E_TMP/refused.png" "$BRISALO_BUILD/e2e-screens/dialog_linux_quoted_path.png"
box=$(xdotool search --onlyvisible --name '^Brisalo$' | grep -vx "$WIN" | head -n1)
eval "$(xdotool getwindowgeometry --shell "$box")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + 5))
wait_screen_still 3 || true
xdotool key Return
wait_until 5 eval '[ "$(xdotool search --onlyvisible --name "^Brisalo\$" | wc -l)" -eq 1 ]' || true
pid_alive "$APP" || fail "the program ended with the message"
click_at 366 194  # 設定
wait_pid_end "$APP" 15 || fail "設定 did not end the dialog"
cmp -s "$INI" "$E2E_TMP/before.ini" || fail "the refused path reached the settings file: $(od -c "$INI" | head)"
echo PASS
