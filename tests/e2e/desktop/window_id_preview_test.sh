#!/usr/bin/env bash
# XScreenSaver's settings show the hack as `brisalo --root --window-id ID` in a window of about
# 475 x 266, smaller than the screen: the hack then draws its trees scaled so that each fits the
# window whole (the top edge and the sides stay ground; the trunk stands at the bottom centre,
# as tall and wide as the scale makes it), and plays none of the music the settings choose.
here=$(dirname "$0")
. "$here/../lib.sh"
. "$here/../audio.sh"
. "$here/desktop_lib.sh"
e2e_init
[ -x "${BRISALO:-}" ] || { echo "BRISALO is not built" >&2; exit 77; }
start_xvfb 1024x768x24
start_pulse
prog_with_tone 2

W=475 H=266 HX=20 HY=20
"$X11PROBE" make-window "Host" >"$E2E_TMP/host.out" &
track_pid $!
wait_file "$E2E_TMP/host.out" || true
HOST=$(head -n1 "$E2E_TMP/host.out")
[ -n "$HOST" ] || fail "the host window did not appear"
xdotool windowsize --sync "$HOST" $W $H
xdotool windowmove --sync "$HOST" $HX $HY

"$PROG/brisalo" --root --window-id "$(printf '0x%x' "$HOST")" >"$E2E_TMP/hack.log" 2>&1 &
HACK=$!
track_pid "$HACK"

# The scale at which the largest tree (1105 pixels tall, 2010 wide) fits, a pixel kept: the trunk
# is 100 times it tall and 10 times it wide, at least a pixel.
read -r trunk_h trunk_w < <(awk -v w=$W -v h=$H 'BEGIN { s = (w - 1) / 2010; if ((h - 1) / 1105 < s) s = (h - 1) / 1105;
  tw = int(10 * s + 0.5); if (tw < 1) tw = 1; printf "%d %d\n", int(100 * s), tw }')
note "trunk of the fitted tree: $trunk_h pixels tall, $trunk_w wide"
cx=$((HX + W / 2)) bottom=$((HY + H - 1))

# Samples while trees grow: ground fills the window, the edges stay ground, the trunk stands.
trees=0
for i in $(seq 1 60); do
  [ "$i" = 1 ] || sleep 0.2  # a look five times a second, at trees in several stages
  pid_alive "$HACK" || fail "the hack ended: $(cat "$E2E_TMP/hack.log")"
  screenshot "$E2E_TMP/shot.png"
  ground=$(colours "$E2E_TMP/shot.png" "${W}x${H}+${HX}+${HY}" | awk '$2 == 128 && $3 == 128 && $4 == 255 { print $1 }')
  [ "${ground:-0}" -ge $((W * H / 2)) ] || continue
  drawn=$(( W * H - ground ))
  [ "$drawn" -gt 50 ] || continue
  for edge in "${W}x1+${HX}+${HY}" "1x${H}+${HX}+${HY}" "1x${H}+$((HX + W - 1))+${HY}"; do
    other=$(colours "$E2E_TMP/shot.png" "$edge" | awk '!($2 == 128 && $3 == 128 && $4 == 255) { n += $1 } END { print n + 0 }')
    [ "$other" = 0 ] || { cp "$E2E_TMP/shot.png" "$BRISALO_BUILD/e2e-screens/preview_hack_failed.png" 2>/dev/null; fail "the tree reaches the window's edge $edge ($other pixels)"; }
  done
  # The trunk: black at the bottom centre up to near its scaled height, ground beside it.
  for dy in 1 $((trunk_h / 2)) $((trunk_h - 2)); do
    [ "$(pixel "$E2E_TMP/shot.png" "$cx" $((bottom - dy)))" = "0 0 0" ] ||
      fail "no trunk at the bottom centre $dy pixels up: $(pixel "$E2E_TMP/shot.png" "$cx" $((bottom - dy)))"
  done
  for dx in $((trunk_w + 3)) $((-trunk_w - 3)); do
    [ "$(pixel "$E2E_TMP/shot.png" $((cx + dx)) $((bottom - 2)))" = "128 128 255" ] ||
      fail "the trunk is wider than $trunk_w pixels"
  done
  trees=$((trees + 1))
  [ "$trees" -ge 8 ] && break
done
[ "$trees" -ge 3 ] || fail "no fitted tree seen in the window ($trees samples)"
mkdir -p "$BRISALO_BUILD/e2e-screens"
convert "$E2E_TMP/shot.png" -crop "${W}x${H}+${HX}+${HY}" +repage "$BRISALO_BUILD/e2e-screens/preview_hack_475x266.png"

# No music: the hack never opened a stream at the sound server, though the settings choose one.
no_stream() { [ -z "$(streams_of "$HACK")" ]; }
WAIT_EVERY=0.2 stays_for 2 no_stream || fail "the preview plays music"
kill -TERM "$HACK"
wait_pid_end "$HACK" 5 || fail "the hack did not end on SIGTERM"
echo PASS
