#!/usr/bin/env bash
# Only the user ends the saver: 200 one-pixel moves of the pointer, a second apart (a drifting
# tablet, a worn mouse), do not end it, and it still draws; a burst of 31 moves within a second
# then ends it as before. (Takes about 200 s.)
here=$(dirname "$0")
. "$here/../lib.sh"
. "$here/../pointer_lib.sh"
. "$here/saver_lib.sh"
e2e_init
start_xvfb

start_saver /s
start_s=$(date +%s)
slow_moves 200 300 400 1
note "200 moves in $(( $(date +%s) - start_s )) s"
pid_alive "$SAVER_PID" || fail "200 one-pixel moves a second apart ended the saver"
screenshot "$E2E_TMP/drift.png"
branches=$(colours "$E2E_TMP/drift.png" 1024x668+0+0 | awk '$4 == 0 && ($2 != 0 || $3 != 0) { n += $1 } END { print n + 0 }')
[ "$branches" -ge 100 ] || fail "no tree is drawn after the drift ($branches branch pixels)"
move_burst 31 200 300
expect_saver_ended "a burst of 31 moves within a second after the drift"
echo PASS
