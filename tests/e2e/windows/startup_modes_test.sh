#!/usr/bin/env bash
# Start-up under Wine: an empty command line draws with the cursor visible; while a saver runs,
# every further start ends at once; letters that select no mode end at once.
set -euo pipefail
source "$(dirname "$0")/wine_lib.sh"
wine_setup

# Letters that select no mode (on the NT family the password change is no mode either).
for args in "/x" "-x" "s" "/a 1234"; do
  read -r -a argv <<<"$args"
  wine_start "${argv[@]}"
  wine_wait_end "$WINE_PID" 10 || wine_die "'$args' did not end at once"
  wine_tool find Talvane_Main && wine_die "'$args' left a saver window"
  echo "ok: '$args' ends at once"
done

xdotool mousemove 512 300
wine_start
first=$WINE_PID
wine_wait_window Talvane_Main 30 || wine_die "an empty command line shows no saver window"
wine_expect_tree "$WINE_TMP/empty.png" || wine_die "an empty command line draws no tree"
wine_tool cursor
[ "$(wine_tool_value cursor_showing)" = 1 ] || wine_die "the cursor is hidden with an empty command line"
echo "ok: an empty command line draws with the cursor visible"

for args in "/s" "" "/S" "/c"; do
  read -r -a argv <<<"$args"
  wine_start "${argv[@]}"
  wine_wait_end "$WINE_PID" 10 || wine_die "a second start '$args' beside the running saver did not end"
  wine_alive "$first" || wine_die "the second start '$args' ended the first saver"
  echo "ok: a second start '$args' ends at once"
done

xdotool key Escape
wine_expect_end "$first" 10 || wine_die "the first saver did not end on a key ($WINE_SEEN)"
echo "PASS: start-up modes under Wine"
