#!/usr/bin/env bash
# /c under Wine in the Japanese code page: the dialog "Brisalo" and its look, the file source by
# its label, a typed path in the file-open dialog, the CD source with track 5 saved byte for
# byte, cancel and the close box leaving the file, a folder in the settings
# file's place (message, dialog stays), a second /c while the dialog is open, the Esc and Enter
# keys, and the dialog from the keyboard alone and as a screen reader reads it (oleacc).
set -euo pipefail
source "$(dirname "$0")/wine_lib.sh"
source "$(dirname "$0")/../dialog/dialog_lib.sh"
wine_dialog_setup

# Wine draws the title bar itself (there is no window manager), close box included.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
# A stand-in browser that writes down the address it is given.
mkdir -p "$WINE_TMP/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >"%s"\n' "$WINE_TMP/opened" >"$WINE_TMP/bin/brisalo-browser"
chmod +x "$WINE_TMP/bin/brisalo-browser"
wine reg add 'HKCU\Software\Wine\WineBrowser' /v Browsers /d brisalo-browser /f >/dev/null 2>&1
export PATH="$WINE_TMP/bin:$PATH"

INI="$WINE_APP_DIR/Brisalo.ini"
mkdir -p "$WINEPREFIX/drive_c/music"
: >"$WINEPREFIX/drive_c/music/tone.mp3"

pixel() {
  convert "$1" -format '%[fx:int(255*p{'"$2"','"$3"'}.r)] %[fx:int(255*p{'"$2"','"$3"'}.g)] %[fx:int(255*p{'"$2"','"$3"'}.b)]' info:
}
colours() { wine_histogram "$1" "$2" | sort -rn; }

open_dialog() {
  # The windows of an ended program go a moment after it; a start before would meet them.
  wait_until 5 no_window Brisalo || true
  xdotool mousemove 100 100
  wine_start /c
  APP=$WINE_PID
  wine_wait_window Brisalo 30 || wine_die "no window titled Brisalo: $(cat "$WINE_TMP/scr.err")"
  IFS=, read -r OL OT OR OB <<<"$(wine_tool_value rect)"
  wait_screen_still 10 || wine_die "the screen does not settle after the opening"  # the animation, the first paint
  # The client area's corner: the panel (192, 192, 192) starts 12 pixels into it.
  wine_screenshot "$WINE_TMP/now.png"
  local at
  at=$(convert "$WINE_TMP/now.png" -crop "$((OR - OL))x$((OB - OT))+$OL+$OT" +repage -fill black \
    +opaque 'rgb(192,192,192)' -format '%@' info:)
  WX=$((OL + $(echo "$at" | sed -E 's/.*\+([0-9]+)\+([0-9]+)$/\1/') - 12))
  WY=$((OT + $(echo "$at" | sed -E 's/.*\+([0-9]+)\+([0-9]+)$/\2/') - 12))
}

click_at() {
  xdotool mousemove $((WX + $1)) $((WY + $2))
  wait_screen_still 3 || true  # a skin button shows that it saw the cursor arrive before it goes down
  xdotool click 1
  wait_screen_still 3 || true
}

choose_file() {
  click_at "${CMD_BGM[@]}"
  enter_file "$1"
}
# Enters a path into the file-open dialog that is opening, and waits until it is gone.
enter_file() {
  local chooser=""
  chooser_found() {
    chooser=$(xdotool search --onlyvisible --name '^ﾌｧｲﾙを開く$' 2>/dev/null | head -n1 || true)
    [ -n "$chooser" ]
  }
  wait_until 10 chooser_found || wine_die "no file-open dialog titled ﾌｧｲﾙを開く"
  eval "$(xdotool getwindowgeometry --shell "$chooser")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + 10))
  wait_screen_still 5 || true  # the chooser painted and taking the keyboard
  xdotool type --delay 30 "$1"
  xdotool key Return
  wait_until 10 no_shown_window 'ﾌｧｲﾙを開く' || true
  wait_screen_still 5 || true
}

mark_is_on() {
  colours "$1" "13x13+$((WX + $2))+$((WY + $3))" | awk '$4 > 150 && $2 < 100 {f=1} END {exit !f}'
}
caption_black() { caption_dark "$1" "29x21+$((WX + PIC + 40))+$((WY + PIC + 100))"; }

PIC=12
LBL_CD=($((PIC + 45)) $((PIC + 46)))
LBL_FILE=($((PIC + 45)) $((PIC + 86)))
IMG_FILE=($((PIC + 24)) $((PIC + 80)))
IMG_NONE=($((PIC + 24)) $((PIC + 60)))
CMD_BGM=($((PIC + 54)) $((PIC + 110)))
FIELD="360x15+$((PIC + 78))+$((PIC + 103))"
REPEAT=($((PIC + 115)) $((PIC + 46)))
CMD_SET=(366 194)
CMD_CAN=(438 194)

# 1. /c opens "Brisalo": its place, its look.
open_dialog
[ "$OL,$OT" = "267,180" ] || wine_die "dialog's outer corner at $OL,$OT, not 267,180"
[ $((OR - OL)) -eq 490 ] || wine_die "dialog's outer width $((OR - OL)), not 490"
wine_screenshot "$WINE_TMP/open.png"
mkdir -p "$BRISALO_BUILD/e2e-screens" && cp "$WINE_TMP/open.png" "$BRISALO_BUILD/e2e-screens/dialog_wine.png"
[ "$(pixel "$WINE_TMP/open.png" $((WX + 5)) $((WY + 5)))" = "224 224 224" ] || wine_die "dialog background"
[ "$(pixel "$WINE_TMP/open.png" $((WX + 300)) $((WY + 150)))" = "192 192 192" ] || wine_die "panel background"
mark_is_on "$WINE_TMP/open.png" "${IMG_NONE[@]}" || wine_die "no music is not marked at first"
! mark_is_on "$WINE_TMP/open.png" "${IMG_FILE[@]}" || wine_die "file source marked at first"
check_skin_face "$WINE_TMP/open.png" $((WX + 332)) $((WY + 180)) 69 29 || wine_die "save button face"
screenshot_to() { wine_screenshot "$1"; }
why=$(hover_and_leave "$WINE_TMP/hover" $((WX + 332)) $((WY + 180)) 69 29) || wine_die "save button: $why"
! caption_black "$WINE_TMP/open.png" || wine_die "file button is not disabled at first"

# 2. The label "MP3、WAV" marks the file source and enables "...".
click_at "${LBL_FILE[@]}"
wine_screenshot "$WINE_TMP/file.png"
mark_is_on "$WINE_TMP/file.png" "${IMG_FILE[@]}" || wine_die "file source not marked after clicking its label"
! mark_is_on "$WINE_TMP/file.png" "${IMG_NONE[@]}" || wine_die "no music still marked"
caption_black "$WINE_TMP/file.png" || wine_die "file button not enabled"

# 3. The file-open dialog takes a typed path; the field shows it.
blank=$(colours "$WINE_TMP/file.png" "${FIELD%%+*}+$((WX + PIC + 78))+$((WY + PIC + 103))" | wc -l)
choose_file 'C:\music\tone.mp3'
wine_screenshot "$WINE_TMP/chosen.png"
cp "$WINE_TMP/chosen.png" "$BRISALO_BUILD/e2e-screens/dialog_wine_chosen.png"
shown=$(colours "$WINE_TMP/chosen.png" "${FIELD%%+*}+$((WX + PIC + 78))+$((WY + PIC + 103))" | wc -l)
[ "$shown" -gt "$blank" ] || wine_die "the file field shows no text after choosing"

# 4. Cancel leaves the settings file, and ends the program.
printf '[Section]\r\nkeep=1\r\n' >"$INI"
cp "$INI" "$WINE_TMP/before.ini"
click_at "${CMD_CAN[@]}"
wine_expect_end "$APP" 10 Brisalo || wine_die "cancel did not end the program ($WINE_SEEN)"
cmp -s "$INI" "$WINE_TMP/before.ini" || wine_die "cancel changed the settings file"

# 5. The close box of the title bar: the same.
open_dialog
click_at "${LBL_CD[@]}"
xdotool mousemove $((OR - 10)) $((OT + 11))
wait_screen_still 3 || true
xdotool click 1
wine_expect_end "$APP" 10 Brisalo || wine_die "the close box did not end the program ($WINE_SEEN)"
cmp -s "$INI" "$WINE_TMP/before.ini" || wine_die "the close box changed the settings file"

# 6. A file, then audio CD, track 5, save: the three keys in code page 932, the numbers with their
# leading blank as on Linux, and the end. With no file beside the program they go to the user's
# file, which the save creates with its folder.
rm -f "$INI"
open_dialog
click_at "${LBL_FILE[@]}"
choose_file 'C:\music\tone.mp3'
click_at "${LBL_CD[@]}"
click_at "${REPEAT[@]}"
# The edit field's list has no selection yet: the first Down selects the empty entry.
xdotool key --delay 60 Down Down Down Down Down Down
wait_screen_still 3 || true
click_at "${CMD_SET[@]}"
wine_expect_end "$APP" 10 Brisalo || wine_die "save did not end the program ($WINE_SEEN)"
expect_ini_bytes "$WINE_USER_INI" ' 1' ' 5' 'C:\music\tone.mp3' ||
  wine_die "the user's settings file after saving: $(od -c "$WINE_USER_INI")"
[ ! -e "$INI" ] || wine_die "the save wrote beside the program although no file was there"

# 7. A folder in the settings file's place: the message, and the dialog stays open.
rm -f "$INI"
mkdir "$INI"
open_dialog
click_at "${CMD_SET[@]}"
wait_until 10 eval '[ "$(xdotool search --onlyvisible --name "^Brisalo\$" | wc -l)" -ge 2 ]' || true
wine_alive "$APP" || wine_die "the program ended although nothing was saved"
[ "$(xdotool search --onlyvisible --name '^Brisalo$' | wc -l)" -ge 2 ] || wine_die "no message beside the dialog"
wait_screen_still 5 || true
wine_screenshot "$WINE_TMP/error.png"
cp "$WINE_TMP/error.png" "$BRISALO_BUILD/e2e-screens/dialog_wine_error.png"
xdotool key Return
# A program that ended with the message would be gone within this time.
stays_for 0.8 wine_alive "$APP" || wine_die "the program ended when the message was closed"
wine_tool find Brisalo || wine_die "the dialog went with the message"
[ -d "$INI" ] || wine_die "the folder in the settings file's place changed"

# The link opens the address in the browser; the dialog stays.
click_at 40 202
# Wine starts the browser through a chain of programs of its own: slow on a loaded machine.
wait_file "$WINE_TMP/opened" 60 || true
[ "$(cat "$WINE_TMP/opened" 2>/dev/null)" = "https://www.example.com/brisalo/" ] ||
  wine_die "the link did not open the address: $(cat "$WINE_TMP/opened" 2>/dev/null)"
wine_alive "$APP" || wine_die "the link ended the program"

# 8. A second /c while the dialog is open ends at once.
wine_start /c
wine_wait_end "$WINE_PID" 15 || wine_die "a second /c did not end"
wine_alive "$APP" || wine_die "the first dialog ended"
[ "$(xdotool search --onlyvisible --name '^Brisalo$' | wc -l)" -eq 1 ] || wine_die "the second start showed a window"
kill "$APP" 2>/dev/null || true
wine_wait_end "$APP" 10 || wine_die "the dialog did not end"

# 9. Esc and Enter: the file unchanged after Esc and after Enter on every control, the combo box's
# open list keeping both keys, and 40000 typed as the track.
list_open() { wine_tool combo Brisalo && [ "$(wine_tool_value dropped)" = 1 ]; }
rmdir "$INI"
dialog_keys_scenario 'C:\music\tone.mp3' list_open wine_alive wine_wait_end wine_die

# 10. The keyboard alone and the accessibility tree through Active Accessibility (acctool).
tree() {
  wine "$WINE_TOOLS/acctool.exe" Brisalo >"$WINE_TMP/acc.out" 2>>"$WINE_TMP/acc.err" || true
  tr -d '\r' <"$WINE_TMP/acc.out" | cut -d'|' -f2-4 | grep -E '^(push button|radio button|edit|combo box)\||^focus='
}
INI="$WINE_APP_DIR/Brisalo.ini"
dialog_keyboard_scenario 'C:\music\tone.mp3' 'C:\music\tone.mp3' wine_wait_end wine_die
cp "$WINE_TMP/focus_choice.png" "$BRISALO_BUILD/e2e-screens/dialog_wine_focus_choice.png"
cp "$WINE_TMP/focus_save.png" "$BRISALO_BUILD/e2e-screens/dialog_wine_focus_save.png"
echo "PASS: dialog under Wine"
