# Shared helpers of the end-to-end tests; source it from a test script:
#   . "$(dirname "$0")/../lib.sh"
# Every helper cleans up after itself through the trap that e2e_init sets.
set -euo pipefail
# The virtual display, screenshots, pid_alive, wait_pid_end and the waits (wait_until, stays_for,
# wait_screen_still, wait_file, no_window).
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/display.sh"
. "$(dirname "${BASH_SOURCE[0]}")/outlivers.sh"

E2E_TMP=""
E2E_PIDS=()
E2E_CLEANUPS=()

fail() { echo "FAIL: $*" >&2; exit 1; }
note() { echo "-- $*" >&2; }

# Sets up a temporary folder ($E2E_TMP) and the cleanup trap.
e2e_init() {
  E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/brisalo-e2e.XXXXXX")
  trap e2e_cleanup EXIT
  trap 'exit 130' INT TERM
}

# Runs a command at cleanup (e.g. to stop a server of the test's own).
on_cleanup() { E2E_CLEANUPS+=("$*"); }

# Remembers a pid to be ended at cleanup.
track_pid() { E2E_PIDS+=("$1"); }

# Ends what the test started, the display server last: nothing that the test's programs started
# may still run before it goes (see outlivers.sh), or the test fails.
e2e_cleanup() {
  local rc=$?
  local pid
  for pid in "${E2E_PIDS[@]}"; do
    [ "$pid" = "${XVFB_PID:-}" ] || kill "$pid" 2>/dev/null || true
  done
  for pid in "${E2E_PIDS[@]}"; do
    [ "$pid" = "${XVFB_PID:-}" ] || wait_pid_end "$pid" 2 || kill -9 "$pid" 2>/dev/null || true
  done
  local c
  for c in "${E2E_CLEANUPS[@]}"; do eval "$c" || true; done
  if [ -n "$E2E_TMP" ] && ! expect_no_outlivers "$E2E_TMP/home" "${XVFB_PID:-}"; then
    if [ "$rc" = 0 ] || [ "$rc" = 77 ]; then rc=1; fi
  fi
  if [ -n "${XVFB_PID:-}" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait_pid_end "$XVFB_PID" 2 || kill -9 "$XVFB_PID" 2>/dev/null || true
  fi
  [ -n "$E2E_TMP" ] && rm -rf "$E2E_TMP"
  exit $rc
}

# Starts a private X server and exports DISPLAY. start_xvfb [SIZE [MORE XVFB ARGUMENTS...]]
start_xvfb() {
  command -v Xvfb >/dev/null || { echo "Xvfb is not installed" >&2; exit 77; }
  local started=0
  XVFB_PID=""
  xvfb_start "$E2E_TMP" "$@" && started=1
  [ -n "$XVFB_PID" ] && track_pid "$XVFB_PID"
  [ "$started" = 1 ] || fail "no virtual display"
  # A developer's Wayland session would otherwise take the program away from this display.
  unset WAYLAND_DISPLAY
  # Keep the program's own caches and settings out of the user's home.
  export HOME="$E2E_TMP/home" XDG_RUNTIME_DIR="$E2E_TMP/run"
  mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
}

# Starts a private Xorg with two monitors (xorg_monitors_start in scripts/lib/display.sh) and
# exports DISPLAY like start_xvfb; skips the test where Xorg's dummy driver is missing.
#   start_xorg_monitors PRIMARY_MODE SECOND_MODE WHERE
start_xorg_monitors() {
  local rc=0
  XVFB_PID=""
  xorg_monitors_start "$E2E_TMP" "$@" || rc=$?
  [ -n "$XVFB_PID" ] && track_pid "$XVFB_PID"
  [ "$rc" = 77 ] && exit 77
  [ "$rc" = 0 ] || fail "no X server with two monitors"
  unset WAYLAND_DISPLAY  # as in start_xvfb
  export HOME="$E2E_TMP/home" XDG_RUNTIME_DIR="$E2E_TMP/run"
  mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
}

# Sets EXIT_STATUS to the exit status of a child that has ended (call after wait_pid_end). Call
# it directly, never inside $(...): a subshell cannot wait for its parent's children.
exit_status() {
  EXIT_STATUS=0
  wait "$1" || EXIT_STATUS=$?
}

# Waits until a window with exactly this title exists; prints its id. False after the timeout.
wait_window() {
  local title=$1 timeout=${2:-5}
  local deadline=$(( $(date +%s%N) + ${timeout%.*} * 1000000000 ))
  local ids
  while :; do
    ids=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null || true)
    if [ -n "$ids" ]; then echo "$ids" | head -n1; return 0; fi
    [ "$(date +%s%N)" -lt "$deadline" ] || return 1
    sleep 0.02
  done
}

# Prints "R G B" of a pixel of a PNG.
pixel() {
  convert "$1" -format '%[fx:int(255*p{'"$2"','"$3"'}.r)] %[fx:int(255*p{'"$2"','"$3"'}.g)] %[fx:int(255*p{'"$2"','"$3"'}.b)]' info:
}

# Prints "COUNT R G B" for every colour of a PNG (or of a crop WxH+X+Y of it), most frequent first.
colours() {
  local png=$1 crop=${2:-}
  if [ -n "$crop" ]; then
    convert "$png" -crop "$crop" +repage -depth 8 -format %c histogram:info:-
  else
    convert "$png" -depth 8 -format %c histogram:info:-
  fi | sed -E 's/^ *([0-9]+): \( *([0-9]+), *([0-9]+), *([0-9]+).*/\1 \2 \3 \4/' | sort -rn
}

# The built test tools. Start a tool in the background through its path ("$X11PROBE" ... &), not
# through the function, so that $! is the tool itself and the cleanup ends it.
E2E_TOOLS="${BRISALO_BUILD:-}/tests/e2e/linux/tools"
X11PROBE="$E2E_TOOLS/x11probe"
x11probe() { "$X11PROBE" "$@"; }
