#!/usr/bin/env bash
# As an XScreenSaver hack, `brisalo --window-id ID` draws the growing trees into a window of
# another program at that window's size and follows its resizes. It makes no window of its own,
# leaves the cursor alone, does not end on input, and ends cleanly on SIGTERM. The preview takes
# a hexadecimal id as X11 tools write it.
here=$(dirname "$0")
. "$here/../lib.sh"
e2e_init
start_xvfb 640x480x24
preview_host() { "$E2E_TOOLS/preview_host" "$@"; }

# The host: a white 200 x 100 window at 20, 20 of a program of the test's own.
"$X11PROBE" make-window "Host" >"$E2E_TMP/host.out" &
track_pid $!
wait_file "$E2E_TMP/host.out" || true
HOST=$(head -n1 "$E2E_TMP/host.out")
[ -n "$HOST" ] || fail "the host window did not appear"
HOST_HEX=$(printf '0x%x' "$HOST")

# An open settings dialog (a window titled Brisalo) would end any other start at once; the
# daemon decides when hacks run, so the hack runs all the same.
"$X11PROBE" make-window "Brisalo" >"$E2E_TMP/dialog.out" &
DIALOG=$!
track_pid "$DIALOG"
wait_file "$E2E_TMP/dialog.out" || true
[ "$(x11probe count Brisalo)" = 1 ] || fail "the stand-in dialog window did not appear"
xdotool windowmove --sync "$(head -n1 "$E2E_TMP/dialog.out")" 420 360  # clear of the host

# Every window mapped from now on is recorded.
mkfifo "$E2E_TMP/watch.in"
preview_host watch <"$E2E_TMP/watch.in" >"$E2E_TMP/watch.out" &
WATCH_PID=$!
track_pid "$WATCH_PID"
exec {WATCH_IN}>"$E2E_TMP/watch.in"
wait_until 5 grep -q ready "$E2E_TMP/watch.out" 2>/dev/null || true

cursor_before=$(x11probe cursor-visible)
"$BRISALO" --window-id "$HOST_HEX" >"$E2E_TMP/hack.out" 2>"$E2E_TMP/hack.err" &
HACK=$!
track_pid "$HACK"

# Counts, in a screenshot, the pixels of the saver's ground and of other colours than white
# within a rectangle W H X Y.
count_in() {
  screenshot "$E2E_TMP/shot.png"
  colours "$E2E_TMP/shot.png" "$1x$2+$3+$4" | awk '
    $2 == 128 && $3 == 128 && $4 == 255 { g += $1; next }
    !($2 == 255 && $3 == 255 && $4 == 255) { o += $1 }
    END { print g + 0, o + 0 }'
}

# The host fills with the ground, and a tree grows in it.
tree_in_host() {
  read -r ground other < <(count_in 200 100 20 20)
  [ "$ground" -gt 2000 ] && [ "$other" -gt 500 ] && return 0
  pid_alive "$HACK" || fail "the hack ended: $(cat "$E2E_TMP/hack.err")"
  return 1
}
WAIT_EVERY=0.1 wait_until 10 tree_in_host || fail "no tree drawn in the host ($ground ground pixels, $other others)"
cp "$E2E_TMP/shot.png" "$E2E_TMP/inside.png"
# Nothing is drawn outside the host: the rest of the screen keeps the root's colour.
root_colour=$(pixel "$E2E_TMP/inside.png" 400 300)
for at in "300 50" "10 10" "20 130" "230 60" "600 470"; do
  [ "$(pixel "$E2E_TMP/inside.png" $at)" = "$root_colour" ] || fail "drawn outside the host at $at"
done

# Input goes to the daemon, not to the hack: keys, clicks and many moves change nothing.
xdotool mousemove 100 60
for i in $(seq 1 40); do xdotool mousemove $((60 + i * 3)) $((40 + i)); done
xdotool click 1 key a
stays_for 0.5 pid_alive "$HACK" || fail "the hack ended on input"
[ "$(x11probe cursor-visible)" = "$cursor_before" ] || fail "the hack changed the cursor"

# The host grows to 400 x 300: the new part gets the ground within a moment.
xdotool windowsize "$HOST" 400 300
resize_followed() {
  read -r ground other < <(count_in 150 150 240 140)
  [ "$ground" -gt 15000 ]
}
WAIT_EVERY=0.1 wait_until 5 resize_followed || fail "the drawing did not follow the resize ($ground ground pixels in the new part)"

# No window of its own appeared, and no window with the saver's title exists.
[ "$(x11probe count Talvane_Main)" = 0 ] || fail "a saver window appeared"
exec {WATCH_IN}>&-
wait_pid_end "$WATCH_PID" 5 || true
if grep -q '^mapped' "$E2E_TMP/watch.out"; then fail "windows were mapped: $(grep mapped "$E2E_TMP/watch.out")"; fi

# SIGTERM ends it cleanly and at once; the host window stays.
kill -TERM "$HACK"
wait_pid_end "$HACK" 5 || fail "the hack did not end on SIGTERM"
exit_status "$HACK"
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after SIGTERM: $(cat "$E2E_TMP/hack.err")"
xwininfo -id "$HOST" >/dev/null 2>&1 || fail "the host window was destroyed"

# Under a daemon (XSCREENSAVER_WINDOW set) `/s` is a hack too: it draws into the daemon's window
# instead of covering the screen with a window of its own.
xdotool windowunmap --sync "$HOST"
xdotool windowmap --sync "$HOST"
host_cleared() {
  read -r ground other < <(count_in 300 200 20 20)
  [ "$ground" = 0 ]
}
WAIT_EVERY=0.1 wait_until 5 host_cleared || fail "the host kept the old drawing after it was mapped again"
XSCREENSAVER_WINDOW="$HOST_HEX" "$BRISALO" /s >"$E2E_TMP/env.out" 2>&1 &
ENV_HACK=$!
track_pid "$ENV_HACK"
drawn_under_daemon() {
  read -r ground other < <(count_in 300 200 20 20)
  [ "$ground" -gt 20000 ] && return 0
  pid_alive "$ENV_HACK" || fail "/s under a daemon ended: $(cat "$E2E_TMP/env.out")"
  return 1
}
WAIT_EVERY=0.1 wait_until 10 drawn_under_daemon || fail "/s under a daemon drew nothing into its window ($ground ground pixels)"
[ "$(x11probe count Talvane_Main)" = 0 ] || fail "/s under a daemon made a saver window"
kill -TERM "$ENV_HACK"
wait_pid_end "$ENV_HACK" 5 || fail "/s under a daemon did not end on SIGTERM"

# The preview with a hexadecimal handle embeds itself, as it does with a decimal one (with no
# dialog open: the guard applies to the preview).
kill "$DIALOG"
wait_pid_end "$DIALOG" 5 || fail "the stand-in dialog did not end"
wait_until 5 eval '[ "$(x11probe count Brisalo)" = 0 ]' || true
"$BRISALO" /p "$HOST_HEX" >"$E2E_TMP/preview.out" 2>&1 &
PREVIEW=$!
track_pid "$PREVIEW"
preview_in_host() {
  preview_host children "$HOST" | awk '$6 == 1' | grep -q . && return 0
  pid_alive "$PREVIEW" || fail "/p $HOST_HEX ended: $(cat "$E2E_TMP/preview.out")"
  return 1
}
wait_until 5 preview_in_host || fail "/p $HOST_HEX showed no preview in the host"
echo PASS
