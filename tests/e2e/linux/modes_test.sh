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
# Without an X display the saver cannot start: a clear message and a failure status, not a crash.
# A start that ends at once needs no display at all.
rc=0
env -u DISPLAY "$BRISALO" /s 2>"$E2E_TMP/nodisplay.err" || rc=$?
[ "$rc" = 1 ] || fail "without a display: exit status $rc, not 1"
grep -q "cannot open the X display" "$E2E_TMP/nodisplay.err" || fail "without a display: $(cat "$E2E_TMP/nodisplay.err")"
env -u DISPLAY "$BRISALO" /x || fail "/x without a display failed"
echo PASS
