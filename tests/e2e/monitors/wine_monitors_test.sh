#!/usr/bin/env bash
# Brisalo.scr /s under Wine with two monitors of different sizes (Xorg's dummy driver): the window
# covers Windows' virtual screen, each monitor shows the background and a tree of its own with its
# trunk at its own bottom centre, with the primary on the left, on the right, and the second above
# or below; each tree grows at the pace with no torn clear; moves, a click and a key on the second monitor count as on the primary; a new
# resolution and a monitor taken away while it runs (WM_DISPLAYCHANGE) give a covered desktop and
# trees on every monitor; the dialog opens on the primary.
set -euo pipefail
here=$(dirname "$0")
source "$here/../windows/wine_lib.sh"
source "$here/../pointer_lib.sh"
WINE_MONITORS="1024x768 1280x1024 right-of"
wine_setup
. "$here/../lib.sh"  # the picture and monitor helpers; the clean-up stays wine_lib's
E2E_TMP=$WINE_TMP
. "$here/monitors_lib.sh"
SHOTS="$BRISALO_BUILD/e2e-screens"
mkdir -p "$SHOTS"

# Windows puts the primary at (0, 0): the window's rectangle is the desktop's, shifted by that.
expect_covering() {
  local why=$1 l t w h pw ph px py
  read -r l t w h < <(desktop_box)
  read -r pw ph px py < <(monitors | head -n1 | tr 'x+' '  ')
  local want="$((l - px)),$((t - py)),$((l - px + w)),$((t - py + h))"
  wine_tool find Talvane_Main || wine_die "$why: no saver window"
  [ "$(wine_tool_value rect)" = "$want" ] || wine_die "$why: window at $(wine_tool_value rect), not the virtual screen $want"
}

saver_up() {
  xdotool mousemove "$@"
  wine_start /s
  wine_wait_window Talvane_Main 30 || wine_die "no saver window: $(cat "$WINE_TMP/scr.err")"
  stays_for 0.5 wine_alive "$WINE_PID" || wine_die "the saver ended once shown: $(cat "$WINE_TMP/scr.err")"
}

set_layout() {  # the second monitor WHERE of the primary, both at their first sizes
  xrandr --output DUMMY1 --mode 1280x1024 --output DUMMY0 --mode 1024x768 --pos 0x0 --primary \
    --output DUMMY1 "--$1" DUMMY0
  sleep 0.5  # Wine's desktop process takes the new layout over
}

# The prefix's own processes (the wineserver, the desktop) start before the first layout change,
# not beside the first saver: once, beside a CPU hog, that first saver ran 90 s without a window.
wine_tool find Talvane_Main || true

for where in right-of left-of above below; do
  set_layout "$where"
  read -r pw ph px py < <(monitors | head -n1 | tr 'x+' '  ')
  saver_up $((px + 20)) $((py + 20))
  expect_covering "second $where the primary"
  check_every_monitor "$WINE_TMP/$where" || wine_die "second $where the primary: $(monitors | tr '\n' ' ')"
  cp "$WINE_TMP/$where.png" "$SHOTS/monitors_wine_$where.png"
  xdotool key Escape
  wine_wait_end "$WINE_PID" 10 || wine_die "Escape did not end the saver (second $where)"
done

# Each monitor's tree grows at the pace, sampled 50 times a second on each: seen growing, never a
# torn clear.
set_layout left-of
i=0
while read -r m; do
  "$BRISALO_BUILD/tests/e2e/linux/tools/frame_sampler" --title Talvane_Main --region "$m" 6 >"$WINE_TMP/frames$i.txt" \
    2>"$WINE_TMP/frames$i.err" &
  samplers[i]=$!
  regions[i]=$m
  i=$((i + 1))
done < <(monitors)
saver_up 1300 20
for i in 0 1; do
  wait "${samplers[i]}" || wine_die "the sampler of ${regions[i]} failed: $(cat "$WINE_TMP/frames$i.err")"
  value() { sed -n "s/^$1=//p" "$WINE_TMP/frames$i.txt"; }
  echo "${regions[i]}: $(tr '\n' ' ' <"$WINE_TMP/frames$i.txt")"
  [ "$(value max_rising)" -ge 10 ] || wine_die "monitor ${regions[i]}: no tree seen growing ($(value max_rising) rising samples)"
  [ "$(value torn)" = 0 ] || wine_die "monitor ${regions[i]}: torn clears at $(value torn_ms) ms"
done
xdotool key Escape
wine_wait_end "$WINE_PID" 10 || wine_die "Escape did not end the saver after sampling"

# Input on the second monitor (on the right of the primary): a burst of 30 moves leaves it
# running; the moves of the same burst up to the 31st end it.
set_layout right-of
saver_up 1100 300
move_burst 30 1100 500
stays_for 0.3 wine_alive "$WINE_PID" || wine_die "the saver ended after a burst of 30 mouse-move events on the second monitor"
gone() { ! wine_alive "$WINE_PID"; }
xdotool mousemove 1600 600
more_moves_until 10 1600 650 gone || wine_die "moves after the 30th, on the second monitor, did not end the saver"

saver_up 1500 900
xdotool click 1
wine_wait_end "$WINE_PID" 10 || wine_die "a click on the second monitor did not end the saver"

# A button pressed on the second monitor takes no focus away: a key then still reaches the saver.
saver_up 1500 900
xdotool mousedown 1
stays_for 0.3 wine_alive "$WINE_PID" || wine_die "a button going down on the second monitor ended the saver"
xdotool key a
wine_wait_end "$WINE_PID" 10 || wine_die "a key after a button on the second monitor did not end the saver"
xdotool mouseup 1 || true

# Changes while it runs.
saver_up 300 300
follows() {
  local why=$1
  WAIT_EVERY=0.25 wait_until 10 eval '(expect_covering "$why") >/dev/null 2>&1' && return 0
  expect_covering "$1"
}
xrandr --output DUMMY1 --mode 800x600
follows "a new resolution of the second monitor"
check_every_monitor "$WINE_TMP/resized" || wine_die "after the new resolution"
cp "$WINE_TMP/resized.png" "$SHOTS/monitors_wine_resized.png"
xrandr --output DUMMY1 --off
follows "the second monitor taken away"
check_every_monitor "$WINE_TMP/removed" || wine_die "after the second monitor went"
wine_alive "$WINE_PID" || wine_die "the saver ended with the changes"
xdotool key Escape
wine_wait_end "$WINE_PID" 10 || wine_die "Escape after the changes"

# The dialog opens on the primary monitor (on the right here), placed in it as on one screen.
set_layout left-of
read -r pw ph px py < <(monitors | head -n1 | tr 'x+' '  ')
xdotool mousemove $((px + 100)) $((py + 100))
wine_start /c
wine_wait_window Brisalo 30 || wine_die "no dialog: $(cat "$WINE_TMP/scr.err")"
# The window exists before its load sequence places it: wait until it shows.
WAIT_EVERY=0.25 wait_until 10 eval 'wine_tool find Brisalo && [ "$(wine_tool_value visible)" = 1 ]' || true
[ "$(wine_tool_value visible)" = 1 ] || wine_die "the dialog does not show"
[ "$(wine_tool_value rect | cut -d, -f1,2)" = "267,180" ] || wine_die "the dialog's corner is at $(wine_tool_value rect) in Windows' pixels"
xid=$(xdotool search --onlyvisible --name '^Brisalo$' | head -n1)
read -r x y < <(xdotool getwindowgeometry --shell "$xid" | awk -F= '/^X=/{x=$2}/^Y=/{y=$2}END{print x, y}')
[ "$x" -ge "$px" ] && [ "$x" -lt $((px + pw)) ] && [ "$y" -ge "$py" ] && [ "$y" -lt $((py + ph)) ] ||
  wine_die "the dialog is at $x,$y on the screen, not on the primary ${pw}x${ph}+$px+$py"
echo "PASS: every monitor covered and drawn on, input on the second counts, changes followed, dialog on the primary"
