# The virtual display, screenshots and waiting for a process to end: shared by scripts/run,
# scripts/run-windows and the end-to-end tests (tests/e2e/lib.sh, tests/e2e/windows/wine_lib.sh).
# Source it; it sets no shell options and no traps of its own.

# Starts a private Xvfb and exports DISPLAY; XVFB_PID is the server's pid as soon as it runs, so
# that the caller can end it whatever happens next. Never a fixed display number: other runs may
# share the machine. False, with the reason on stderr, when the server does not come up.
#   xvfb_start DIR [SIZE [MORE XVFB ARGUMENTS...]]   DIR receives the display file and the log
xvfb_start() {
  local dir=$1 size=${2:-1024x768x24}
  shift
  [ $# -gt 0 ] && shift
  local number="$dir/displayfd" i
  : >"$number"
  Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 "$size" "$@" 3>"$number" 2>"$dir/xvfb.log" &
  XVFB_PID=$!
  for i in $(seq 1 100); do
    [ -s "$number" ] && break
    kill -0 "$XVFB_PID" 2>/dev/null || { echo "Xvfb did not start: $(cat "$dir/xvfb.log")" >&2; return 1; }
    sleep 0.05
  done
  [ -s "$number" ] || { echo "Xvfb gave no display number" >&2; return 1; }
  export DISPLAY=":$(head -n1 "$number" | tr -d '[:space:]')"
}

# True when DISPLAY names an X server that answers.
display_answers() { [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; }

# Saves a screenshot of the whole screen as PNG.
screenshot() { import -window root "$1"; }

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
