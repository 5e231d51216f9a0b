#!/usr/bin/env bash
# Brisalo.scr under Wine on two monitors (Xorg's dummy driver): the X server moves the pointer when
# the monitors change, and Wine passes those moves on; 60 layout changes with the pointer untouched
# by anyone do not end the saver; a burst of 31 moves within a second still ends it.
set -euo pipefail
export WINE_MONITORS="1024x768 1280x1024 right-of"
source "$(dirname "$0")/../windows/wine_lib.sh"
source "$(dirname "$0")/../pointer_lib.sh"
source "$(dirname "$0")/monitors_lib.sh"
wine_setup

# The pointer rests far on the second monitor, where the changes below move it.
xdotool mousemove 2200 1000
wine_start /s
wine_wait_window Talvane_Main 30 || wine_die "no saver window: $(cat "$WINE_TMP/scr.err")"
sleep 2.5  # a rest: the move before the start no longer counts towards a burst
# A change every 0.3 s: Wine passes the pointer's moves of each on (changes in a heap give it
# moves in a heap, which it merges), and looks at the monitors only every 3 s.
for i in $(seq 0 59); do
  # shellcheck disable=SC2086
  xrandr ${LAYOUT_CHANGES[i % ${#LAYOUT_CHANGES[@]}]} || wine_die "xrandr could not make change $i"
  stays_for 0.3 wine_alive "$WINE_PID" || wine_die "the saver ended at layout change $((i + 1)), the pointer untouched"
done
# Wine looks at the monitors every 3 s: within this time the last change is taken.
WAIT_EVERY=0.1 stays_for 4 wine_alive "$WINE_PID" || wine_die "the saver ended after the 60 layout changes, the pointer untouched"
wine_expect_tree "$WINE_TMP/after.png" || wine_die "no tree after the changes"
wine_burst_ends
echo "PASS: layout changes do not end the saver, a burst does"
