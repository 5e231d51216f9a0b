#!/usr/bin/env bash
# Brisalo.scr under Wine ends only on the user: 200 one-pixel moves of the pointer, a second
# apart, do not end it, and it still draws; a burst of 31 moves within a second then ends it.
# (Takes about 200 s.)
set -euo pipefail
source "$(dirname "$0")/wine_lib.sh"
source "$(dirname "$0")/../pointer_lib.sh"
wine_setup

xdotool mousemove 512 300
wine_start /s
wine_wait_window Talvane_Main 30 || wine_die "no saver window"
start_s=$(date +%s)
slow_moves 200 300 400 1
echo "-- 200 moves in $(( $(date +%s) - start_s )) s"
wine_alive "$WINE_PID" || wine_die "200 one-pixel moves a second apart ended the saver"
wine_expect_tree "$WINE_TMP/drift.png" || wine_die "no tree is drawn after the drift"
wine_burst_ends
echo "PASS: a slow drift does not end the saver, a burst does"
