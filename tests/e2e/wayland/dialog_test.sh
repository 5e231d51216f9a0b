# The settings dialog on a Wayland compositor: the very pixels it has on X11, its file chooser, a
# save by mouse and one by keyboard that write the bytes the X11 dialog writes, and Esc that
# writes nothing.
. "$(dirname "$0")/../lib.sh"
. "$(dirname "$0")/../dialog/dialog_lib.sh"
. "$(dirname "$0")/wayland_lib.sh"
e2e_init
PIC=12
LBL_CD=($((PIC + 45)) $((PIC + 46)))
LBL_FILE=($((PIC + 45)) $((PIC + 86)))
CMD_BGM=($((PIC + 54)) $((PIC + 110)))
CMD_SET=(366 194)

# The X11 dialog first, on an X server of its own: its picture and the file of a save.
start_xvfb 1024x768x24
X11_DISPLAY=$DISPLAY
mkdir -p "$E2E_TMP/x11-home"
x11_dialog() {
  HOME="$E2E_TMP/x11-home" XDG_CONFIG_HOME="$E2E_TMP/x11-home/.config" DISPLAY=$X11_DISPLAY QT_QPA_PLATFORM=xcb \
    "$BRISALO" /c >"$E2E_TMP/x11.log" 2>&1 &
  X11_APP=$!
  track_pid "$X11_APP"
  X11_WIN=$(DISPLAY=$X11_DISPLAY wait_window Brisalo 10) || fail "no X11 dialog: $(cat "$E2E_TMP/x11.log")"
  read -r XWX XWY < <(DISPLAY=$X11_DISPLAY xdotool getwindowgeometry --shell "$X11_WIN" | awk -F= '/^X=/{x=$2}/^Y=/{y=$2}END{print x, y}')
}
x11_click() {
  DISPLAY=$X11_DISPLAY xdotool mousemove $((XWX + $1)) $((XWY + $2))
  DISPLAY=$X11_DISPLAY wait_screen_still 3 || true  # a skin button shows that it saw the cursor arrive
  DISPLAY=$X11_DISPLAY xdotool click 1
}
x11_dialog
DISPLAY=$X11_DISPLAY wait_screen_still || fail "the X11 dialog's screen does not settle"  # the first paint
DISPLAY=$X11_DISPLAY import -window "$X11_WIN" "$E2E_TMP/x11.png"
x11_click "${LBL_CD[@]}"
x11_click "${CMD_SET[@]}"
wait_pid_end "$X11_APP" 10 || fail "the X11 dialog did not end on 設定"
X11_INI="$E2E_TMP/x11-home/.config/brisalo/Brisalo.ini"
[ -s "$X11_INI" ] || fail "the X11 dialog wrote no settings file"

start_sway 1024x768 1
start_pointer
INI="$HOME/.config/brisalo/Brisalo.ini"

# The dialog's place on the output, as the compositor put it: sets DX DY DW DH.
open_dialog() {
  "$BRISALO" /c >"$E2E_TMP/dialog.log" 2>&1 &
  APP=$!
  track_pid "$APP"
  local place=""
  dialog_placed() { place=$(windows_titled Brisalo | awk '$3 == "True" { print $4 }' | head -n1); [ -n "$place" ]; }
  WAIT_EVERY=0.05 wait_until 10 dialog_placed || true
  [ -n "$place" ] || fail "no dialog on the compositor: $(cat "$E2E_TMP/dialog.log")"
  read -r DX DY DW DH < <(swaymsg -t get_tree -r | python3 -c '
import json, sys
def walk(n):
    if n.get("name") == "Brisalo" and n.get("type") in ("con", "floating_con"):
        r = n["rect"]; print(r["x"], r["y"], r["width"], r["height"])
    for c in n.get("nodes", []) + n.get("floating_nodes", []): walk(c)
walk(json.load(sys.stdin))' | head -n1)
}
click_at() {
  pointer_to $((DX + $1)) $((DY + $2))
  sleep 0.15  # as above
  pointer click
}

# The same pixels as on X11, once the first paint is on the output.
open_dialog
same=0
same_as_x11() {
  output_shot WL-1 "$E2E_TMP/output.png"
  convert "$E2E_TMP/output.png" -crop "${DW}x${DH}+${DX}+${DY}" +repage "$E2E_TMP/wayland.png"
  [ "$(compare -metric AE "$E2E_TMP/x11.png" "$E2E_TMP/wayland.png" null: 2>&1)" = 0 ]
}
WAIT_EVERY=0.1 wait_until 5 same_as_x11 && same=1
[ "$same" = 1 ] || fail "the dialog differs from the X11 one in $(compare -metric AE "$E2E_TMP/x11.png" "$E2E_TMP/wayland.png" null: 2>&1) pixels"

# Esc after a change: the program ends and writes nothing.
click_at "${LBL_CD[@]}"
wtype -s 150 -k Escape
wait_pid_end "$APP" 10 || fail "Esc did not end the dialog"
[ ! -e "$INI" ] || fail "Esc wrote a settings file"

# The file chooser opens from 「...」 and Esc closes it; the dialog stays.
open_dialog
click_at "${LBL_FILE[@]}"
click_at "${CMD_BGM[@]}"
wait_until 5 eval 'windows_titled ﾌｧｲﾙを開く | grep -q True' || true
windows_titled ﾌｧｲﾙを開く | grep -q True || fail "no file chooser titled ﾌｧｲﾙを開く"
wtype -s 150 -k Escape
wait_until 5 eval '[ -z "$(windows_titled ﾌｧｲﾙを開く)" ]' || true
[ -z "$(windows_titled ﾌｧｲﾙを開く)" ] || fail "Esc did not close the file chooser"
pid_alive "$APP" || fail "closing the chooser ended the dialog"

# The same clicks as on X11 save the same bytes.
click_at "${LBL_CD[@]}"
click_at "${CMD_SET[@]}"
wait_pid_end "$APP" 10 || fail "設定 did not end the dialog"
cmp "$X11_INI" "$INI" || fail "the settings file differs from the X11 dialog's: $(od -c "$INI")"

# From the keyboard alone: the focus starts on the chosen 無し; Up chooses 音楽CD, Shift+Tab goes
# back round to ｷｬﾝｾﾙ and then 設定, and Space presses it: the same bytes again.
rm -f "$INI"
open_dialog
pointer_to 5 5  # off the dialog: the keys alone decide
wtype -s 150 -k Up -M shift -k Tab -k Tab -m shift -k space
wait_pid_end "$APP" 10 || fail "Space on 設定 did not end the dialog"
cmp "$X11_INI" "$INI" || fail "the keyboard's save differs from the mouse's: $(od -c "$INI" 2>&1)"
