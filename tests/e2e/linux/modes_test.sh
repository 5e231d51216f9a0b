#!/usr/bin/env bash
# The argument text decides: the saver letter starts the saver with the cursor hidden, an empty
# text starts it with the cursor visible, texts without a mode end at once; an unknown option
# (a dash form, or a slash form whose letter is no mode) gives the usage on standard error and
# status 2, with or without a display; -root and --root both run the hack.
here=$(dirname "$0")
. "$here/../lib.sh"
. "$here/saver_lib.sh"
e2e_init
start_xvfb

for args in "s" "/a 1234" "-a:5" "xx"; do
  # shellcheck disable=SC2086
  expect_ends_at_once "start with '$args'" $args
  [ "$(x11probe count Talvane_Main)" = 0 ] || fail "a saver window after '$args'"
done

# cursor: hidden or visible over the running saver; args: the command line (NONE: no argument).
while read -r cursor args; do
  if [ "$args" = NONE ]; then start_saver; elif [ "$args" = EMPTY ]; then start_saver ""; else start_saver $args; fi
  expect_saver_running "started with '$args'"
  want=$([ "$cursor" = visible ] && echo 1 || echo 0)
  [ "$(x11probe cursor-visible)" = "$want" ] || fail "started with '$args': the cursor is not $cursor"
  xdotool key Return
  expect_saver_ended "started with '$args', then a key"
done <<'CASES'
hidden /s
hidden /S
hidden -s
hidden xs
hidden /s 5678
visible EMPTY
visible NONE
CASES
# Without a display nothing that shows a window can start: a message that says what is needed and
# a failure status, not a crash. A Wayland session's compositor that is not there is named as
# such for the saver and the dialog; the hack always needs X11. A start that ends at once needs
# no display at all.
for how in "no display" "a display that is not there" "a compositor that is not there"; do
  for args in /s /c --root; do
    rc=0
    want="needs an X11 display (XWayland on a Wayland desktop)"
    case $how in
      "no display") env -u DISPLAY -u WAYLAND_DISPLAY "$BRISALO" $args 2>"$E2E_TMP/nodisplay.err" || rc=$? ;;
      "a display that is not there") env -u WAYLAND_DISPLAY DISPLAY=:9999 "$BRISALO" $args 2>"$E2E_TMP/nodisplay.err" || rc=$? ;;
      *)
        [ "$args" = --root ] || want='needs a Wayland display; cannot open "wayland-9"'
        env -u DISPLAY WAYLAND_DISPLAY=wayland-9 "$BRISALO" $args 2>"$E2E_TMP/nodisplay.err" || rc=$?
        ;;
    esac
    [ "$rc" = 1 ] || fail "$args with $how: exit status $rc, not 1"
    grep -qF "$want" "$E2E_TMP/nodisplay.err" || fail "$args with $how: $(cat "$E2E_TMP/nodisplay.err")"
  done
done
env -u DISPLAY "$BRISALO" s || fail "s without a display failed"

unknown_option() {  # HOW ARGS...: usage on standard error, nothing on standard output, status 2
  local how=$1 rc=0
  shift
  if [ "$how" = display ]; then
    timeout 10 "$BRISALO" "$@" >"$E2E_TMP/unknown.out" 2>"$E2E_TMP/unknown.err" || rc=$?
  else
    timeout 10 env -u DISPLAY "$BRISALO" "$@" >"$E2E_TMP/unknown.out" 2>"$E2E_TMP/unknown.err" || rc=$?
  fi
  [ "$rc" = 2 ] || fail "'$*' ($how): exit status $rc, not 2"
  [ ! -s "$E2E_TMP/unknown.out" ] || fail "'$*' ($how): wrote to standard output: $(cat "$E2E_TMP/unknown.out")"
  grep -qF "unknown option \"${*: -1}\"" "$E2E_TMP/unknown.err" || fail "'$*' ($how): no word of the option: $(cat "$E2E_TMP/unknown.err")"
  grep -q '^Usage: brisalo' "$E2E_TMP/unknown.err" || fail "'$*' ($how): no usage on standard error"
  [ "$(x11probe count Talvane_Main)" = 0 ] && [ "$(x11probe count Brisalo)" = 0 ] || fail "'$*' ($how): a window"
}
for how in display "no display"; do
  for args in --bogus --window -fps /x /q -sync "--root --fps"; do
    # shellcheck disable=SC2086
    unknown_option "$how" $args
  done
done
note "unknown options: usage and status 2"

# Both spellings of the hack's option draw into the root window (no daemon window given): its
# ground colour covers most of the screen.
for spelling in -root --root; do
  xsetroot -solid black
  env -u XSCREENSAVER_WINDOW "$BRISALO" "$spelling" >"$E2E_TMP/hack.out" 2>"$E2E_TMP/hack.err" &
  hack=$!
  track_pid "$hack"
  drawn=0
  for _ in $(seq 100); do
    screenshot "$E2E_TMP/root.png"
    ground=$(colours "$E2E_TMP/root.png" | awk '$2 == 128 && $3 == 128 && $4 == 255 { print $1 }')
    [ "${ground:-0}" -gt 100000 ] && { drawn=1; break; }
    pid_alive "$hack" || break
    sleep 0.1
  done
  [ "$drawn" = 1 ] || fail "$spelling: the root window was not drawn; stderr: $(cat "$E2E_TMP/hack.err")"
  kill "$hack"
  wait_pid_end "$hack" 5 || fail "$spelling: the hack does not end on SIGTERM"
  note "$spelling: the hack drew in the root window"
done
echo PASS
