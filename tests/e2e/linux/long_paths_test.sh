#!/usr/bin/env bash
# Long music paths with the Linux program: a stored path of 600 characters and one of 1,200 bytes
# in code page 932 are played by the saver and kept byte for byte by 設定 (after 「...」 opened the
# chooser and was cancelled); a path of 300 characters picked in the chooser is stored whole.
here=$(dirname "$0")
. "$here/../lib.sh"
. "$here/../audio.sh"
. "$here/saver_lib.sh"
. "$here/../dialog/dialog_lib.sh"
e2e_init
[ -x "${BRISALO:-}" ] || { echo "BRISALO is not built" >&2; exit 77; }
command -v xdotool >/dev/null && command -v xclip >/dev/null || exit 77
start_xvfb
start_pulse

mkdir -p "$E2E_TMP/prog"
cp "$BRISALO" "$E2E_TMP/prog/brisalo"
BRISALO="$E2E_TMP/prog/brisalo"
INI="$E2E_TMP/prog/Brisalo.ini"
tone_mp3 "$E2E_TMP/tone.mp3" 1 440 0.5
deep_mp3() {  # UNIT WANT MEASURE
  local p
  p=$(deep_path "$E2E_TMP/m" / "$1" "$2" "$3") || fail "no path of $2 for $1"
  mkdir -p "$(dirname "$p")"
  cp "$E2E_TMP/tone.mp3" "$p"
  printf '%s' "$p"
}
LATIN=$(deep_mp3 x 600 measure_chars)
JAPANESE=$(deep_mp3 曲 1200 measure_cp932)
PICK=$(deep_mp3 p 300 measure_chars)

# The dialog's places, from the design (twips / 15); the panel's children count from (12, 12).
CMD_BGM=(66 122)
CMD_SET=(366 194)
open_dialog() {
  wait_until 5 no_window Brisalo || true
  "$BRISALO" /c >"$E2E_TMP/dialog.log" 2>&1 &
  APP=$!
  track_pid "$APP"
  local win
  win=$(wait_window Brisalo 10) || fail "no settings dialog: $(cat "$E2E_TMP/dialog.log")"
  read -r WX WY WW WH < <(xdotool getwindowgeometry --shell "$win" |
    awk -F= '/^X=/{x=$2}/^Y=/{y=$2}/^WIDTH=/{w=$2}/^HEIGHT=/{h=$2}END{print x, y, w, h}')
  wait_screen_still || fail "the screen does not settle after the opening"  # the animation, the first paint
}
# The dialog as it looks now, into $1.
dialog_look() {
  screenshot "$E2E_TMP/look.png"
  convert "$E2E_TMP/look.png" -crop "${WW}x${WH}+${WX}+${WY}" +repage "$1"
}
# Waits until the dialog no longer looks as in $1: the pick is shown, and the chooser's modal
# state, which turns clicks on the dialog away, is over. A loaded machine gets there a while
# after the chooser's window went.
looks_other_than() {
  dialog_look "$E2E_TMP/look-now.png"
  [ "$(compare -metric AE "$1" "$E2E_TMP/look-now.png" null: 2>&1)" != 0 ]
}
dialog_changed() { WAIT_EVERY=0.1 wait_until 5 looks_other_than "$1"; }
click_at() {
  xdotool mousemove $((WX + $1)) $((WY + $2))
  wait_screen_still 3 || true  # a skin button shows that it saw the cursor arrive before it goes down
  xdotool click 1
  wait_screen_still 3 || true
}
# 「...」 and the chooser it opens, under the pointer so that it has the keyboard.
open_chooser() {
  click_at "${CMD_BGM[@]}"
  chooser_shown "$1: 「...」 showed no chooser"
}
chooser_gone() { wait_until 5 no_shown_window 'ﾌｧｲﾙを開く' || fail "the chooser stayed open"; }
save() {
  click_at "${CMD_SET[@]}"
  wait_pid_end "$APP" 10 || fail "$1: 設定 did not end the program"
}

for what in LATIN JAPANESE; do
  path=${!what}
  music_ini "$INI" 2 0 "$path"
  cp "$INI" "$E2E_TMP/before.ini"
  start_recording "$E2E_TMP/$what.raw"
  start_saver /s
  wait_tone "$E2E_TMP/$what.raw" 440 "$E2E_TMP/$what.runs" || true
  xdotool key a
  expect_saver_ended "$what: a key"
  stop_recording
  [ "$(segments "$E2E_TMP/$what.raw" 440 | runs_of 440 | wc -l)" -ge 1 ] ||
    fail "$what: not heard: $(segments "$E2E_TMP/$what.raw" 440 | tr '\n' ';')"
  open_dialog
  open_chooser "$what"
  xdotool key Escape
  chooser_gone
  pid_alive "$APP" || fail "$what: the dialog ended with the chooser"
  save "$what"
  cmp -s "$INI" "$E2E_TMP/before.ini" || fail "$what: 設定 changed the file: $(od -c "$INI" | head -5)"
  echo "$what ($(measure_chars "$path") characters, $(measure_cp932 "$path") bytes): played, kept by 設定"
done

# A pick of 300 characters, pasted into the chooser, is stored whole.
open_dialog
dialog_look "$E2E_TMP/look-before.png"
open_chooser PICK
paste_text "$PICK"
xdotool key Return
chooser_gone
dialog_changed "$E2E_TMP/look-before.png" || fail "PICK: the dialog does not show the pick"
save PICK
expect_ini_bytes "$INI" ' 2' ' 0' "$PICK" || fail "the 300-character pick: $(od -c "$INI" | head -5)"
echo "a pick of 300 characters stored whole"
