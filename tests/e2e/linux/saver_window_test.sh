#!/usr/bin/env bash
# /s covers the screen with one borderless window titled "Talvane_Main" above the windows that
# were there (and above those mapped or raised later), hides the cursor over it, and draws trees:
# background RGB(128,128,255), a black trunk 10 pixels wide rising 100 pixels from the bottom
# centre, branches in scheme colours only; also where the X server shares no memory with us.
here=$(dirname "$0")
. "$here/../lib.sh"
. "$here/saver_lib.sh"
e2e_init
start_xvfb 1024x768x24

# Within a second of the window showing, the drawing is under way: background, trunk, branches.
# (A frame shown just after a tree was cleared holds little beyond the trunk: the next one more.)
branches_shown() {
  screenshot "$1"
  [ "$(colours "$1" | awk '!($2==128 && $3==128 && $4==255) && !($2==0 && $3==0 && $4==0) {n += $1} END {print n + 0}')" -gt 500 ]
}
check_drawing() {
  local shot=$1
  # A second, with room for a loaded machine.
  WAIT_EVERY=0.1 wait_until 3 branches_shown "$shot" || true
  for corner in "0 0" "1023 0" "0 700" "1023 767"; do
    # The trees never reach the top corners or the bottom ones beside the trunk.
    [ "$(pixel "$shot" $corner)" = "128 128 255" ] || fail "pixel $corner is $(pixel "$shot" $corner), not the background"
  done

  # The trunk: from the bottom edge up to the fork point, 100 pixels above it, each row holds
  # exactly 10 black pixels (x 507 to 516) and the background beside them. Rows above 673 may
  # hold the round ends of the first branches, which start at (512, 668).
  trunk=$(colours "$shot" "40x95+492+673")
  [ "$(awk '$2==0 && $3==0 && $4==0 {print $1}' <<<"$trunk")" = 950 ] || fail "trunk rows 673..767: $trunk"
  [ "$(awk '$2==128 && $3==128 && $4==255 {print $1}' <<<"$trunk")" = 2850 ] || fail "beside the trunk: $trunk"
  for y in 673 720 767; do
    [ "$(pixel "$shot" 507 $y)" = "0 0 0" ] && [ "$(pixel "$shot" 516 $y)" = "0 0 0" ] || fail "row $y: trunk not at x 507..516"
  done
  # Above the fork point the branches begin. The first fan is black in scheme 2 (red and green
  # are both 256 - 256 there), like the trunk, so any colour but the background counts.
  [ "$(colours "$shot" "60x20+482+648" | awk '!($2==128 && $3==128 && $4==255)' | wc -l)" -gt 0 ] ||
    fail "nothing drawn just above the trunk"

  # Every other pixel is a branch colour: blue 0 and red and green from the colour tables.
  palette=$(awk 'BEGIN {
    for (td = 6; td <= 8; td++) for (d = 1; d <= td; d++) {
      t = d * 10; f256 = int(256 - d * 256 / td + 0.5); f128 = int(256 - d * 128 / td + 0.5)
      print t, f256; print f256, f256; print f256, t; print t, f128; print f128, f128; print f128, t } }' | sort -u)
  branch_pixels=0
  while read -r count r g b; do
    if [ "$r $g $b" = "128 128 255" ] || [ "$r $g $b" = "0 0 0" ]; then continue; fi
    [ "$b" = 0 ] && grep -qx "$r $g" <<<"$palette" || fail "pixel colour $r $g $b ($count pixels) is no branch colour"
    branch_pixels=$((branch_pixels + count))
  done < <(colours "$shot")
  [ "$branch_pixels" -gt 500 ] || fail "only $branch_pixels branch pixels: no branches drawn"
  note "branch pixels: $branch_pixels"
}

# Another program's window, mapped before the saver starts.
"$X11PROBE" make-window "Other program" >"$E2E_TMP/other.id" &
track_pid $!
wait_window "Other program" 5 >/dev/null || fail "the other window did not appear"

start_saver /s

[ "$(x11probe count Talvane_Main)" = 1 ] || fail "not exactly one window titled Talvane_Main"
{ read -r net; read -r wm; } < <(x11probe titles "$SAVER_WIN")
[ "$net" = Talvane_Main ] || fail "_NET_WM_NAME is '$net'"
[ "$wm" = Talvane_Main ] || fail "WM_NAME is '$wm'"
read -r x y w h override mapped < <(x11probe info "$SAVER_WIN")
[ "$x $y $w $h" = "0 0 1024 768" ] || fail "geometry $x $y $w $h, not the whole screen"
[ "$override" = 1 ] || fail "not override-redirect: a window manager would decorate it and list it in the task bar"
[ "$mapped" = 1 ] || fail "not mapped"
[ "$(x11probe top)" = "$SAVER_WIN" ] || fail "the saver is not the topmost window"
[ "$(x11probe cursor-visible)" = 0 ] || fail "the cursor is visible over the saver"

check_drawing "$E2E_TMP/saver.png"

# It stays topmost: a window mapped later, or an older one raised, goes back below it.
wait_on_top() { wait_until 3 eval '[ "$(x11probe top)" = "$SAVER_WIN" ]'; }
"$X11PROBE" make-window "Later program" >/dev/null &
track_pid $!
wait_window "Later program" 5 >/dev/null || fail "the later window did not appear"
wait_on_top || fail "a window mapped later stays above the saver"
xdotool windowraise "$(cat "$E2E_TMP/other.id")"
wait_on_top || fail "a raised window stays above the saver"
pid_alive "$SAVER_PID" || fail "the saver ended"

xdotool key Escape
expect_saver_ended "Escape"

# The same drawing where the X server shares no memory with its clients (a remote display).
start_xvfb 1024x768x24 -extension MIT-SHM
start_saver /s
check_drawing "$E2E_TMP/noshm.png"
xdotool key Escape
expect_saver_ended "Escape, without shared memory"
echo PASS
