#!/usr/bin/env bash
# /c under Wine at 96, 120, 144 and 192 dpi (Wine's LogPixels): the dialog scales, and each skin
# button's frame is painted at that scale and fills the button, checked pixel by pixel along its
# edges. Screenshots of each scale go to e2e-screens.
set -euo pipefail
source "$(dirname "$0")/wine_lib.sh"
source "$(dirname "$0")/../dialog/dialog_lib.sh"
wine_dialog_setup
colours() { wine_histogram "$1" "$2" | sort -rn; }
mkdir -p "$BRISALO_BUILD/e2e-screens"

for dpi in 96 120 144 192; do
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
  xdotool mousemove 5 5  # away from every button: each shows its resting picture
  wine_start /c
  APP=$WINE_PID
  wine_wait_window Brisalo 30 || wine_die "$dpi dpi: no window titled Brisalo: $(cat "$WINE_TMP/scr.err")"
  IFS=, read -r OL OT OR OB <<<"$(wine_tool_value rect)"
  wait_screen_still 10 || wine_die "$dpi dpi: the screen does not settle after the opening"  # the animation, the first paint
  png="$WINE_TMP/dialog_${dpi}.png"
  wine_screenshot "$png"
  cp "$png" "$BRISALO_BUILD/e2e-screens/dialog_wine_${dpi}dpi.png"

  # The client area's corner, from the panel (192, 192, 192) that starts 180 twips into it.
  at=$(convert "$png" -crop "$((OR - OL))x$((OB - OT))+$OL+$OT" +repage -fill black +opaque 'rgb(192,192,192)' \
    -format '%@' info:)
  panel_w=$(echo "$at" | sed -E 's/^([0-9]+)x.*/\1/')
  [ "$panel_w" -eq $(($(twips_px 7095 "$dpi") - $(twips_px 180 "$dpi"))) ] ||
    wine_die "$dpi dpi: the panel is $panel_w pixels wide"
  PX=$((OL + $(echo "$at" | sed -E 's/.*\+([0-9]+)\+([0-9]+)$/\1/')))
  PY=$((OT + $(echo "$at" | sed -E 's/.*\+([0-9]+)\+([0-9]+)$/\2/')))
  CX=$((PX - $(twips_px 180 "$dpi")))
  CY=$((PY - $(twips_px 180 "$dpi")))
  frame=$(twips_px 60 "$dpi")

  # name left top width height (twips, in the client area or in the panel), border colour
  for button in "save 4980 2700 1035 435 client 0 60 116" "cancel 6060 2700 1035 435 client 0 60 116" \
                "file 600 1500 435 315 panel 201 199 186"; do
    set -- $button
    if [ "$6" = panel ]; then ox=$PX; oy=$PY; else ox=$CX; oy=$CY; fi
    x=$((ox + $(twips_px "$2" "$dpi")))
    y=$((oy + $(twips_px "$3" "$dpi")))
    w=$(($(twips_px $(($2 + $4)) "$dpi") - $(twips_px "$2" "$dpi")))
    h=$(($(twips_px $(($3 + $5)) "$dpi") - $(twips_px "$3" "$dpi")))
    why=$(frame_fills "$png" "$x" "$y" "$w" "$h" "$frame" "$7" "$8" "$9") ||
      wine_die "$dpi dpi, the $1 button (${w}x$h at $x,$y): $why"
  done
  echo "-- $dpi dpi: panel ${panel_w} pixels wide, frames of $frame pixels fill the three buttons" >&2
  kill "$APP" 2>/dev/null || true
  wine_expect_end "$APP" 10 Brisalo || wine_die "$dpi dpi: the dialog did not end ($WINE_SEEN)"
done
echo "PASS: the skin buttons' frames fill them at 96, 120, 144 and 192 dpi"
