#!/usr/bin/env bash
# The settings dialog at the scales a desktop sets, on a small and a large screen and on the
# primary of two monitors that does not start at the desktop's corner: Qt's scale factor,
# Xft.dpi, and both at once. Whatever the scale, the whole dialog lies on the primary monitor,
# centred across and a third of the free height from the top (in device pixels, as xwininfo sees
# it), at the size the scale gives, and its place is marked as the program's, not the user's.
. "$(dirname "$0")/../lib.sh"
e2e_init
[ -x "${BRISALO:-}" ] || { echo "BRISALO is not built" >&2; exit 77; }
command -v xdotool >/dev/null && command -v xwininfo >/dev/null && command -v xrdb >/dev/null &&
  command -v xprop >/dev/null || exit 77

# check_dialog SCREEN_W SCREEN_H SCALE XFT_DPI QT_SCALE_FACTOR ("-" for unset) [LEFT TOP]: the
# primary monitor is SCREEN_W x SCREEN_H at LEFT, TOP of the desktop (0, 0 by default).
check_dialog() {
  local sw=$1 sh=$2 scale=$3 dpi=$4 factor=$5 ml=${6:-0} mt=${7:-0} case="$1x$2+${6:-0}+${7:-0} Xft.dpi=$4 QT_SCALE_FACTOR=$5"
  xrdb -remove 2>/dev/null || true
  [ "$dpi" = - ] || echo "Xft.dpi: $dpi" | xrdb -merge
  local env_args=()
  [ "$factor" = - ] || env_args=(QT_SCALE_FACTOR="$factor")
  env "${env_args[@]}" "$BRISALO" /c >"$E2E_TMP/dialog.log" 2>&1 &
  local app=$!
  track_pid "$app"
  local win
  win=$(wait_window Brisalo 15) || fail "$case: no dialog: $(cat "$E2E_TMP/dialog.log")"
  wait_screen_still || fail "$case: the screen does not settle after the opening"
  local x y w h
  read -r x y w h < <(xwininfo -id "$win" | awk '
    /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /Width:/ { w = $NF } /Height:/ { h = $NF } END { print x, y, w, h }')
  note "$case: ${w}x${h}+${x}+${y}"
  # The size the scale gives (Qt rounds the logical size, so a pixel or two either way).
  local ew ehh
  ew=$(awk -v s="$scale" 'BEGIN { printf "%d", 490 * s + 0.5 }')
  ehh=$(awk -v s="$scale" 'BEGIN { printf "%d", 227 * s + 0.5 }')
  [ $((w - ew)) -ge -3 ] && [ $((w - ew)) -le 3 ] && [ $((h - ehh)) -ge -3 ] && [ $((h - ehh)) -le 3 ] ||
    fail "$case: the dialog is ${w}x${h}, not about ${ew}x${ehh}"
  [ "$x" -ge "$ml" ] && [ "$y" -ge "$mt" ] && [ $((x + w)) -le $((ml + sw)) ] && [ $((y + h)) -le $((mt + sh)) ] ||
    fail "$case: the dialog ${w}x${h}+${x}+${y} is not wholly on the ${sw}x${sh} monitor"
  local dx=$((x - ml - (sw - w) / 2)) dy=$((y - mt - (sh - h) / 3))
  [ "${dx#-}" -le 3 ] && [ "${dy#-}" -le 3 ] ||
    fail "$case: the dialog is at +${x}+${y}, $dx and $dy pixels from where it belongs"
  xprop -id "$win" WM_NORMAL_HINTS | grep -q 'program specified location' ||
    fail "$case: the place is not marked as the program's: $(xprop -id "$win" WM_NORMAL_HINTS)"
  if xprop -id "$win" WM_NORMAL_HINTS | grep -q 'user specified location'; then fail "$case: the place is marked as the user's"; fi
  if [ "$scale" = 2 ] && [ "$sw" = 2560 ]; then
    screenshot "$E2E_TMP/scale2.png"
    mkdir -p "$BRISALO_BUILD/e2e-screens"
    convert "$E2E_TMP/scale2.png" -crop "${w}x${h}+${x}+${y}" +repage "$BRISALO_BUILD/e2e-screens/dialog_linux_scale2.png"
    # The controls are drawn at the scale: the grey panel fills most of the dialog.
    local panel
    panel=$(colours "$E2E_TMP/scale2.png" "${w}x${h}+${x}+${y}" | awk '$2 == 192 && $3 == 192 && $4 == 192 { print $1 }')
    [ "${panel:-0}" -gt $((w * h / 2)) ] || fail "$case: the panel covers ${panel:-0} of $((w * h)) pixels"
  fi
  kill "$app"
  wait_pid_end "$app" 5 || fail "$case: the dialog does not end"
}

for screen in 1024x768 2560x1440; do
  start_xvfb "${screen}x24"
  server=$XVFB_PID
  sw=${screen%x*} sh=${screen#*x}
  check_dialog "$sw" "$sh" 1 - -
  check_dialog "$sw" "$sh" 1.5 - 1.5
  check_dialog "$sw" "$sh" 1.5 144 -
  check_dialog "$sw" "$sh" 2 - 2
  check_dialog "$sw" "$sh" 2 192 -
  [ "$sw" = 1024 ] || check_dialog "$sw" "$sh" 3 192 1.5
  kill "$server"
  wait_pid_end "$server" 5 || true
done

# Two monitors, the primary (1024 x 768) to the right of the other (1280 x 1024): the dialog lies
# on the primary, at scale 2 too. Xorg's dummy driver places monitors side by side; it needs root.
if [ "$(id -u)" = 0 ] && declare -F start_xorg_monitors >/dev/null &&
    command -v Xorg >/dev/null && [ -e /usr/lib/xorg/modules/drivers/dummy_drv.so ]; then
  start_xorg_monitors 1024x768 1280x1024 left-of
  read -r pl pt < <(xrandr --listmonitors | awk '/\*/ { split($3, g, /[\/x+]/); print g[5], g[6] }')
  note "the primary monitor is at $pl,$pt"
  [ "$pl" -gt 0 ] || fail "the primary monitor is not right of the other: $(xrandr --listmonitors)"
  check_dialog 1024 768 1 - - "$pl" "$pt"
  check_dialog 1024 768 2 - 2 "$pl" "$pt"
  check_dialog 1024 768 2 192 - "$pl" "$pt"
else
  note "no Xorg with two monitors here: that part is left out"
fi
echo PASS
