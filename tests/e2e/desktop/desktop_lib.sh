# Helpers of the desktop tests (sourced after ../lib.sh): an ordinary user for what must not run
# as root, and the real XScreenSaver daemon.

# The daemon starts no hack for root, and an installed program is run by ordinary users. Tests run
# as root (as they do here) run those parts as "nobody"; run as anyone else, they run directly.
# user_setup prepares that user's home ($USER_HOME) and runtime folder ($USER_RUN) under $E2E_TMP.
user_setup() {
  USER_HOME="$E2E_TMP/user-home"
  USER_RUN="$E2E_TMP/user-run"
  mkdir -p "$USER_HOME" "$USER_RUN"
  chmod 700 "$USER_RUN"
  AS_USER=()
  if [ "$(id -u)" = 0 ]; then
    command -v setpriv >/dev/null && getent passwd nobody >/dev/null || { echo "no ordinary user to run as" >&2; exit 77; }
    AS_USER=(setpriv --reuid=nobody --regid="$(id -gn nobody)" --clear-groups)
    chown -R nobody: "$USER_HOME" "$USER_RUN"
    # The user passes through the test's folder to its own, and reaches the private sound server.
    chmod 711 "$E2E_TMP"
    [ -z "${XDG_RUNTIME_DIR:-}" ] || chmod 711 "$XDG_RUNTIME_DIR"
    if [ -d "${XDG_RUNTIME_DIR:-}/pulse" ]; then chmod 711 "$XDG_RUNTIME_DIR/pulse"; fi
  fi
}

# as_user COMMAND...: the command as the ordinary user, with its own home and runtime folder,
# the test's display and sound server, and its own GStreamer registry.
as_user() {
  "${AS_USER[@]}" env HOME="$USER_HOME" XDG_RUNTIME_DIR="$USER_RUN" DISPLAY="$DISPLAY" \
    PULSE_SERVER="${PULSE_SERVER:-}" GST_REGISTRY="$USER_HOME/gst-registry.bin" \
    GST_DEBUG="${GST_DEBUG:-}" GST_DEBUG_FILE="${GST_DEBUG_FILE:-}" GST_DEBUG_NO_COLOR=1 \
    PATH="${USER_PATH:-$PATH}" "$@"
}

# The pids of the programs named brisalo that run on this test's display (the daemon names the
# screen too: ":4.0").
hack_pids() {
  local p
  for p in $(ps -eo pid=,comm= | awk '$2 == "brisalo" { print $1 }'); do
    { tr '\0' '\n' <"/proc/$p/environ"; } 2>/dev/null | grep -qE "^DISPLAY=${DISPLAY//./\\.}(\\.[0-9]+)?\$" && echo "$p"
  done
  return 0
}

# Waits until N hacks run on the display; prints their pids. False after the timeout.
wait_hacks() {
  local n=$1 timeout=${2:-10} pids=""
  hacks_run() { pids=$(hack_pids); [ -n "$pids" ] && [ "$(echo "$pids" | wc -l)" -ge "$n" ]; }
  WAIT_EVERY=0.1 wait_until "$timeout" hacks_run || return 1
  echo "$pids"
}

# Starts the daemon as the user with a ~/.xscreensaver that names only this programs line, and
# waits until it answers. Sets DAEMON_PID.
start_daemon() {
  command -v xscreensaver >/dev/null && command -v xscreensaver-command >/dev/null ||
    { echo "xscreensaver is not installed" >&2; exit 77; }
  cat >"$USER_HOME/.xscreensaver" <<CONF
mode: one
selected: 0
timeout: 0:30:00
cycle: 0:00:00
lock: False
splash: False
fade: False
unfade: False
dpmsEnabled: False
grabDesktopImages: False
programs: $1 \\n
CONF
  [ ${#AS_USER[@]} -eq 0 ] || chown nobody: "$USER_HOME/.xscreensaver"
  # The daemon looks for hacks in /usr/libexec/xscreensaver first: while a test installs the
  # package there (which it does holding this lock alone), the daemon would run that brisalo
  # instead of this one. Held until the test ends; the daemon and its hacks do not inherit it.
  if [ -z "${DAEMON_LOCK_HELD:-}" ]; then
    exec 7>/tmp/brisalo-apt.lock
    flock -s -w 900 7 || fail "waited 15 minutes for /tmp/brisalo-apt.lock"
    DAEMON_LOCK_HELD=1
  fi
  as_user xscreensaver --no-splash >"$E2E_TMP/daemon.log" 2>&1 7>&- &
  DAEMON_PID=$!
  track_pid "$DAEMON_PID"
  # Hacks that outlive a failed test are ended with it.
  on_cleanup 'for p in $(hack_pids); do kill "$p" 2>/dev/null; done'

  daemon_answers() {
    as_user xscreensaver-command -time >/dev/null 2>&1 && return 0
    pid_alive "$DAEMON_PID" || fail "the daemon ended: $(cat "$E2E_TMP/daemon.log")"
    return 1
  }
  WAIT_EVERY=0.1 wait_until 10 daemon_answers || fail "the daemon does not answer: $(cat "$E2E_TMP/daemon.log")"
}

# What a hack is doing, for a failure's message: its state, what it waits in, its threads.
hack_state() {
  echo "state $(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null) wchan $(cat "/proc/$1/wchan" 2>/dev/null)" \
    "signals pending $(awk '/^ShdPnd|^SigPnd|^SigCgt|^SigBlk/ { printf "%s %s ", $1, $2 }' "/proc/$1/status" 2>/dev/null)" \
    "threads $(ls "/proc/$1/task" 2>/dev/null | wc -l)"
}

daemon_command() { as_user xscreensaver-command "$@" >>"$E2E_TMP/daemon-command.log" 2>&1; }

# Tells the daemon to unblank, then waits until the hacks PID... have ended. The daemon ends its
# xscreensaver-gfx, which ends the hacks: 6.06's gfx can sit on that SIGTERM until its next
# timer (7 s seen on a busy machine, the signal having come between two reads, before its poll),
# so the daemon's part has a wide bound. The hacks' own part, to end once gfx has ended them, has 2 s.
deactivate_and_wait_hacks() {
  local p gfx=""
  for p in "$@"; do
    local parent
    parent=$(awk '{ print $4 }' "/proc/$p/stat" 2>/dev/null)
    # comm holds 15 characters: "xscreensaver-gf"
    [ "$(cat "/proc/$parent/comm" 2>/dev/null)" = xscreensaver-gf ] || fail "the hack $p was not started by xscreensaver-gfx"
    gfx="$gfx $parent"
  done
  daemon_command -deactivate
  for p in $(echo "$gfx" | tr ' ' '\n' | sort -u); do
    wait_pid_end "$p" 60 || fail "xscreensaver-gfx $p still runs 60 s after -deactivate: $(cat "$E2E_TMP/daemon-command.log")"
  done
  for p in "$@"; do
    wait_pid_end "$p" 2 || fail "the hack $p still runs 2 s after its xscreensaver-gfx ended: $(hack_state "$p"); $(tail -n 5 "$E2E_TMP/daemon.log")"
  done
}

# Counts, in a screenshot of the area W H X Y, the pixels of the saver's ground and those of a
# tree (neither the ground nor black, the daemon's own colour). Prints "GROUND TREE".
saver_pixels() {
  screenshot "$E2E_TMP/shot.png"
  colours "$E2E_TMP/shot.png" "$1x$2+$3+$4" | awk '
    $2 == 128 && $3 == 128 && $4 == 255 { g += $1; next }
    !($2 == 0 && $3 == 0 && $4 == 0) { t += $1 }
    END { print g + 0, t + 0 }'
}

# The sound server's streams that come from these pids, one pid a line.
streams_of() {
  local pids=" $* "
  pactl list sink-inputs 2>/dev/null | awk -F'"' '/application.process.id/ { print $2 }' |
    while read -r p; do case "$pids" in *" $p "*) echo "$p" ;; esac; done
  return 0
}

# A settings file in the user's configuration folder choosing the MP3 file.
user_settings_mp3() {
  mkdir -p "$USER_HOME/.config/brisalo"
  music_ini "$USER_HOME/.config/brisalo/Brisalo.ini" 2 0 "$1"
  [ ${#AS_USER[@]} -eq 0 ] || chown -R nobody: "$USER_HOME/.config"
}

# The program where a user's PATH finds it ($USER_PATH), with a one-second MP3 tone of 440 Hz
# chosen in the user's settings: what the daemon's hack runs.
user_program_with_mp3() {
  mkdir -p "$E2E_TMP/bin"
  cp "$BRISALO" "$E2E_TMP/bin/brisalo"
  chmod 755 "$E2E_TMP/bin" "$E2E_TMP/bin/brisalo"
  USER_PATH="$E2E_TMP/bin:/usr/bin:/bin"
  tone_mp3 "$E2E_TMP/bin/tone.mp3" 1 440 0.3
  chmod 644 "$E2E_TMP/bin/tone.mp3"
  user_settings_mp3 "$E2E_TMP/bin/tone.mp3"
}

# prog_with_tone SECONDS: a copy of the hack in a folder of its own ($PROG), with settings beside
# it that choose a tone of SECONDS at 440 Hz there (needs ../audio.sh).
prog_with_tone() {
  PROG="$E2E_TMP/prog"
  mkdir -p "$PROG"
  cp "$BRISALO" "$PROG/brisalo"
  tone_mp3 "$PROG/tone.mp3" "$1" 440 0
  music_ini "$PROG/Brisalo.ini" 2 0 "$PROG/tone.mp3"
}
