#!/usr/bin/env bash
# While a saver runs, a second start with any argument ends at once and leaves the first one
# alone; while a window titled "Brisalo" exists (plain, inside a window manager's frame, or
# titled only through WM_NAME), every start ends at once.
here=$(dirname "$0")
. "$here/../lib.sh"
. "$here/saver_lib.sh"
e2e_init
start_xvfb

arguments=("/s" "/p 1234" "/p" "/c" "" "/x" "/a 1234")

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

for kind in plain framed wm-name-only; do
  opts=()
  [ "$kind" = plain ] || opts=("$kind")
  "$X11PROBE" make-window Brisalo "${opts[@]}" >"$E2E_TMP/dialog.id" &
  dialog=$!
  track_pid "$dialog"
  wait_window Brisalo 5 >/dev/null || fail "the window titled Brisalo ($kind) did not appear"
  for args in "${arguments[@]}"; do
    # shellcheck disable=SC2086
    expect_ends_at_once "start with '$args' beside a $kind window titled Brisalo" $args
    [ "$(x11probe count Talvane_Main)" = 0 ] || fail "a saver window appeared beside a $kind Brisalo window"
  done
  kill "$dialog"
  wait_pid_end "$dialog" 5 || fail "the Brisalo window did not go"
done

# A title that only starts like one of ours blocks nothing.
"$X11PROBE" make-window "Brisalo 2" >/dev/null &
track_pid $!
wait_window "Brisalo 2" 5 >/dev/null || fail "the window titled 'Brisalo 2' did not appear"
start_saver /s
xdotool click 1
expect_saver_ended "click beside a window titled 'Brisalo 2'"
echo PASS
