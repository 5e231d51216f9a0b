#!/usr/bin/env bash
# The X server moves the pointer when the monitors change (off a monitor that goes, into a
# smaller desktop): 60 layout changes with the pointer untouched by anyone do not end the saver,
# which then covers the last layout; a burst of 31 moves within a second still ends it.
here=$(dirname "$0")
. "$here/../lib.sh"
. "$here/../pointer_lib.sh"
. "$here/../linux/saver_lib.sh"
. "$here/monitors_lib.sh"
e2e_init
[ -x "${BRISALO:-}" ] || { echo "BRISALO is not built" >&2; exit 77; }

start_xorg_monitors 1024x768 1280x1024 right-of
start_saver /s
# The pointer rests far on the second monitor, where every change below moves it.
xdotool mousemove 2200 1000
sleep 2.5  # a rest: that move no longer counts towards a burst
for i in $(seq 0 59); do
  # shellcheck disable=SC2086
  xrandr ${LAYOUT_CHANGES[i % ${#LAYOUT_CHANGES[@]}]} || fail "xrandr could not make change $i"
  pid_alive "$SAVER_PID" || fail "the saver ended at layout change $((i + 1)), the pointer untouched"
done
# The last change settles: the window covers the desktop again.
covers_desktop() { read -r x y w h _ < <(x11probe info "$SAVER_WIN"); [ "$x $y $w $h" = "$(desktop_box)" ]; }
WAIT_EVERY=0.1 wait_until 5 covers_desktop || true
[ "$x $y $w $h" = "$(desktop_box)" ] || fail "after the changes the window is at $x $y $w $h, the desktop is $(desktop_box)"
expect_saver_running "after the 60 layout changes, the pointer untouched"
move_burst 31 200 300
expect_saver_ended "a burst of 31 moves within a second after the changes"
echo PASS
