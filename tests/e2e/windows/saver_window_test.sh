#!/usr/bin/env bash
# /s under Wine: a full-screen, topmost, borderless window titled "Talvane_Main" that another
# process finds with FindWindowA; it draws trees with the cursor hidden, and a burst of 31 mouse
# moves ends it (Wine's own move when the window appears under the pointer does not count).
set -euo pipefail
source "$(dirname "$0")/wine_lib.sh"
source "$(dirname "$0")/../pointer_lib.sh"
wine_setup

xdotool mousemove 20 20  # the pointer rests over where the window will appear
wine_start /s
wine_wait_window Talvane_Main 30 || wine_die "no window titled Talvane_Main appeared"
for kv in rect=0,0,1024,768 popup=1 caption_bar=0 thick_frame=0 topmost=1 toolwindow=1 appwindow=0 \
  visible=1 owner=0 caption_length=12; do
  [ "$(wine_tool_value "${kv%%=*}")" = "${kv#*=}" ] || wine_die "window: expected $kv, got: $(tr '\n' ' ' <"$WINE_TMP/tool.out")"
done

wine_expect_tree "$WINE_TMP/saver.png" || wine_die "the saver draws no tree"
wine_tool cursor
[ "$(wine_tool_value cursor_showing)" = 0 ] || wine_die "the cursor shows under /s"

# A burst of 30 moves: still running (Wine's own move when the window appears, where the
# pointer is, does not count); the 31st of the burst ends it.
move_burst 30 100 300
stays_for 0.3 wine_alive "$WINE_PID" || wine_die "the saver ended after a burst of 30 mouse-move events"
gone() { ! wine_alive "$WINE_PID"; }
xdotool mousemove 600 400
more_moves_until 10 500 350 gone || true
wine_expect_end "$WINE_PID" 10 || wine_die "a burst of mouse moves event did not end the saver ($WINE_SEEN)"
wine_tool find Talvane_Main && wine_die "the window outlived the process"
echo "PASS: full-screen topmost window, tree drawn, cursor hidden, 31st move ends it"
