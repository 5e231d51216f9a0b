# The saver started by the compositor's idle daemon, as the README tells a sway user to: after 2 s
# without input it covers the output, and a key ends it.
. "$(dirname "$0")/../lib.sh"
. "$(dirname "$0")/wayland_lib.sh"
e2e_init
start_sway 1024x768 1
command -v swayidle >/dev/null || { echo "swayidle is not installed" >&2; exit 77; }
# The same line as in the README, with the program under test for "brisalo".
t0=$(now_ms)
swayidle -w timeout 2 "exec '$BRISALO' /s" >"$E2E_TMP/swayidle.log" 2>&1 &
idle=$!
track_pid "$idle"
wait_covered Talvane_Main 15 || fail "the idle daemon did not start the saver: $(cat "$E2E_TMP/swayidle.log")"
started=$(( $(now_ms) - t0 ))
note "the saver covered the output $started ms after the idle daemon started"
[ "$started" -ge 2000 ] || fail "the saver started after $started ms, before 2 s of idle"
pid=$(pgrep -P "$idle" -f "^$BRISALO /s") || fail "no saver process started by the idle daemon"
wtype -s 150 -k Escape
wait_pid_end "$pid" 5 || fail "a key did not end the saver started by the idle daemon"
wait_until 2 eval '[ -z "$(windows_titled Talvane_Main)" ]' || true
[ -z "$(windows_titled Talvane_Main)" ] || fail "the saver's windows stay after the key"
