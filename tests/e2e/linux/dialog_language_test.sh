#!/usr/bin/env bash
# The file chooser's own words (its labels and buttons) come in the user's language where Qt's
# translation is installed: Japanese on a Japanese desktop, English on another, under the same
# Japanese title.
. "$(dirname "$0")/../lib.sh"
e2e_init
[ -x "${BRISALO:-}" ] || { echo "BRISALO is not built" >&2; exit 77; }
command -v xdotool >/dev/null || exit 77
ls /usr/share/qt6/translations/qtbase_ja.qm >/dev/null 2>&1 || { echo "Qt's Japanese translation is not installed" >&2; exit 77; }
start_xvfb
PROG="$E2E_TMP/prog"
mkdir -p "$PROG"
cp "$BRISALO" "$PROG/brisalo"
: >"$PROG/Brisalo.ini"

# chooser_shot LANG OUT.png: the chooser opened from the dialog under that locale, the labels of
# its lower left corner (file name, type) cut out.
chooser_shot() {
  LANG=$1 LC_ALL= LANGUAGE= "$PROG/brisalo" /c >"$E2E_TMP/dialog.log" 2>&1 &
  local app=$!
  track_pid "$app"
  # The dialog of this program, shown: not a window of the one before that is still going.
  local win=""
  own_dialog() {
    win=$(xdotool search --all --onlyvisible --pid "$app" --name '^Brisalo$' 2>/dev/null | head -n1 || true)
    [ -n "$win" ] && return 0
    pid_alive "$app" || fail "$1: the program ended without a dialog: $(cat "$E2E_TMP/dialog.log")"
    return 1
  }
  wait_until 10 own_dialog "$1" || fail "$1: no dialog: $(cat "$E2E_TMP/dialog.log")"
  wait_screen_still || fail "$1: the screen does not settle after the opening"
  eval "$(xdotool getwindowgeometry --shell "$win")"
  local wx=$X wy=$Y
  # The file source (its label), then "..."; the pointer comes from outside, so that the button
  # sees it arrive.
  xdotool mousemove 0 0
  wait_screen_still 3 || true
  xdotool mousemove $((wx + 57)) $((wy + 98))
  wait_screen_still 3 || true
  xdotool click 1
  wait_screen_still 3 || true  # the file source marked, "..." enabled
  xdotool mousemove $((wx + 66)) $((wy + 122))
  wait_screen_still 3 || true  # the button shows the cursor over it
  xdotool click 1
  # The chooser: the program's other window (under a Japanese locale its title is not written in
  # the form xdotool matches).
  local chooser=""
  other_window() {
    chooser=$(xdotool search --onlyvisible --pid "$app" 2>/dev/null | grep -vx "$win" | head -n1 || true)
    [ -n "$chooser" ]
  }
  wait_until 10 other_window || fail "$1: no file chooser"
  wait_screen_still 5 || true  # the chooser painted
  eval "$(xdotool getwindowgeometry --shell "$chooser")"
  screenshot "$E2E_TMP/full.png"
  convert "$E2E_TMP/full.png" -crop "100x70+${X}+$((Y + HEIGHT - 70))" +repage "$2"
  kill "$app"
  wait_pid_end "$app" 5 || fail "$1: the dialog does not end"
  wait_until 5 no_window Brisalo || true
}

chooser_shot C.UTF-8 "$E2E_TMP/english.png"
chooser_shot ja_JP.UTF-8 "$E2E_TMP/japanese.png"
mkdir -p "$BRISALO_BUILD/e2e-screens"
cp "$E2E_TMP/japanese.png" "$BRISALO_BUILD/e2e-screens/chooser_linux_japanese.png"
differ=$(compare -metric AE "$E2E_TMP/english.png" "$E2E_TMP/japanese.png" null: 2>&1 || true)
note "pixels that differ between the English and the Japanese chooser's labels: $differ"
[ "${differ%% *}" -gt 500 ] || fail "the chooser's words are the same under a Japanese locale"
echo PASS
