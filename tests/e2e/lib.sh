# Shared helpers of the end-to-end tests; source it from a test script:
#   . "$(dirname "$0")/../lib.sh"
# Every helper cleans up after itself through the trap that e2e_init sets.
set -euo pipefail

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

e2e_cleanup() {
  local rc=$?
  local pid
  for pid in "${E2E_PIDS[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${E2E_PIDS[@]}"; do
    wait_pid_end "$pid" 2 || kill -9 "$pid" 2>/dev/null || true
  done
  local c
  for c in "${E2E_CLEANUPS[@]}"; do eval "$c" || true; done
  [ -n "$E2E_TMP" ] && rm -rf "$E2E_TMP"
  exit $rc
}

# Starts a private X server and exports DISPLAY. Never a fixed display number: other runs may
# share the machine. start_xvfb [SIZE [MORE XVFB ARGUMENTS...]]
start_xvfb() {
  local size=${1:-1024x768x24}
  [ $# -gt 0 ] && shift
  command -v Xvfb >/dev/null || { echo "Xvfb is not installed" >&2; exit 77; }
  local fifo="$E2E_TMP/displayfd"
  : >"$fifo"
  Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 "$size" "$@" 3>"$fifo" 2>"$E2E_TMP/xvfb.log" &
  XVFB_PID=$!
  track_pid "$XVFB_PID"
  local i
  for i in $(seq 1 100); do
    if [ -s "$fifo" ]; then break; fi
    kill -0 "$XVFB_PID" 2>/dev/null || fail "Xvfb did not start: $(cat "$E2E_TMP/xvfb.log")"
    sleep 0.05
  done
  [ -s "$fifo" ] || fail "Xvfb gave no display number"
  export DISPLAY=":$(head -n1 "$fifo" | tr -d '[:space:]')"
  # Keep the program's own caches and settings out of the user's home.
  export HOME="$E2E_TMP/home" XDG_RUNTIME_DIR="$E2E_TMP/run"
  mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
}

# Starts a private Xorg with the dummy video driver and two monitors (RandR outputs DUMMY0, the
# primary, and DUMMY1), the one X server here that can place monitors side by side; exports
# DISPLAY like start_xvfb. Skips the test (77) where Xorg or its dummy driver is missing.
#   start_xorg_monitors PRIMARY_MODE SECOND_MODE WHERE
# WHERE places the second monitor against the primary: right-of, left-of, above or below. The
# modes known are 1024x768, 1280x1024 and 800x600.
start_xorg_monitors() {
  local primary=$1 second=$2 where=$3
  command -v Xorg >/dev/null && command -v xrandr >/dev/null || { echo "Xorg or xrandr is not installed" >&2; exit 77; }
  [ -e /usr/lib/xorg/modules/drivers/dummy_drv.so ] || { echo "the Xorg dummy driver is not installed" >&2; exit 77; }
  local conf="$E2E_TMP/xorg.conf" fifo="$E2E_TMP/displayfd"
  mkdir -p "$E2E_TMP/xorg.d"
  # Virtual is the largest desktop the monitors may span: two of the largest mode in a row either
  # way. The modelines are the standard VESA timings.
  cat >"$conf" <<'CONF'
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 256000
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0 - 1000.0
  VertRefresh 5.0 - 200.0
  Modeline "800x600" 40.00 800 840 968 1056 600 601 605 628 +hsync +vsync
  Modeline "1024x768" 65.00 1024 1048 1184 1344 768 771 777 806 -hsync -vsync
  Modeline "1280x1024" 108.00 1280 1328 1440 1688 1024 1025 1028 1066 +hsync +vsync
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 2560 2048
  EndSubSection
EndSection
CONF
  : >"$fifo"
  Xorg -displayfd 3 -noreset -nolisten tcp -config "$conf" -configdir "$E2E_TMP/xorg.d" \
    -logfile "$E2E_TMP/xorg.log" 3>"$fifo" >"$E2E_TMP/xorg.out" 2>&1 &
  XVFB_PID=$!
  track_pid "$XVFB_PID"
  local i
  for i in $(seq 1 200); do
    if [ -s "$fifo" ]; then break; fi
    kill -0 "$XVFB_PID" 2>/dev/null || fail "Xorg did not start: $(tail -n 20 "$E2E_TMP/xorg.out")"
    sleep 0.05
  done
  [ -s "$fifo" ] || fail "Xorg gave no display number"
  export DISPLAY=":$(head -n1 "$fifo" | tr -d '[:space:]')"
  export HOME="$E2E_TMP/home" XDG_RUNTIME_DIR="$E2E_TMP/run"
  mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  local mode
  for mode in 800x600 1024x768 1280x1024; do xrandr --addmode DUMMY1 "$mode" 2>/dev/null || true; done
  xrandr --output DUMMY0 --mode "$primary" --primary --pos 0x0 --output DUMMY1 --mode "$second" "--$where" DUMMY0 ||
    fail "xrandr could not set up the monitors"
  [ "$(monitor_count)" = 2 ] || fail "not two monitors: $(xrandr --listmonitors)"
}

# The monitors as "WIDTHxHEIGHT+X+Y", the primary first, one a line.
monitors() {
  xrandr --listmonitors | awk 'NR > 1 { split($3, g, /[\/x+]/); p = ($2 ~ /\*/); line = g[1] "x" g[3] "+" g[5] "+" g[6];
    if (p) first = line; else rest = rest line "\n" } END { printf "%s\n%s", first, rest }' | sed '/^$/d'
}
monitor_count() { xrandr --listmonitors | awk 'NR == 1 { print $2 }'; }

# True while the process lives (and is not a zombie).
pid_alive() {
  local state
  state=$(ps -o stat= -p "$1" 2>/dev/null) || return 1
  [ -n "$state" ] && [ "${state:0:1}" != Z ]
}

# Waits until the process has ended; false after the timeout (seconds).
wait_pid_end() {
  local pid=$1 timeout=${2:-5}
  local deadline=$(( $(date +%s%N) + ${timeout%.*} * 1000000000 ))
  while pid_alive "$pid"; do
    [ "$(date +%s%N)" -lt "$deadline" ] || return 1
    sleep 0.02
  done
  return 0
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

# Saves a screenshot of the whole screen as PNG.
screenshot() { import -window root "$1"; }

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
