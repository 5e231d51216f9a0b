#!/usr/bin/env bash
# Trees grow at a watchable pace. Sampled 50 times a second: the first trunk shows about 100 ms
# after the window, a tree is seen growing over many frames, no two clears come closer than about
# 3 s (a tree takes 3 to 30 s), and no frame shows a clear only partly done (the old tree with a
# cleared hole). Between branches the saver sleeps, and a key, a click or a burst of pointer
# moves still ends it at once.
here=$(dirname "$0")
. "$here/../lib.sh"
. "$here/saver_lib.sh"
. "$here/../pointer_lib.sh"
. "$here/../frames_lib.sh"
e2e_init
start_xvfb 1024x768x24
SAMPLER="$E2E_TOOLS/frame_sampler"

seconds=12
"$SAMPLER" --title Talvane_Main --interval 20 "$seconds" >"$E2E_TMP/frames.txt" 2>"$E2E_TMP/frames.err" &
sampler=$!
track_pid "$sampler"
start_saver /s
wait "$sampler" || fail "the sampler failed: $(cat "$E2E_TMP/frames.err")"
note "$(tr '\n' ' ' <"$E2E_TMP/frames.txt")"
sampled_start_check "$E2E_TMP/frames.txt" "$seconds" 1000 fail
paced_frames_check "$E2E_TMP/frames.txt" "$seconds" fail
kill "$SAVER_PID"
wait_pid_end "$SAVER_PID" 5 || fail "the saver did not end on SIGTERM"

# Input that ends the saver, sent while it waits for its next branch, half-way into a tree.
while read -r why moves action; do
  start_saver /s
  for i in $(seq 1 "$moves"); do xdotool mousemove $((200 + i * 7)) $((300 + i * 3)); done
  stays_for 1.5 pid_alive "$SAVER_PID" || fail "$why: the saver ended before it"
  sleeping_soon "$SAVER_PID" || fail "$why: the saver never sleeps between branches"
  eval "$action"
  wait_pid_end "$SAVER_PID" 2 || fail "$why did not end the saver within 2 s"
  expect_saver_ended "$why"
done <<'CASES'
key 0 xdotool key a
click 0 xdotool click 1
burst-of-31-moves 0 move_burst 31 200 300
CASES
echo PASS
