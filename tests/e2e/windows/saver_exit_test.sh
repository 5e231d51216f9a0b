#!/usr/bin/env bash
# A running saver ends on a single click or a single key, whichever button or key it is.
set -euo pipefail
source "$(dirname "$0")/wine_lib.sh"
wine_setup

# action | what xdotool does
actions=(
  "left click|click 1"
  "right click|click 3"
  "letter key|key a"
  "space bar|key space"
  "alt key (a system key)|key alt"
)
for entry in "${actions[@]}"; do
  name=${entry%%|*}
  read -r -a command <<<"${entry#*|}"
  xdotool mousemove 512 300
  wine_start /s
  wine_wait_window Talvane_Main 30 || wine_die "$name: no saver window"
  stays_for 0.3 wine_alive "$WINE_PID" || wine_die "$name: the saver ended before any input"
  xdotool "${command[@]}"
  wine_expect_end "$WINE_PID" 10 || wine_die "$name did not end the saver ($WINE_SEEN)"
  echo "ok: $name ends the saver"
done
echo "PASS: clicks and keys end the saver"
