#!/usr/bin/env bash
# The real saver on Linux with music files that the system's players choke on: a WAV whose
# format chunk claims 4 GB, WAVs with no samples, 10 ms of them (their loop spun a core) or a
# false length, random bytes, half an MP3, 2 GB of nothing named .mp3 or after an MP3 (the
# player's search through the nothing spun a core). With each the saver starts, draws, stays
# within 3 points of the savers beside it that play nothing over 20 s (the half MP3, which plays:
# near the whole one; see cpu_bound_holds) and ends on a key with status 0.
# The cases run side by side, each from a folder and on a display of its own.
. "$(dirname "$0")/../lib.sh"
. "$(dirname "$0")/../audio.sh"
. "$(dirname "$0")/../linux/saver_lib.sh"
. "$(dirname "$0")/robust_lib.sh"
. "$(dirname "$0")/music_files_lib.sh"
[ -x "${BRISALO:-}" ] || { echo "the Linux program is not built" >&2; exit 77; }
BRISALO_PROGRAM=$BRISALO
e2e_init
start_xvfb
start_pulse
on_cleanup 'for p in $(cat "$E2E_TMP"/*.pid 2>/dev/null); do kill "$p" 2>/dev/null; done'

mapfile -t FILES < <(make_odd_music "$E2E_TMP/odd")

# One row of the table, in a subshell of its own, on its own display.
odd_file_case() {
  local name=$1 app=$2
  xdotool mousemove 100 100
  "$app/brisalo" /s >"$app.out" 2>"$app.err" &
  local pid=$!
  echo "$pid" >"$app.pid"
  wait_window Talvane_Main 20 >/dev/null || fail "$name: no saver window; stderr: $(tail -n 5 "$app.err")"
  sleep 2  # the start-up's own work is not the level at which the saver runs
  local cpu
  cpu=$(cpu_share 20 echo "$pid")
  echo "$cpu" >"$app.cpu"
  pid_alive "$pid" || fail "$name: the saver ended by itself; stderr: $(tail -n 20 "$app.err")"
  expect_tree_drawn "$name" "$app.png"
  local sent
  sent=$(date +%s%N)
  xdotool key space
  wait_pid_end "$pid" 3 || fail "$name: a key did not end the saver within 3 s"
  local ms=$(( ($(date +%s%N) - sent) / 1000000 ))
  exit_status "$pid"
  [ "$EXIT_STATUS" = 0 ] || fail "$name: exit status $EXIT_STATUS; stderr: $(tail -n 20 "$app.err")"
  echo "ok: $name: drew, $cpu % of a core over 20 s, a key ended it in $ms ms"
}

pids=()
for file in "${FILES[@]}" "${MUSIC_BESIDE[@]}"; do
  name=${file//./_}
  app=$(new_app "$name")
  ln -s "$E2E_TMP/odd/$file" "$app/$file"
  music_ini "$app/Brisalo.ini" 2 0 "$app/$file"
  display=$DISPLAY
  mkdir -p "$E2E_TMP/$name-x"
  xvfb_start "$E2E_TMP/$name-x" 1024x768x24 >/dev/null || fail "$name: no virtual display"
  track_pid "$XVFB_PID"
  (trap - EXIT; odd_file_case "$name" "$app") >"$E2E_TMP/$name.log" 2>&1 &
  pids+=("$!")
  export DISPLAY=$display
done
odd_cases_judged "$E2E_TMP/" "$E2E_TMP/app-" "${pids[@]}"
echo PASS
