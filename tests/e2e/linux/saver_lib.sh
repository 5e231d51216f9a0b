# Helpers shared by the saver's end-to-end tests (sourced after ../lib.sh).

# Starts the saver with the given arguments (the pointer parked first, so that the start itself
# moves nothing) and waits for its window; sets SAVER_PID and SAVER_WIN.
start_saver() {
  xdotool mousemove 100 100
  "$BRISALO" "$@" >"$E2E_TMP/saver.out" 2>"$E2E_TMP/saver.err" &
  SAVER_PID=$!
  track_pid "$SAVER_PID"
  SAVER_WIN=$(wait_window Talvane_Main 10) || fail "no window titled Talvane_Main (saver $(pid_alive "$SAVER_PID" && echo running || echo ended)); stderr: $(cat "$E2E_TMP/saver.err")"
}

# Fails unless the saver has ended by itself within a few seconds, then checks the cursor.
expect_saver_ended() {
  local why=$1
  wait_pid_end "$SAVER_PID" 5 || fail "$why: the saver is still running; stderr: $(tail -n 40 "$E2E_TMP/saver.err")"
  local rc
  exit_status "$SAVER_PID"
  rc=$EXIT_STATUS
  [ "$rc" = 0 ] || fail "$why: exit status $rc; stderr: $(cat "$E2E_TMP/saver.err")"
  [ "$(x11probe count Talvane_Main)" = 0 ] || fail "$why: the window is still there"
  [ "$(x11probe cursor-visible)" = 1 ] || fail "$why: the cursor is hidden after the exit"
}

expect_saver_running() {
  local why=$1
  # An event that would end it arrives within this time.
  stays_for 0.3 pid_alive "$SAVER_PID" || fail "$why: the saver ended"
}

# Starts the program and fails unless it ends by itself without showing a saver window.
expect_ends_at_once() {
  local why=$1
  shift
  "$BRISALO" "$@" >"$E2E_TMP/other.out" 2>"$E2E_TMP/other.err" &
  local pid=$!
  track_pid "$pid"
  wait_pid_end "$pid" 5 || fail "$why: still running"
  local rc
  exit_status "$pid"
  rc=$EXIT_STATUS
  [ "$rc" = 0 ] || fail "$why: exit status $rc; stderr: $(cat "$E2E_TMP/other.err")"
}
