#!/usr/bin/env bash
# brisalo /s with two monitors of different sizes (Xorg's dummy driver): the window covers both,
# each shows the background and a tree of its own with its trunk at its own bottom centre, with
# the primary on the left, on the right, and the second above or below; each tree grows at the
# pace with no torn clear; moves, a click and a key
# on the second monitor count as on the primary; a new resolution and a monitor taken away while
# it runs give a covered desktop and trees on every monitor; the dialog opens on the primary.
here=$(dirname "$0")
. "$here/../lib.sh"
. "$here/../linux/saver_lib.sh"
. "$here/monitors_lib.sh"
. "$here/../pointer_lib.sh"
. "$here/../frames_lib.sh"
e2e_init
[ -x "${BRISALO:-}" ] || { echo "BRISALO is not built" >&2; exit 77; }
SHOTS="${BRISALO_BUILD:-$E2E_TMP}/e2e-screens"
mkdir -p "$SHOTS"

expect_covering() {
  local why=$1
  read -r x y w h _ < <(x11probe info "$SAVER_WIN")
  [ "$x $y $w $h" = "$(desktop_box)" ] || fail "$why: window at $x $y $w $h, the desktop is $(desktop_box)"
}

for where in left-of right-of above below; do
  start_xorg_monitors 1024x768 1280x1024 "$where"
  start_saver /s
  expect_covering "second $where the primary"
  check_every_monitor "$E2E_TMP/$where" || { cp "$E2E_TMP/$where.png" "$SHOTS/monitors_linux_failed.png"; fail "second $where the primary: $(monitors | tr '\n' ' ')"; }
  cp "$E2E_TMP/$where.png" "$SHOTS/monitors_linux_$where.png"
  xdotool key Escape
  expect_saver_ended "Escape, second $where the primary"
  kill "$XVFB_PID"
  wait_pid_end "$XVFB_PID" 5 || true
done

# Each monitor's tree grows at the pace, sampled 50 times a second on each (the primary on the
# right): seen growing, clears at least about 3 s apart, never a torn clear.
start_xorg_monitors 1024x768 1280x1024 left-of
seconds=8
i=0
while read -r m; do
  "$E2E_TOOLS/frame_sampler" --title Talvane_Main --region "$m" "$seconds" >"$E2E_TMP/frames$i.txt" 2>"$E2E_TMP/frames$i.err" &
  samplers[i]=$!
  track_pid "${samplers[i]}"
  regions[i]=$m
  i=$((i + 1))
done < <(monitors)
start_saver /s
for i in 0 1; do
  wait "${samplers[i]}" || fail "the sampler of ${regions[i]} failed: $(cat "$E2E_TMP/frames$i.err")"
  value() { sed -n "s/^$1=//p" "$E2E_TMP/frames$i.txt"; }
  note "${regions[i]}: $(tr '\n' ' ' <"$E2E_TMP/frames$i.txt")"
  [ "$(value first_trunk_ms)" -ge 0 ] || fail "monitor ${regions[i]}: no trunk at its bottom centre"
  paced_frames_check "$E2E_TMP/frames$i.txt" "$seconds" fail "monitor ${regions[i]}"
done
xdotool key Escape
expect_saver_ended "Escape after sampling"
kill "$XVFB_PID"
wait_pid_end "$XVFB_PID" 5 || true

# Input on the second monitor (on the right of the primary) counts as on the primary.
start_xorg_monitors 1024x768 1280x1024 right-of
start_saver /s
xdotool mousemove 1200 300
sleep 2.5  # a rest: the burst below starts from here
move_burst 30 1100 500
expect_saver_running "a burst of 30 moves on the second monitor"
xdotool mousemove 1600 700
expect_saver_ended "the 31st move of the burst on the second monitor"

start_saver /s
xdotool mousemove 1500 900
stays_for 0.3 pid_alive "$SAVER_PID" || fail "one move on the second monitor ended the saver"
xdotool click 1
expect_saver_ended "a click on the second monitor"

# A button pressed on the second monitor takes no focus away: a key then still reaches the saver.
start_saver /s
xdotool mousemove 1500 900
stays_for 0.3 pid_alive "$SAVER_PID" || fail "one move on the second monitor ended the saver"
xdotool mousedown 1
stays_for 0.2 pid_alive "$SAVER_PID" || fail "a button going down on the second monitor ended the saver"
xdotool key a
expect_saver_ended "a key after a button on the second monitor"
xdotool mouseup 1 || true

# Changes while it runs: the second monitor's resolution, then the second monitor taken away.
start_saver /s
stays_for 0.4 pid_alive "$SAVER_PID" || fail "the saver ended before the changes"
xrandr --output DUMMY1 --mode 800x600
covers_desktop() {
  read -r x y w h _ < <(x11probe info "$SAVER_WIN")
  [ "$x $y $w $h" = "$(desktop_box)" ]
}
changed_ok() {
  WAIT_EVERY=0.1 wait_until 5 covers_desktop
}
changed_ok || fail "after the new resolution the window is not the desktop $(desktop_box)"
check_every_monitor "$E2E_TMP/resized" || fail "after the new resolution"
cp "$E2E_TMP/resized.png" "$SHOTS/monitors_linux_resized.png"
xrandr --output DUMMY1 --off
[ "$(monitor_count)" = 1 ] || fail "the second monitor is still there"
changed_ok || fail "after the second monitor went the window is not the desktop $(desktop_box)"
check_every_monitor "$E2E_TMP/removed" || fail "after the second monitor went"
pid_alive "$SAVER_PID" || fail "the saver ended with the changes"
xrandr --output DUMMY1 --mode 1280x1024 --left-of DUMMY0
changed_ok || fail "after a monitor came back the window is not the desktop $(desktop_box)"
check_every_monitor "$E2E_TMP/added" || fail "after a monitor came back"
xdotool key Escape
expect_saver_ended "Escape after the changes"
kill "$XVFB_PID"
wait_pid_end "$XVFB_PID" 5 || true

# The dialog opens on the primary monitor, placed in it as on a single screen: centred across,
# a third of the free height down.
start_xorg_monitors 1024x768 1280x1024 left-of
"$BRISALO" /c >"$E2E_TMP/dialog.log" 2>&1 &
DIALOG=$!
track_pid "$DIALOG"
WIN=$(wait_window Brisalo 10) || fail "no dialog: $(cat "$E2E_TMP/dialog.log")"
read -r dx dy _ < <(x11probe info "$WIN")
read -r pw ph px py < <(monitors | head -n1 | tr 'x+' '  ')
want_x=$((px + (pw * 15 - 7350) / 2 / 15)) want_y=$((py + (ph * 15 - 3405) / 3 / 15))
[ "$dx $dy" = "$want_x $want_y" ] || fail "dialog at $dx,$dy, not $want_x,$want_y on the primary ${pw}x${ph}+$px+$py"
echo PASS
