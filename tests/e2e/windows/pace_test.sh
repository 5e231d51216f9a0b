#!/usr/bin/env bash
# Brisalo.scr under Wine grows its trees at the same pace as the Linux program. Sampled 50 times
# a second: the first trunk shows soon after the window, a tree is seen growing over many frames,
# no two clears come closer than about 3 s, and no frame shows a clear only partly done. While it
# sleeps between branches, a key, a click or a burst of pointer moves still ends it at once.
set -euo pipefail
source "$(dirname "$0")/wine_lib.sh"
source "$(dirname "$0")/../frames_lib.sh"
source "$(dirname "$0")/../pointer_lib.sh"
wine_setup
SAMPLER="$BRISALO_BUILD/tests/e2e/linux/tools/frame_sampler"
[ -x "$SAMPLER" ] || { echo "SKIP: no frame_sampler built" >&2; exit 77; }

seconds=12
xdotool mousemove 512 300
"$SAMPLER" --title Talvane_Main --interval 20 "$seconds" >"$WINE_TMP/frames.txt" 2>"$WINE_TMP/frames.err" &
sampler=$!
WINE_PIDS+=("$sampler")
wine_start /s
wait "$sampler" || wine_die "the sampler failed: $(cat "$WINE_TMP/frames.err")"
echo "-- $(tr '\n' ' ' <"$WINE_TMP/frames.txt")"
sampled_start_check "$WINE_TMP/frames.txt" "$seconds" 1500 wine_die
paced_frames_check "$WINE_TMP/frames.txt" "$seconds" wine_die
kill "$WINE_PID"
wine_wait_end "$WINE_PID" 10 || wine_die "the saver did not end on SIGTERM"
wine_wait_gone Talvane_Main 10 || wine_die "the ended saver's window stayed"

while read -r why action; do
  xdotool mousemove 512 300
  wine_start /s
  wine_wait_window Talvane_Main 30 || wine_die "$why: no saver window"
  stays_for 1.5 wine_alive "$WINE_PID" || wine_die "$why: the saver ended before it"
  sleeping_soon "$WINE_PID" || wine_die "$why: the saver never sleeps between branches"
  eval "$action"
  wine_expect_end "$WINE_PID" 2 || wine_die "$why did not end the saver within 2 s ($WINE_SEEN)"
  echo "ok: $why ends the saver while it waits"
done <<'CASES'
key xdotool key a
click xdotool click 1
CASES

# Moves: a burst of 29 leaves the saver running (Wine's own move when the window appears, where
# the pointer is, does not count); the moves of the same burst up to the 31st end it.
xdotool mousemove 512 300
wine_start /s
wine_wait_window Talvane_Main 30 || wine_die "moves: no saver window"
# Wine's own move on the window's appearance is delivered within this time.
stays_for 1 wine_alive "$WINE_PID" || wine_die "moves: the saver ended before the first move"
move_burst 29 200 300
wine_alive "$WINE_PID" || wine_die "the saver ended before the 30th pointer move"
sleeping_soon "$WINE_PID" || wine_die "moves: the saver never sleeps between branches"
gone() { ! wine_alive "$WINE_PID"; }
move_burst 2 650 450
more_moves_until 10 500 350 gone || true
wine_expect_end "$WINE_PID" 2 || wine_die "the 31st pointer move did not end the saver within 2 s ($WINE_SEEN)"
echo "ok: the 31st pointer move ends the saver while it waits"
echo "PASS: paced trees under Wine"
