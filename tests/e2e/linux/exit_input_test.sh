#!/usr/bin/env bash
# The saver ends on the 31st pointer move (not before), on one click and on one key; afterwards
# the cursor is visible again.
here=$(dirname "$0")
. "$here/../lib.sh"
. "$here/saver_lib.sh"
e2e_init
start_xvfb

# 30 moves to distinct points, one xdotool call each (chained moves are merged into fewer events).
start_saver /s
for i in $(seq 1 30); do xdotool mousemove $((200 + i * 7)) $((300 + i * 3)); done
expect_saver_running "after 30 pointer moves"
xdotool mousemove 700 500
expect_saver_ended "the 31st pointer move"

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
