#!/usr/bin/env bash
# /c under Wine at 96 dpi, sent WM_DPICHANGED as when the system moves it to a monitor of 144 or
# 192 dpi: the dialog takes the suggested rectangle, its child windows stand where they stand in
# the dialog opened at that scale, and its client area is that dialog's pixel for pixel (fonts,
# labels, pictures and the skin buttons' frames laid out anew). Only the combo box's arrow is left
# out of the picture: Wine draws it at the system's scale whatever the program's. Screenshots of
# both go to e2e-screens.
set -euo pipefail
source "$(dirname "$0")/wine_lib.sh"
source "$(dirname "$0")/../dialog/dialog_lib.sh"
wine_dialog_tools
wine_dialog_setup
mkdir -p "$BRISALO_BUILD/e2e-screens"

at_dpi() {
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
}

# Starts the dialog and waits until it shows; DIALOG, RECT and CLIENT are its handle and
# rectangles (screen pixels).
open_dialog() {
  xdotool mousemove 5 5  # away from every button: each shows its resting picture
  wine_start /c
  APP=$WINE_PID
  wine_wait_window Brisalo 30 || wine_die "$1: no dialog ($WINE_SEEN)"
  DIALOG=$(wine_tool_value hwnd)
  wait_screen_still 10 || wine_die "$1: the screen does not settle after the opening"  # the animation, the first paint
  wine_tool find Brisalo || wine_die "$1: the dialog went"
  RECT=$(wine_tool_value rect)
  CLIENT=$(wine_tool_value client)
}

close_dialog() {
  kill "$APP" 2>/dev/null || true
  wine_expect_end "$APP" 10 Brisalo || wine_die "the dialog did not end ($WINE_SEEN)"
}

# The dialog's child windows, CLASS|L,T,R,B in its client area, into a file: children CLIENT OUT.
# The combo box's own edit field is left out (Wine places it beside the arrow).
children() {
  local l t
  IFS=, read -r l t _ _ <<<"$1"
  wine_list_controls || wine_die "the dialog's controls could not be listed"
  awk -F'|' -v l="$l" -v t="$t" '{ split($3, r, ",") }
    $1 == "ComboBox" { split($3, c, ",") }
    $1 == "Edit" && r[1] >= c[1] && r[3] <= c[3] && r[2] >= c[2] && r[4] <= c[4] { next }
    { printf "%s|%d,%d,%d,%d\n", $1, r[1]-l, r[2]-t, r[3]-l, r[4]-t }' "$WINE_TMP/controls" >"$2"
}

# The client area of a screenshot, W x H from its corner, with the combo box blacked out:
# crop PNG CLIENT W H CHILDREN OUT
crop() {
  local l t combo
  IFS=, read -r l t _ _ <<<"$2"
  combo=$(sed -n 's/^ComboBox|//p' "$5" | head -n1 | tr , ' ')
  [ -n "$combo" ] || wine_die "no combo box among the dialog's children"
  convert "$1" -crop "$3x$4+$l+$t" +repage -fill black -draw "rectangle $combo" "$6"
}

for dpi in 144 192; do
  # The dialog as it opens at that scale.
  at_dpi "$dpi"
  open_dialog "$dpi dpi"
  wine_screenshot "$WINE_TMP/fresh.png"
  IFS=, read -r cl ct cr cb <<<"$CLIENT"
  fresh_w=$((cr - cl)) fresh_h=$((cb - ct))
  children "$CLIENT" "$WINE_TMP/fresh.children"
  crop "$WINE_TMP/fresh.png" "$CLIENT" "$fresh_w" "$fresh_h" "$WINE_TMP/fresh.children" "$WINE_TMP/fresh_client.png"
  close_dialog

  # The dialog opened at 96 dpi, then moved to a monitor of that scale: the suggested rectangle
  # is its own scaled, at another place.
  at_dpi 96
  open_dialog "96 dpi"
  IFS=, read -r l t r b <<<"$RECT"
  suggested="20,30,$((20 + (r - l) * dpi / 96)),$((30 + (b - t) * dpi / 96))"
  wine_tool dpichanged "$DIALOG" "$dpi" ${suggested//,/ } || wine_die "$dpi dpi: WM_DPICHANGED was not delivered"
  wait_screen_still 10 || wine_die "$dpi dpi: the screen does not settle after WM_DPICHANGED"  # the new paint
  wine_tool find Brisalo || wine_die "$dpi dpi: the dialog went after WM_DPICHANGED"
  [ "$(wine_tool_value rect)" = "$suggested" ] ||
    wine_die "$dpi dpi: the dialog stands at $(wine_tool_value rect), not at the suggested $suggested"
  CLIENT=$(wine_tool_value client)
  IFS=, read -r cl ct cr cb <<<"$CLIENT"
  [ $((cr - cl)) -ge "$fresh_w" ] && [ $((cb - ct)) -ge "$fresh_h" ] ||
    wine_die "$dpi dpi: the client area is $((cr - cl))x$((cb - ct)), less than the ${fresh_w}x$fresh_h it needs"
  children "$CLIENT" "$WINE_TMP/moved.children"
  cmp -s "$WINE_TMP/moved.children" "$WINE_TMP/fresh.children" ||
    wine_die "$dpi dpi: the child windows stand elsewhere than in the dialog opened at $dpi dpi:
$(diff "$WINE_TMP/fresh.children" "$WINE_TMP/moved.children")"
  wine_screenshot "$WINE_TMP/moved.png"
  crop "$WINE_TMP/moved.png" "$CLIENT" "$fresh_w" "$fresh_h" "$WINE_TMP/moved.children" "$WINE_TMP/moved_client.png"
  cp "$WINE_TMP/fresh.png" "$BRISALO_BUILD/e2e-screens/dialog_wine_${dpi}dpi_opened.png"
  cp "$WINE_TMP/moved.png" "$BRISALO_BUILD/e2e-screens/dialog_wine_96_to_${dpi}dpi.png"
  diff=$(compare -metric AE "$WINE_TMP/moved_client.png" "$WINE_TMP/fresh_client.png" "$WINE_TMP/diff.png" 2>&1 || true)
  [ "$diff" = 0 ] || { cp "$WINE_TMP/diff.png" "$BRISALO_BUILD/e2e-screens/dialog_wine_96_to_${dpi}dpi_diff.png";
    wine_die "$dpi dpi: $diff pixels of the client area differ from the dialog opened at $dpi dpi"; }
  close_dialog
  echo "ok: 96 to $dpi dpi: at the suggested $suggested, the client area as opened at $dpi dpi"
done
echo "PASS: WM_DPICHANGED lays the dialog out at the new scale"
