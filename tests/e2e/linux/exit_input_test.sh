#!/usr/bin/env bash
# The saver ends on the 31st pointer move of a burst (not before), on one click and on one key;
# afterwards the cursor is visible again.
here=$(dirname "$0")
. "$here/../lib.sh"
. "$here/saver_lib.sh"
. "$here/../pointer_lib.sh"
e2e_init
start_xvfb

# A burst of 30 moves to distinct points leaves it running; the 31st ends it.
start_saver /s
move_burst 30 200 300
expect_saver_running "after a burst of 30 pointer moves"
xdotool mousemove 700 500
expect_saver_ended "the 31st pointer move of the burst"

# One event of each other kind is enough.
while read -r why action; do
  start_saver /s
  expect_saver_running "before the $why"
  eval "$action"
  expect_saver_ended "one $why"
done <<'CASES'
click xdotool click 1
key xdotool key a
shift-key xdotool key shift
space-key xdotool key space
CASES
echo PASS
