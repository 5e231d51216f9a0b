#!/usr/bin/env bash
# /s keeps one picture of the screen's size: the drawing memory that it shares with the X server.
# Its window is shown from that memory, with no second buffer of the screen's size beside it (a
# toolkit's backing store, which the X server would map as well).
here=$(dirname "$0")
. "$here/../lib.sh"
. "$here/saver_lib.sh"
e2e_init
start_xvfb 1920x1080x24
start_saver /s

# The trunk, 10 pixels wide, rises from the bottom centre (x 955 to 964) once the drawing runs.
trunk_shown() {
  screenshot "$E2E_TMP/shot.png"
  [ "$(pixel "$E2E_TMP/shot.png" 955 1079)" = "0 0 0" ] && [ "$(pixel "$E2E_TMP/shot.png" 964 1079)" = "0 0 0" ]
}
for i in $(seq 1 50); do trunk_shown && break; sleep 0.1; done
trunk_shown || fail "no trunk at the bottom centre"

# Shared mappings (VmFlags "sh") at least as large as the screen: only the drawing memory.
screen_kb=$((1920 * 1080 * 4 / 1024))
big=$(awk -v s="$screen_kb" '
  /^[0-9a-f]+-[0-9a-f]+ / { name = $6 " " $7 }
  /^Size:/ { size = $2 }
  /^VmFlags:/ { if (size >= s && / sh /) { n++; names = names " [" name " " size " kB]" } }
  END { print n + 0 names }' "/proc/$SAVER_PID/smaps")
[ "${big%% *}" = 1 ] || fail "shared buffers of the screen's size: $big"
note "the one buffer:${big#* }"
xdotool key a
expect_saver_ended "a key"
