# The check, at a test's clean-up, that nothing its programs started outlives them (a D-Bus
# autolaunch, a sound server they spawned). Source it; the test's own HOME marks what it started.

# Prints "PID COMMAND" for every process whose environment has HOME=$1, but this shell and the
# pids given after it. Reads the environments with builtins only, so the scan finds no process of
# its own.
processes_with_home() {
  local want="HOME=$1" dir pid entry cmd
  shift
  local skip=" $$ $BASHPID $* "
  local -a env
  for dir in /proc/[0-9]*; do
    pid=${dir#/proc/}
    [[ "$skip" == *" $pid "* ]] && continue
    mapfile -d '' -t env 2>/dev/null <"$dir/environ" || continue
    for entry in "${env[@]}"; do
      if [ "$entry" = "$want" ]; then
        mapfile -d '' -t cmd 2>/dev/null <"$dir/cmdline" || cmd=()
        echo "$pid ${cmd[*]:0:6}"
        break
      fi
    done
  done 2>/dev/null
}

# Call once everything the test started itself has been ended, while the display server (whose
# pid follows the HOME) still runs: a D-Bus autolaunch ends with the display, so it is looked for
# before. Waits up to 3 s for the processes with the test's HOME to end; true when none is left,
# else names them on standard error and ends them.
expect_no_outlivers() {
  local home=$1 display_pid=${2:-} left="" i
  for i in $(seq 30); do
    left=$(processes_with_home "$home" $display_pid)
    [ -z "$left" ] && return 0
    sleep 0.1
  done
  echo "FAIL: processes started by the test outlived it:" >&2
  echo "$left" | sed 's/^/  /' >&2
  local pid
  for pid in $(echo "$left" | cut -d' ' -f1); do kill -9 "$pid" 2>/dev/null; done
  return 1
}
