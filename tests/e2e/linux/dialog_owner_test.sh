#!/usr/bin/env bash
# The settings dialog's owner on X11: /c:ID and /c ID make the dialog transient for that window
# (WM_TRANSIENT_FOR), plain /c not; a second start while the dialog is open gives the dialog
# the focus and ends at once.
. "$(dirname "$0")/../lib.sh"
e2e_init
[ -x "${BRISALO:-}" ] || { echo "BRISALO is not built" >&2; exit 77; }
command -v xdotool >/dev/null || exit 77
command -v xprop >/dev/null || exit 77
start_xvfb
PROG="$E2E_TMP/prog"
mkdir -p "$PROG"
cp "$BRISALO" "$PROG/brisalo"

"$X11PROBE" make-window "Host" >"$E2E_TMP/host.id" &
track_pid $!
wait_window Host 5 >/dev/null || fail "the host window did not appear"
HOST=$(head -n1 "$E2E_TMP/host.id")

# Starts the dialog, waits until it is shown; WIN is its window, TRANSIENT what it is transient for.
open_dialog() {
  wait_until 5 no_window Brisalo || true
  "$PROG/brisalo" "$@" >"$E2E_TMP/dialog.log" 2>&1 &
  APP=$!
  track_pid "$APP"
  WIN=$(wait_window Brisalo 10) || fail "$*: no window titled Brisalo: $(cat "$E2E_TMP/dialog.log")"
  TRANSIENT=$(xprop -id "$WIN" WM_TRANSIENT_FOR | sed -n 's/.*window id # \(0x[0-9a-f]*\).*/\1/p')
}
close_dialog() {
  kill "$APP"
  wait_pid_end "$APP" 5 || fail "the dialog did not end"
}

for args in "/c:$HOST" "/c $HOST"; do
  # shellcheck disable=SC2086
  open_dialog $args
  [ -n "$TRANSIENT" ] && [ $((TRANSIENT)) = "$HOST" ] ||
    fail "$args: the dialog is transient for '$TRANSIENT', not the host $HOST"
  close_dialog
done
open_dialog /c
# Qt marks a dialog without an owner transient for a hidden window of the program's own.
[ -z "$TRANSIENT" ] || [ $((TRANSIENT)) != "$HOST" ] || fail "/c: the dialog is transient for the host"
echo "/c:ID and /c ID: transient for the host; /c: not"

# A second start gives the open dialog the focus, and ends.
xdotool windowfocus --sync "$HOST"
[ "$(xdotool getwindowfocus)" = "$HOST" ] || fail "the host did not take the focus"
"$PROG/brisalo" "/c:$HOST" >"$E2E_TMP/second.log" 2>&1 &
SECOND=$!
track_pid "$SECOND"
wait_pid_end "$SECOND" 5 || fail "a second /c did not end"
wait_until 2.5 eval '[ "$(xdotool getwindowfocus)" = "$WIN" ]' || true
[ "$(xdotool getwindowfocus)" = "$WIN" ] || fail "the focus is on $(xdotool getwindowfocus), not the dialog $WIN"
pid_alive "$APP" || fail "the first dialog ended"
[ "$(xdotool search --onlyvisible --name '^Brisalo$' | wc -l)" -eq 1 ] || fail "the second start showed a window"
close_dialog
echo "PASS: a second start brings the dialog to the front"
