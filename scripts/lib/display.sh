# The virtual display, screenshots, waiting for a process to end and the bounded waits: shared by scripts/run,
# scripts/run-windows and the end-to-end tests (tests/e2e/lib.sh, tests/e2e/windows/wine_lib.sh).
# Source it; it sets no shell options and no traps of its own.

# Waits up to 20 s for an X server started with -displayfd to write its display number into
# FILE; false when it gives none, or ends first.
#   display_number_written FILE SERVER_PID
display_number_written() {
  local i
  for i in $(seq 1 400); do
    [ -s "$1" ] && return 0
    kill -0 "$2" 2>/dev/null || break
    sleep 0.05
  done
  [ -s "$1" ]
}

# Starts a private Xvfb and exports DISPLAY; XVFB_PID is the server's pid as soon as it runs, so
# that the caller can end it whatever happens next. Never a fixed display number: other runs may
# share the machine. False, with the reason on stderr, when the server does not come up.
#   xvfb_start DIR [SIZE [MORE XVFB ARGUMENTS...]]   DIR receives the display file and the log
xvfb_start() {
  local dir=$1 size=${2:-1024x768x24}
  shift
  [ $# -gt 0 ] && shift
  local number="$dir/displayfd" attempt
  # On a shared machine a server now and then gives no number at all (seen in full runs beside
  # other work): such a one is ended and another started, three times at most.
  for attempt in 1 2 3; do
    : >"$number"
    Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 "$size" "$@" 3>"$number" 2>"$dir/xvfb.log" &
    XVFB_PID=$!
    # Usually well under a second; a loaded machine may take several.
    if display_number_written "$number" "$XVFB_PID"; then
      export DISPLAY=":$(head -n1 "$number" | tr -d '[:space:]')"
      return 0
    fi
    echo "Xvfb gave no display number (attempt $attempt, $(kill -0 "$XVFB_PID" 2>/dev/null && echo still running ||
      echo ended)): $(tail -c 600 "$dir/xvfb.log" | tr '\n' ' ')" >&2
    kill "$XVFB_PID" 2>/dev/null
    wait "$XVFB_PID" 2>/dev/null
  done
  return 1
}

# Starts a private Xorg with the dummy video driver and two monitors, the one X server here that
# can place monitors side by side (Xvfb puts every head at 0,0): RandR outputs DUMMY0, the
# primary, and DUMMY1. Exports DISPLAY; XVFB_PID is the server's pid. Returns 77 where Xorg or
# its dummy driver is missing, 1 with the reason on stderr when the server or the layout fails.
#   xorg_monitors_start DIR PRIMARY_MODE SECOND_MODE WHERE
# WHERE places the second monitor against the primary: right-of, left-of, above or below. The
# modes known are 800x600, 1024x768 and 1280x1024.
xorg_monitors_start() {
  local dir=$1 primary=$2 second=$3 where=$4
  command -v Xorg >/dev/null && command -v xrandr >/dev/null || { echo "Xorg or xrandr is not installed" >&2; return 77; }
  [ -e /usr/lib/xorg/modules/drivers/dummy_drv.so ] || { echo "the Xorg dummy driver is not installed" >&2; return 77; }
  local conf="$dir/xorg.conf" number="$dir/displayfd"
  mkdir -p "$dir/xorg.d"
  # Virtual bounds the desktop the monitors may span: two of the largest mode in a row either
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
  # Servers that start together may reach for the same display number; the loser ends, and a
  # second try takes the next free one.
  local try
  for try in 1 2 3; do
    : >"$number"
    Xorg -displayfd 3 -noreset -nolisten tcp -config "$conf" -configdir "$dir/xorg.d" -logfile "$dir/xorg.log" \
      3>"$number" >"$dir/xorg.out" 2>&1 &
    XVFB_PID=$!
    display_number_written "$number" "$XVFB_PID" && break
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
  done
  [ -s "$number" ] || { echo "Xorg did not start: $(tail -n 20 "$dir/xorg.out")" >&2; return 1; }
  export DISPLAY=":$(head -n1 "$number" | tr -d '[:space:]')"
  local mode
  for mode in 800x600 1024x768 1280x1024; do xrandr --addmode DUMMY1 "$mode" 2>/dev/null || true; done
  xrandr --output DUMMY0 --mode "$primary" --primary --pos 0x0 --output DUMMY1 --mode "$second" "--$where" DUMMY0 ||
    { echo "xrandr could not set up the monitors" >&2; return 1; }
  [ "$(monitor_count)" = 2 ] || { echo "not two monitors: $(xrandr --listmonitors)" >&2; return 1; }
}

# The monitors as "WIDTHxHEIGHT+X+Y", the primary first, one a line.
monitors() {
  xrandr --listmonitors | awk 'NR > 1 { split($3, g, /[\/x+]/); line = g[1] "x" g[3] "+" g[5] "+" g[6];
    if ($2 ~ /\*/) first = line; else rest = rest line "\n" } END { printf "%s\n%s", first, rest }' | sed '/^$/d'
}
monitor_count() { xrandr --listmonitors | awk 'NR == 1 { print $2 }'; }

# True when DISPLAY names an X server that answers.
display_answers() { [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; }

# Saves a screenshot of the whole screen as PNG.
screenshot() { import -window root "$1"; }

# True while the process lives (and is not a zombie).
pid_alive() {
  local state
  state=$(ps -o stat= -p "$1" 2>/dev/null) || return 1
  [ -n "$state" ] || return 1
  [ "${state:0:1}" != Z ] && return 0
  # A leader that has ended shows Z while its other threads are still ending, and the process's
  # descriptors (its locks among them) go only with the last of them.
  [ "$(ls /proc/"$1"/task 2>/dev/null | wc -l)" -gt 1 ]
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

# The waits. Each polls what it waits for, often, up to a bound given in seconds (decimals
# allowed): a loaded machine takes longer, a quick one goes on at once.
#
# Runs the command until it succeeds; false once the time is up. A condition with a command
# substitution in it goes through eval, so that it is evaluated again at each poll:
#   wait_until 5 test -s "$file"
#   wait_until 5 eval '[ "$(x11probe count Brisalo)" = 0 ]'
# WAIT_EVERY=SECONDS before it (or stays_for) polls less often, for a condition that is costly
# to evaluate.
# The bound is both a time and a count of polls (the time over the pause), and it is over only
# when both are: on a loaded machine a costly poll (a Wine tool, a screenshot) takes longer than
# its pause, and the wait then stretches with the machine instead of giving up after few looks.
# Milliseconds on the clock, for the e2e tests' measured delays.
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

wait_until() {
  # Names of its own: the condition runs in this function's scope and may set the caller's.
  local _wu_timeout=$1
  shift
  local _wu_every=${WAIT_EVERY:-0.02}
  local _wu_deadline=$(( $(date +%s%N) + $(awk -v t="$_wu_timeout" 'BEGIN { printf "%.0f", t * 1e9 }') ))
  local _wu_polls _wu_n=0
  _wu_polls=$(awk -v t="$_wu_timeout" -v e="$_wu_every" 'BEGIN { printf "%d", t / e }')
  until "$@"; do
    _wu_n=$((_wu_n + 1))
    [ "$(date +%s%N)" -lt "$_wu_deadline" ] || [ "$_wu_n" -lt "$_wu_polls" ] || return 1
    sleep "$_wu_every"
  done
}

# Checks that the command keeps succeeding for the whole time: false at its first failure. For a
# thing that must not happen (the program ending, a window going), which only a span of time
# can show.
#   stays_for 0.3 pid_alive "$pid"
stays_for() {
  local seconds=$1
  shift
  local deadline=$(( $(date +%s%N) + $(awk -v t="$seconds" 'BEGIN { printf "%.0f", t * 1e9 }') ))
  while [ "$(date +%s%N)" -lt "$deadline" ]; do
    "$@" || return 1
    sleep "${WAIT_EVERY:-0.02}"
  done
  "$@"
}

# Waits until the screen has stopped changing: alike over a third of a second (an animation over,
# a window painted, a click's picture shown). For a screen where nothing else moves.
#   wait_screen_still [TIMEOUT]
wait_screen_still() {
  local last="" now alike=0
  local deadline=$(( $(date +%s%N) + $(awk -v t="${1:-5}" 'BEGIN { printf "%.0f", t * 1e9 }') ))
  while :; do
    now=$(import -window root rgb:- 2>/dev/null | md5sum)
    if [ "$now" = "$last" ]; then alike=$((alike + 1)); else alike=0; fi
    [ "$alike" -ge 3 ] && return 0
    last=$now
    [ "$(date +%s%N)" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# True when no window has exactly this title (no_window), or none such is shown (no_shown_window).
# The X server takes the windows of an ended program away a moment after it ends: a start before
# that would meet them.
no_window() { ! xdotool search --name "^$1\$" >/dev/null 2>&1; }
no_shown_window() { ! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }

# Waits until the file exists and is not empty.
wait_file() { wait_until "${2:-5}" test -s "$1"; }

# How scripts/run and scripts/run-windows end a program they started on a virtual display: after
# SECONDS a screenshot into build/screenshots (its path printed), then a key press for the saver
# (no argument, or the letter S) and a wait for its end, or STOP... for any other mode. Returns 1
# when the saver did not end on the key.
#   show_and_end NAME ROOT PID SECONDS FIRST_ARGUMENT STOP...
show_and_end() {
  local name=$1 root=$2 pid=$3 seconds=$4 first=$5
  shift 5
  sleep "$seconds"
  local shots="$root/build/screenshots"
  mkdir -p "$shots"
  local shot="$shots/$name-$(date +%Y%m%d-%H%M%S).png"
  screenshot "$shot"
  echo "$shot"
  local letter
  letter=$(printf '%s' "$first" | cut -c2 | tr '[:lower:]' '[:upper:]')
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "$name: the program ended by itself" >&2
  elif [ -z "$first" ] || [ "$letter" = S ]; then
    xdotool key space
    if ! wait_pid_end "$pid" 5; then
      echo "$name: the program did not end on a key press" >&2
      return 1
    fi
  else
    echo "$name: closing the program without saving anything" >&2
    "$@" || true
  fi
  wait "$pid" 2>/dev/null || true
}
