#!/usr/bin/env bash
# Only the program's own windows stop a start. While a saver runs, a second start with any
# argument ends at once and leaves the first one alone; so it does while a settings dialog is
# open. Windows of another program titled "Brisalo" or "Talvane_Main" (plain, inside a window
# manager's frame, or titled only through WM_NAME) stop nothing: /s, /c and /p run as usual.
# Twenty starts at the same instant leave one; a saver or dialog killed with SIGKILL does not
# stop the next start.
here=$(dirname "$0")
. "$here/../lib.sh"
. "$here/saver_lib.sh"
e2e_init
start_xvfb

# A host window of a settings program's own for the preview; sets HOST_ID and HOST_PID.
mkfifo "$E2E_TMP/host.in"
start_host() {
  : >"$E2E_TMP/host.out"
  "$E2E_TOOLS/preview_host" window 152 112 100 100 <"$E2E_TMP/host.in" >"$E2E_TMP/host.out" 2>/dev/null &
  HOST_PID=$!
  track_pid "$HOST_PID"
  exec {host_in}>"$E2E_TMP/host.in"
  wait_file "$E2E_TMP/host.out" || true
  HOST_ID=$(head -n1 "$E2E_TMP/host.out")
  [ -n "$HOST_ID" ] || fail "the preview host did not appear"
}
stop_host() {
  exec {host_in}>&-
  wait_pid_end "$HOST_PID" 5 || fail "the preview host did not end"
}
start_host
# A preview into a real host runs beside anything else; beside a saver or dialog it must not.
arguments=("/s" "/p $HOST_ID" "/p 1234" "/p" "/c" "" "s" "/a 1234")

# The program's own shown window with exactly this title (another program's may have it too);
# prints its id. False after the timeout.
wait_own_window() {
  local pid=$1 title=$2 timeout=${3:-10} ids=""
  own_window_or_end() {
    ids=$(xdotool search --all --onlyvisible --pid "$pid" --name "^${title}\$" 2>/dev/null || true)
    [ -n "$ids" ] || ! pid_alive "$pid"
  }
  WAIT_EVERY=0.05 wait_until "$timeout" own_window_or_end || return 1
  [ -n "$ids" ] || return 1
  echo "$ids" | head -n1
}

# Starts the program in the background; APP is its pid.
start_app() {
  "$BRISALO" "$@" >>"$E2E_TMP/app.out" 2>>"$E2E_TMP/app.err" &
  APP=$!
  track_pid "$APP"
}

# Ends the program and waits for it.
end_app() {
  kill "$1" 2>/dev/null || true
  wait_pid_end "$1" 5 || fail "the program $1 did not end"
}

# A second start beside a running saver or dialog: every argument ends at once, the first stays.
start_saver /s
for args in "${arguments[@]}"; do
  # shellcheck disable=SC2086
  expect_ends_at_once "second start with '$args' beside a saver" $args
  pid_alive "$SAVER_PID" || fail "the running saver ended after a start with '$args'"
  [ "$(x11probe count Talvane_Main)" = 1 ] || fail "a second saver window after a start with '$args'"
done
# The empty argument text as one (empty) argument, too.
expect_ends_at_once "second start with an empty argument beside a saver" ""
xdotool key a
expect_saver_ended "key"

start_app /c
dialog=$APP
wait_own_window "$dialog" Brisalo >/dev/null || fail "no settings dialog; stderr: $(cat "$E2E_TMP/app.err")"
for args in "${arguments[@]}"; do
  # shellcheck disable=SC2086
  expect_ends_at_once "start with '$args' beside the dialog" $args
  pid_alive "$dialog" || fail "the dialog ended after a start with '$args'"
  [ "$(x11probe count Talvane_Main)" = 0 ] || fail "a saver window beside the dialog after '$args'"
  [ "$(x11probe count Brisalo)" = 1 ] || fail "a second dialog after a start with '$args'"
done
end_app "$dialog"

# Without a runtime folder the guard lives in a folder of the user's own in /tmp, and holds as well.
runtime=$XDG_RUNTIME_DIR
unset XDG_RUNTIME_DIR
start_saver /s
for args in /s "/p $HOST_ID" /c; do
  # shellcheck disable=SC2086
  expect_ends_at_once "start with '$args' beside a saver, without XDG_RUNTIME_DIR" $args
done
[ "$(stat -c '%u %a' "/tmp/brisalo-$(id -u)")" = "$(id -u) 700" ] || fail "/tmp/brisalo-$(id -u) is not the user's own"
xdotool key a
expect_saver_ended "key, without XDG_RUNTIME_DIR"
export XDG_RUNTIME_DIR=$runtime
echo "-- without XDG_RUNTIME_DIR, a saver still stops a second start"

# Killed, however it ends, a saver or a dialog leaves nothing that stops the next start.
for args in /s /c; do
  start_app "$args"
  title=$([ "$args" = /s ] && echo Talvane_Main || echo Brisalo)
  wait_own_window "$APP" "$title" >/dev/null || fail "$args shows no window"
  kill -9 "$APP"
  wait_pid_end "$APP" 5 || fail "$args did not end on SIGKILL"
  wait "$APP" 2>/dev/null || true  # no word of the shell about the kill
  for next in /s /c; do
    start_app "$next"
    next_title=$([ "$next" = /s ] && echo Talvane_Main || echo Brisalo)
    wait_own_window "$APP" "$next_title" >/dev/null ||
      fail "after '$args' was killed, '$next' showed no window ($(pid_alive "$APP" && echo running || echo ended))"
    end_app "$APP"
  done
done
echo "-- a killed saver or dialog stops no later start"

# Windows of another program with the program's titles; those of the last kind stay open for
# the rest of the test.
for kind in plain framed wm-name-only; do
  opts=()
  [ "$kind" = plain ] || opts=("$kind")
  others=()
  for title in Brisalo Talvane_Main; do
    "$X11PROBE" make-window "$title" "${opts[@]}" >/dev/null &
    others+=("$!")
    track_pid "$!"
    wait_window "$title" 5 >/dev/null || fail "the window titled $title ($kind) did not appear"
  done

  start_app /s
  wait_own_window "$APP" Talvane_Main >/dev/null || fail "/s beside $kind windows of another program: no saver"
  end_app "$APP"
  start_app /c
  wait_own_window "$APP" Brisalo >/dev/null || fail "/c beside $kind windows of another program: no dialog"
  end_app "$APP"

  # The preview, in the host window (the last one's gone from it first).
  wait_until 5 eval '[ -z "$("$E2E_TOOLS/preview_host" children "$HOST_ID" 2>/dev/null)" ]' || true
  start_app /p "$HOST_ID"
  shown=no
  preview_in_host() { "$E2E_TOOLS/preview_host" children "$HOST_ID" 2>/dev/null | awk '$6 == 1 { f = 1 } END { exit !f }'; }
  wait_until 10 eval 'preview_in_host || ! pid_alive "$APP"' || true
  preview_in_host && shown=yes
  [ "$shown" = yes ] ||
    fail "/p beside $kind windows of another program: no preview in the host ($(pid_alive "$APP" && echo running || echo ended))"
  end_app "$APP"
  echo "-- /s, /c and /p run beside $kind windows of another program titled Brisalo and Talvane_Main"

  [ "$kind" = wm-name-only ] && break
  for pid in "${others[@]}"; do
    kill "$pid"
    wait_pid_end "$pid" 5 || fail "a window of another program did not go"
  done
done

# Twenty starts at the same instant, savers and dialogs, beside those windows: one stays.
for trial in 1 2 3; do
  pids=()
  for i in $(seq 20); do
    args=$([ $((i % 2)) = 0 ] && echo /s || echo /c)
    "$BRISALO" "$args" >>"$E2E_TMP/race.out" 2>>"$E2E_TMP/race.err" &
    pids+=("$!")
    track_pid "$!"
  done
  # The losers end at once; the winner shows its window (slowly, on a loaded machine).
  one_shown() {
    alive=()
    for pid in "${pids[@]}"; do pid_alive "$pid" && alive+=("$pid"); done
    [ "${#alive[@]}" = 1 ] && { wait_own_window "${alive[0]}" Talvane_Main 1 >/dev/null ||
      wait_own_window "${alive[0]}" Brisalo 1 >/dev/null; }
  }
  WAIT_EVERY=0.1 wait_until 20 one_shown || true
  # A late second window shows within this time.
  WAIT_EVERY=0.1 stays_for 0.5 one_shown || true
  alive=()
  for pid in "${pids[@]}"; do pid_alive "$pid" && alive+=("$pid"); done
  seen="saver windows $(x11probe count Talvane_Main), dialogs $(x11probe count Brisalo), another program's included"
  [ "${#alive[@]}" = 1 ] || fail "trial $trial: ${#alive[@]} of 20 starts still run ($seen)"
  case "$seen" in
    "saver windows 2, dialogs 1"* | "saver windows 1, dialogs 2"*) ;;
    *) fail "trial $trial: $seen" ;;
  esac
  kill "${alive[0]}"
  for pid in "${pids[@]}"; do wait_pid_end "$pid" 5 || fail "trial $trial: a start did not end"; done
done
echo "-- twenty starts at the same instant leave one"

for pid in "${others[@]}"; do
  kill "$pid"
  wait_pid_end "$pid" 5 || fail "a window of another program did not go"
done
stop_host

# A title that only starts like one of ours blocks nothing either.
"$X11PROBE" make-window "Brisalo 2" >/dev/null &
track_pid $!
wait_window "Brisalo 2" 5 >/dev/null || fail "the window titled 'Brisalo 2' did not appear"
start_saver /s
xdotool click 1
expect_saver_ended "click beside a window titled 'Brisalo 2'"
echo PASS
