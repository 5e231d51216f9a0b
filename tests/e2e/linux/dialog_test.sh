#!/usr/bin/env bash
# The settings dialog of the Linux program on a private X server, driven with xdotool: its look,
# choosing the file source and a file, a file whose name code page 932 cannot hold (message, the
# field keeps its file), a typed name of a file that is not there (refused by the chooser),
# saving the CD source with track 5 (the settings file's exact bytes), cancelling and the close
# box (file untouched), a save that cannot be written (message, dialog stays), a second start
# while the dialog is open, the Esc and Enter keys, and the dialog from the keyboard alone and as
# a screen reader reads it over AT-SPI.
. "$(dirname "$0")/../lib.sh"
. "$(dirname "$0")/../dialog/dialog_lib.sh"
e2e_init
[ -x "${BRISALO:-}" ] || { echo "BRISALO is not built" >&2; exit 77; }
command -v xdotool >/dev/null && command -v xclip >/dev/null || exit 77
start_xvfb
CLOSE="$BRISALO_BUILD/tests/e2e/dialog/tools/x11close"

# Each run gets a program folder of its own; the settings file lies beside the program.
PROG="$E2E_TMP/prog"
mkdir -p "$PROG" "$E2E_TMP/music"
cp "$BRISALO" "$PROG/brisalo"
INI="$PROG/Brisalo.ini"
: >"$E2E_TMP/music/tone.mp3"
# A stand-in browser: the link hands the address to xdg-open as its one argument.
mkdir -p "$E2E_TMP/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$#" "$@" >"%s"\n' "$E2E_TMP/opened" >"$E2E_TMP/bin/xdg-open"
chmod +x "$E2E_TMP/bin/xdg-open"

open_dialog() {
  # The X server takes the windows of an ended program away a moment after it ends; a start
  # before that would meet the old dialog and end at once.
  wait_until 5 no_window Brisalo || true
  PATH="$E2E_TMP/bin:$PATH" "$PROG/brisalo" /c >"$E2E_TMP/dialog.log" 2>&1 &
  APP=$!
  track_pid "$APP"
  WIN=$(wait_window Brisalo 10) || fail "no window titled Brisalo (alive: $(pid_alive "$APP" && echo yes || echo no)): $(cat "$E2E_TMP/dialog.log")"
  # The dialog's client area, in screen pixels.
  read -r WX WY WW WH < <(xdotool getwindowgeometry --shell "$WIN" | awk -F= '/^X=/{x=$2}/^Y=/{y=$2}/^WIDTH=/{w=$2}/^HEIGHT=/{h=$2}END{print x, y, w, h}')
  wait_screen_still || fail "the screen does not settle after the opening"  # the animation, the first paint
}

# Clicks at a point of the dialog's client area (pixels from its top-left corner).
click_at() {
  xdotool mousemove $((WX + $1)) $((WY + $2))
  wait_screen_still 3 || true  # a skin button shows that it saw the cursor arrive before it goes down
  xdotool click 1
  wait_screen_still 3 || true
}

# Places of the controls, from the design (twips / 15); Pic_C's children count from (12, 12).
PIC=12
LBL_CD=($((PIC + 45)) $((PIC + 46)))
LBL_FILE=($((PIC + 45)) $((PIC + 86)))
IMG_FILE=($((PIC + 24)) $((PIC + 80)))   # top-left of the file source's mark (13 x 13)
IMG_NONE=($((PIC + 24)) $((PIC + 60)))
IMG_CD=($((PIC + 24)) $((PIC + 40)))
CMD_BGM=($((PIC + 54)) $((PIC + 110)))
FNAME_BOX="360x15+$((PIC + 78))+$((PIC + 103))"
REPEAT=($((PIC + 115)) $((PIC + 46)))
CMD_SET=(366 194)
CMD_CAN=(438 194)

# Opens the chooser with "..." and enters a path into it.
choose_file() {
  click_at "${CMD_BGM[@]}"
  enter_file "$1"
}
# Enters a path into the chooser that is opening, and waits until it is gone.
enter_file() {
  chooser_shown "no file chooser titled ﾌｧｲﾙを開く"
  paste_text "$1"
  xdotool key Return
  wait_until 5 no_shown_window 'ﾌｧｲﾙを開く' || true
  # With no window manager the pointer decides which window has the keyboard: it goes back to
  # a bare spot of the dialog, as a window manager would give the dialog its focus back.
  xdotool mousemove $((WX + 5)) $((WY + 5))
  wait_screen_still 3 || true
}

mark_is_on() {  # the option mark's blue filling
  local shot=$1 x=$2 y=$3
  colours "$shot" "13x13+$((WX + x))+$((WY + y))" | awk '$4 > 150 && $2 < 100 {found=1} END {exit !found}'
}

# 1. Opening: the window, its place and size, and what it shows.
open_dialog
CMD_BGM_BOX_AT="29x21+$((WX + PIC + 40))+$((WY + PIC + 100))"
[ "$WW" -eq 490 ] && [ "$WH" -eq 227 ] || fail "dialog is ${WW}x${WH}, not 490x227"
[ "$WX" -eq 267 ] && [ "$WY" -eq 180 ] || fail "dialog at $WX,$WY, not 267,180"
screenshot "$E2E_TMP/open.png"
mkdir -p "$BRISALO_BUILD/e2e-screens" && cp "$E2E_TMP/open.png" "$BRISALO_BUILD/e2e-screens/dialog_linux.png"
[ "$(pixel "$E2E_TMP/open.png" $((WX + 5)) $((WY + 5)))" = "224 224 224" ] || fail "dialog background"
[ "$(pixel "$E2E_TMP/open.png" $((WX + 300)) $((WY + 150)))" = "192 192 192" ] || fail "panel background"
mark_is_on "$E2E_TMP/open.png" "${IMG_NONE[@]}" || fail "no music is not marked at first"
! mark_is_on "$E2E_TMP/open.png" "${IMG_FILE[@]}" || fail "file source marked at first"
check_skin_face "$E2E_TMP/open.png" $((WX + 332)) $((WY + 180)) 69 29 || fail "save button face"
screenshot_to() { screenshot "$1"; }
why=$(hover_and_leave "$E2E_TMP/hover" $((WX + 332)) $((WY + 180)) 69 29) || fail "save button: $why"
# The disabled "..." shows grey dots and no black.
! caption_dark "$E2E_TMP/open.png" "$CMD_BGM_BOX_AT" ||
  fail "file button is not disabled at first"

# 2. The label "MP3、WAV" marks the file source and enables "...".
click_at "${LBL_FILE[@]}"
screenshot "$E2E_TMP/file.png"
mark_is_on "$E2E_TMP/file.png" "${IMG_FILE[@]}" || fail "file source not marked after clicking its label"
! mark_is_on "$E2E_TMP/file.png" "${IMG_NONE[@]}" || fail "no music still marked"
caption_dark "$E2E_TMP/file.png" "$CMD_BGM_BOX_AT" ||
  fail "file button not enabled (no black caption)"

# Waits until the file field shows more colours than BLANK (its count before the choice): the
# dialog has taken the chooser's answer and takes input again. The last look is chosen.png.
field_has_text() {
  screenshot "$E2E_TMP/chosen.png"
  [ "$(colours "$E2E_TMP/chosen.png" "${FNAME_BOX%%+*}+$((WX + PIC + 78))+$((WY + PIC + 103))" | wc -l)" -gt "$1" ]
}
wait_field_text() { WAIT_EVERY=0.1 wait_until 5 field_has_text "$1"; }

# answer_message TITLE OWNER SHOT MESSAGE: waits for a message box titled TITLE beside the window
# OWNER (MESSAGE the failure), keeps its look as SHOT.png (and among the screens), and answers it
# with Enter; then waits until OWNER is the only window of that title again.
answer_message() {
  local title="^$1\$" owner=$2 shot=$3 box
  wait_until 5 eval '[ "$(xdotool search --onlyvisible --name "$title" | wc -l)" -ge 2 ]' || fail "$4"
  screenshot "$E2E_TMP/$shot.png"
  cp "$E2E_TMP/$shot.png" "$BRISALO_BUILD/e2e-screens/dialog_linux_$shot.png"
  box=$(xdotool search --onlyvisible --name "$title" | grep -vx "$owner" | head -n1)
  eval "$(xdotool getwindowgeometry --shell "$box")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + 5))
  wait_screen_still 3 || true
  xdotool key Return
  wait_until 5 eval '[ "$(xdotool search --onlyvisible --name "$title" | wc -l)" -eq 1 ]' || true
}

# 3. The file chooser takes a typed path, and the field shows it.
blank_field=$(colours "$E2E_TMP/file.png" "${FNAME_BOX%%+*}+$((WX + PIC + 78))+$((WY + PIC + 103))" | wc -l)
choose_file "$E2E_TMP/music/tone.mp3"
wait_field_text "$blank_field" || fail "the file field shows no text after choosing"
cp "$E2E_TMP/chosen.png" "$BRISALO_BUILD/e2e-screens/dialog_linux_chosen.png"

# A file whose name code page 932 cannot hold: the dialog says so and keeps the file it had.
: >"$E2E_TMP/music/Zoë.mp3"
FNAME_BOX_AT="${FNAME_BOX%%+*}+$((WX + PIC + 78))+$((WY + PIC + 103))"
convert "$E2E_TMP/chosen.png" -crop "$FNAME_BOX_AT" +repage "$E2E_TMP/field-before.png"
choose_file "$E2E_TMP/music/Zoë.mp3"
answer_message Brisalo "$WIN" refused "no message for a name outside code page 932"
# Waits until the file field looks as in field-before.png again; $1 is the last look. Windows
# that covered it go first, and a loaded machine repaints what they uncover a while later.
field_as_before() {
  screenshot "$1"
  convert "$1" -crop "$FNAME_BOX_AT" +repage "$E2E_TMP/field-after.png"
  [ "$(compare -metric AE "$E2E_TMP/field-before.png" "$E2E_TMP/field-after.png" null: 2>&1)" = 0 ]
}
field_kept() { WAIT_EVERY=0.1 wait_until 5 field_as_before "$1"; }
field_kept "$E2E_TMP/kept.png" || fail "the file field changed after the refused name"

# A typed name of a file that is not there: the chooser refuses it with a message and stays open,
# and the field keeps its file.
click_at "${CMD_BGM[@]}"
chooser_shown "no file chooser titled ﾌｧｲﾙを開く"
paste_text "$E2E_TMP/music/nothere.mp3"
xdotool key Return
answer_message 'ﾌｧｲﾙを開く' "$CHOOSER" not_there "no message for a file that is not there"
[ "$(xdotool search --onlyvisible --name '^ﾌｧｲﾙを開く$')" = "$CHOOSER" ] || fail "the chooser did not stay open after the message"
eval "$(xdotool getwindowgeometry --shell "$CHOOSER")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
# The keyboard comes back to the chooser a moment after the message goes; like a user, the test
# presses Escape again when the chooser stays.
for _ in 1 2 3; do
  wait_screen_still 2 || true
  xdotool key Escape
  wait_until 3 no_shown_window 'ﾌｧｲﾙを開く' && break
done
! xdotool search --onlyvisible --name '^ﾌｧｲﾙを開く$' >/dev/null 2>&1 || fail "Escape does not close the chooser"
field_kept "$E2E_TMP/kept2.png" || fail "the file field changed after a file that is not there"

# 4. Cancel leaves the settings file as it was, and ends the program.
printf '[Section]\r\nkeep=1\r\n' >"$INI"
cp "$INI" "$E2E_TMP/before.ini"
click_at "${CMD_CAN[@]}"
wait_pid_end "$APP" 15 || fail "cancel did not end the program"
cmp -s "$INI" "$E2E_TMP/before.ini" || fail "cancel changed the settings file"

# 5. The close box: the same.
open_dialog
click_at "${LBL_CD[@]}"
"$CLOSE" "$WIN" || fail "the dialog takes no close request"
wait_pid_end "$APP" 15 || fail "the close box did not end the program"
cmp -s "$INI" "$E2E_TMP/before.ini" || fail "the close box changed the settings file"

# 6. A file chosen, then audio CD, track 5, save: the three keys with their exact bytes (the
# file is kept whatever the source), and the end. An empty file beside the program keeps the
# settings there (otherwise they would go to the user's configuration folder).
: >"$INI"
open_dialog
click_at "${LBL_FILE[@]}"
choose_file "$E2E_TMP/music/tone.mp3"
wait_field_text "$blank_field" || fail "the file field shows no text after choosing again"
# On a busy machine a click that comes while the dialog is still taking back the chooser's answer
# can go unseen; like a user, the test clicks again when the mark does not come.
marked=0
for _ in 1 2 3; do
  click_at "${LBL_CD[@]}"
  WAIT_EVERY=0.1 wait_until 2 eval 'screenshot "$E2E_TMP/cd.png"; mark_is_on "$E2E_TMP/cd.png" "${IMG_CD[@]}"' && { marked=1; break; }
done
[ "$marked" = 1 ] || fail "the audio CD is not marked after clicking its label"
click_at "${REPEAT[@]}"
xdotool key --delay 40 Down Down Down Down Down
wait_screen_still 3 || true
click_at "${CMD_SET[@]}"
wait_pid_end "$APP" 15 || fail "save did not end the program"
# Our profile writer keeps the value text as the dialog gives it (" 1").
expect_ini_bytes "$INI" " 1" " 5" "$E2E_TMP/music/tone.mp3" || fail "settings file after saving: $(od -c "$INI")"

# 7. A folder where the settings file should be: the dialog says so and stays open.
rm -f "$INI"
mkdir "$INI"
open_dialog
click_at "${CMD_SET[@]}"
stays_for 0.5 pid_alive "$APP" || fail "the program ended although nothing was saved"
answer_message Brisalo "$WIN" error "no message beside the dialog"
# A program that ended with the message would be gone within this time.
stays_for 0.4 pid_alive "$APP" || fail "the program ended when the message was closed"
xdotool search --onlyvisible --name '^Brisalo$' | grep -qx "$WIN" || fail "the dialog went with the message"
[ -d "$INI" ] || fail "the folder in the settings file's place changed"

# The link opens the address in the browser, and the dialog stays.
click_at 40 202
wait_file "$E2E_TMP/opened" 2.5 || true
[ "$(cat "$E2E_TMP/opened" 2>/dev/null)" = "$(printf '1\nhttps://www.example.com/brisalo/')" ] ||
  fail "the link did not open the address: $(cat "$E2E_TMP/opened" 2>/dev/null)"
pid_alive "$APP" || fail "the link ended the program"

# 8. A second start while the dialog is open ends at once and leaves the first alone.
"$PROG/brisalo" /c >"$E2E_TMP/second.log" 2>&1 &
SECOND=$!
track_pid "$SECOND"
wait_pid_end "$SECOND" 15 || fail "a second /c did not end"
pid_alive "$APP" || fail "the first dialog ended"
[ "$(xdotool search --onlyvisible --name '^Brisalo$' | wc -l)" -eq 1 ] || fail "the second start showed a window"
kill "$APP" 2>/dev/null || true
wait_pid_end "$APP" 15 || fail "the dialog did not end"

# 9. Esc and Enter: the file unchanged after Esc and after Enter on every control, the combo box's
# open list (a window of its own) keeping both keys, and 40000 typed as the track.
list_open() { [ "$(xdotool search --onlyvisible --pid "$APP" 2>/dev/null | wc -l)" -ge 2 ]; }
rmdir "$INI"
dialog_keys_scenario "$E2E_TMP/music/tone.mp3" list_open pid_alive wait_pid_end fail

# 10. The keyboard alone and the accessibility tree, on a session bus of the test's own with the
# AT-SPI registry on it, switched on as a screen reader switches it on.
[ -x /usr/bin/python3 ] && [ -x /usr/libexec/at-spi-bus-launcher ] && /usr/bin/python3 -c 'import pyatspi' ||
  fail "AT-SPI or pyatspi is missing (scripts/install-deps)"
DBUS_SESSION_BUS_ADDRESS=$(dbus-daemon --session --fork --print-address=1 --print-pid=3 3>"$E2E_TMP/dbus.pid")
export DBUS_SESSION_BUS_ADDRESS
track_pid "$(cat "$E2E_TMP/dbus.pid")"
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$E2E_TMP/atspi.log" 2>&1 &
track_pid $!
atspi_on() {
  dbus-send --session --dest=org.a11y.Bus --print-reply /org/a11y/bus org.freedesktop.DBus.Properties.Set \
    string:org.a11y.Status string:IsEnabled variant:boolean:true >/dev/null 2>&1
}
WAIT_EVERY=0.1 wait_until 5 atspi_on || true
ATSPI_TREE="$BRISALO_SOURCE/tests/e2e/dialog/tools/atspi_tree.py"
tree() { /usr/bin/python3 "$ATSPI_TREE" Brisalo 2>/dev/null; }
dialog_keyboard_scenario "$E2E_TMP/music/tone.mp3" "$E2E_TMP/music/tone.mp3" wait_pid_end fail
cp "$E2E_TMP/focus_choice.png" "$BRISALO_BUILD/e2e-screens/dialog_linux_focus_choice.png"
cp "$E2E_TMP/focus_save.png" "$BRISALO_BUILD/e2e-screens/dialog_linux_focus_save.png"
echo "dialog: all checks passed"
