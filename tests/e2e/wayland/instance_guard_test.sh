# The instance guard on a Wayland compositor, where no program can search another's windows: a
# running saver or dialog ends a new start at once; 20 starts at the same moment leave one; a
# window of another program titled like ours stops nothing.
. "$(dirname "$0")/../lib.sh"
. "$(dirname "$0")/wayland_lib.sh"
. "$(dirname "$0")/../linux/saver_lib.sh"
e2e_init
start_sway 1024x768 1

# A window of another session titled "Brisalo": the dialog of a program whose runtime folder is
# not this user's, so it holds none of this user's locks; only its title is like ours.
OTHER_RUN="$E2E_TMP/other-run"
mkdir -p "$OTHER_RUN"
chmod 700 "$OTHER_RUN"
XDG_RUNTIME_DIR="$OTHER_RUN" "$BRISALO" /c >"$E2E_TMP/foreign.log" 2>&1 &
foreign=$!
track_pid "$foreign"
wait_until 10 eval 'windows_titled Brisalo | grep -q True' || true
windows_titled Brisalo | grep -q True || fail "no foreign window titled Brisalo: $(cat "$E2E_TMP/foreign.log")"

# Beside it the saver starts; beside the saver every start ends at once.
start_wayland_saver /s
for args in /s /c ""; do expect_ends_at_once "beside a running saver, '$args'" $args; done
wtype -s 150 -k space
wait_pid_end "$SAVER_PID" 5 || fail "a key did not end the saver"

# A running dialog of ours ends a new saver or dialog at once.
"$BRISALO" /c >"$E2E_TMP/dialog.log" 2>&1 &
dialog=$!
track_pid "$dialog"
wait_until 10 eval '[ "$(windows_titled Brisalo | grep -c True)" = 2 ]' || true
[ "$(windows_titled Brisalo | grep -c True)" = 2 ] || fail "our dialog did not open beside the foreign one: $(cat "$E2E_TMP/dialog.log")"
for args in /s /c; do expect_ends_at_once "beside a running dialog, '$args'" $args; done
kill "$dialog"
wait_pid_end "$dialog" 5 || fail "the dialog did not end on SIGTERM"

# A saver killed outright blocks nothing.
start_wayland_saver /s
kill -9 "$SAVER_PID"
wait_pid_end "$SAVER_PID" 5 || fail "the saver survived SIGKILL"
start_wayland_saver /s
kill "$SAVER_PID"
wait_pid_end "$SAVER_PID" 5 || fail "the saver did not end on SIGTERM"

# 20 starts at once leave one saver.
pids=()
for i in $(seq 1 20); do
  "$BRISALO" /s >/dev/null 2>&1 &
  pids+=($!)
  track_pid $!
done
wait_covered Talvane_Main 15 || fail "none of 20 starts covers the output"
at_most_one_alive() {
  alive=0
  for p in "${pids[@]}"; do pid_alive "$p" && alive=$((alive + 1)); done
  [ "$alive" -le 1 ]
}
WAIT_EVERY=0.05 wait_until 10 at_most_one_alive || true
[ "$alive" = 1 ] || fail "$alive of 20 simultaneous starts still run"
