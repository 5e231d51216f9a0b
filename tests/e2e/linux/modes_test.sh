#!/usr/bin/env bash
# The argument text decides: the saver letter starts the saver with the cursor hidden, an empty
# text starts it with the cursor visible, texts without a mode end at once.
here=$(dirname "$0")
. "$here/../lib.sh"
. "$here/saver_lib.sh"
e2e_init
start_xvfb

for args in "/x" "s" "/a 1234" "/q"; do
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
env -u DISPLAY "$BRISALO" /x || fail "/x without a display failed"
echo PASS
