# A sound server that does not answer never holds the saver back on Linux: with PulseAudio
# stopped (SIGSTOP) before the start, with an MP3 and with a WAV, the window shows as soon as
# with a server that answers, and a key ends the process at once; a server let go later
# (SIGCONT) plays the music.
. "$(dirname "$0")/../lib.sh"
. "$(dirname "$0")/../audio.sh"
. "$(dirname "$0")/../linux/saver_lib.sh"
. "$(dirname "$0")/robust_lib.sh"
[ -x "${BRISALO:-}" ] || { echo "the Linux program is not built" >&2; exit 77; }
BRISALO_PROGRAM=$BRISALO
e2e_init
start_xvfb
app=$(new_app stopped)
tone_wav "$app/loop.wav" 1 523
tone_mp3 "$app/song.mp3" 3 523
start_pulse
# A stopped server ignores the clean-up's SIGTERM until it runs again.
on_cleanup 'kill -CONT "$PULSE_PID" 2>/dev/null'

# Starts the saver; SHOWN is the milliseconds from the start to its window shown.
start_timed() {
  local t0
  t0=$(date +%s%N)
  BRISALO="$app/brisalo" start_saver /s
  SHOWN=$(( ($(date +%s%N) - t0) / 1000000 ))
}

# send_input key|click|moves: what ends the saver; the moves are 40 to new places, at once.
send_input() {
  case "$1" in
    key) xdotool key space ;;
    click) xdotool click 1 ;;
    moves) for i in $(seq 40); do xdotool mousemove $((100 + 5 * i)) $((100 + 3 * i)); done ;;
  esac
}

# The same start with the server answering, just before, sets the pace of this machine now.
music_ini "$app/Brisalo.ini" 2 0 "$app/loop.wav"
start_timed
baseline=$SHOWN
xdotool key space
expect_saver_ended "the start with the server answering"
note "with the server answering the window came after $baseline ms"
# The window is asked for within 200 ms of the start; a normal start takes 35-130 ms of that.
# On a loaded machine a start alone can take a second, so the window of a start beside a
# stopped server must come within a second of the normal one measured here: one that waits for
# the server takes at least 2 s more (the WAV's device count), 58 s with an MP3.
limit=$((baseline + 1000))

for row in "wav|loop.wav" "mp3|song.mp3"; do
  IFS='|' read -r kind file <<<"$row"
  music_ini "$app/Brisalo.ini" 2 0 "$app/$file"

  # The server stopped all the while: the window, then a key, a click or a burst of moves sent
  # at once ends the process.
  for input in key click moves; do
    kill -STOP "$PULSE_PID"
    start_timed
    shown=$SHOWN
    [ "$shown" -le "$limit" ] || fail "$kind: the window came $shown ms after the start with the server stopped (answering: $baseline ms)"
    sent=$(date +%s%N)
    send_input "$input"
    # Asked: within a second; twice that for a loaded machine. A saver that waits for the
    # server took 5 s or more.
    wait_pid_end "$SAVER_PID" 2 || fail "$kind: the $input did not end the saver within 2 s with the server stopped; stderr: $(tail -n 20 "$E2E_TMP/saver.err")"
    ended=$(( ($(date +%s%N) - sent) / 1000000 ))
    expect_saver_ended "$kind, server stopped, $input"
    kill -CONT "$PULSE_PID"
    echo "ok: $kind: server stopped: the window after $shown ms (answering: $baseline ms), the $input ended the saver in $ended ms"
  done

  # The server stopped at the start and let go later: the music comes.
  start_recording "$E2E_TMP/$kind.raw"
  kill -STOP "$PULSE_PID"
  start_timed
  shown=$SHOWN
  [ "$shown" -le "$limit" ] || fail "$kind: the window came $shown ms after the start with the server stopped (answering: $baseline ms)"
  stays_for 1 pid_alive "$SAVER_PID" || fail "$kind: the saver ended by itself"
  kill -CONT "$PULSE_PID"
  music_window_shown
  await_music "$E2E_TMP/$kind.raw" 523 15 || fail "$kind: no music within 15 s of the server let go; runs: $(segments "$E2E_TMP/$kind.raw" 523 | tr '\n' ';')"
  xdotool key space
  expect_saver_ended "$kind, server let go"
  stop_recording
  echo "ok: $kind: server stopped at the start, let go after a second: the window after $shown ms, then the music"
done
echo PASS
