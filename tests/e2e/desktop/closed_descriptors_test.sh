#!/usr/bin/env bash
# Started as an idle hook starts it (xautolock closes standard output and error) and without
# XDG_RUNTIME_DIR, so that Qt has a warning to print: the saver still shows its window, ends on a
# key, and the warning never reaches the X connection.
here=$(dirname "$0")
. "$here/../lib.sh"
. "$here/../linux/saver_lib.sh"
e2e_init
start_xvfb

for closed in "1 2" "0 1 2"; do
  xdotool mousemove 100 100
  if [ "$closed" = "1 2" ]; then
    env -u XDG_RUNTIME_DIR "$BRISALO" /s >&- 2>&- &
  else
    env -u XDG_RUNTIME_DIR "$BRISALO" /s <&- >&- 2>&- &
  fi
  SAVER_PID=$!
  track_pid "$SAVER_PID"
  wait_window Talvane_Main 10 >/dev/null || fail "descriptors $closed closed: no saver window"
  # The closed ones now name /dev/null, and the X connection sits above them.
  for fd in $closed; do
    [ "$(readlink "/proc/$SAVER_PID/fd/$fd")" = /dev/null ] ||
      fail "descriptors $closed closed: descriptor $fd is $(readlink "/proc/$SAVER_PID/fd/$fd")"
  done
  expect_saver_running "descriptors $closed closed"
  xdotool key a
  wait_pid_end "$SAVER_PID" 5 || fail "descriptors $closed closed: a key did not end the saver (it hangs)"
  exit_status "$SAVER_PID"
  [ "$EXIT_STATUS" = 0 ] || fail "descriptors $closed closed: exit status $EXIT_STATUS"
done
echo PASS
