# Faults from outside for the real saver on Linux: the sound server killed while a WAV loops and
# while an MP3 plays, then a key ends the saver within 2 s; three starts at the same instant
# leave exactly one program; the X server killed while the saver draws ends the process.
. "$(dirname "$0")/../lib.sh"
. "$(dirname "$0")/../audio.sh"
. "$(dirname "$0")/../linux/saver_lib.sh"
. "$(dirname "$0")/robust_lib.sh"
[ -x "${BRISALO:-}" ] || { echo "the Linux program is not built" >&2; exit 77; }
BRISALO_PROGRAM=$BRISALO
e2e_init
start_xvfb
app=$(new_app faults)
tone_wav "$app/loop.wav" 1 523
tone_mp3 "$app/song.mp3" 3 523

# kind | file: the music playing when the server goes.
for row in "wav|loop.wav" "mp3|song.mp3"; do
  IFS='|' read -r kind file <<<"$row"
  start_pulse
  music_ini "$app/Brisalo.ini" 2 0 "$app/$file"
  start_recording "$E2E_TMP/$kind.raw"
  BRISALO="$app/brisalo" start_saver /s
  WAIT_EVERY=0.2 wait_until 20 tone_in "$E2E_TMP/$kind.raw" 523 ||
    fail "$kind: the music was not heard before the server was killed"
  kill -9 "$PULSE_PID"
  wait "$PULSE_PID" 2>/dev/null || true
  stop_recording
  # The saver meets the missing server while it draws.
  stays_for 1 pid_alive "$SAVER_PID" || fail "$kind: the saver ended when the sound server went; stderr: $(tail -n 20 "$E2E_TMP/saver.err")"
  sent=$(date +%s%N)
  xdotool key space
  wait_pid_end "$SAVER_PID" 2 || fail "$kind, sound server killed: a key did not end the saver within 2 s (window: $(x11probe count Talvane_Main) shown); stderr: $(tail -n 20 "$E2E_TMP/saver.err")"
  echo "ok: $kind: sound server killed, a key ended the saver in $(( ($(date +%s%N) - sent) / 1000000 )) ms"
  expect_saver_ended "$kind, sound server killed"
  rm -rf "$XDG_RUNTIME_DIR/pulse"
done

# Three starts at the same instant (two settings dialogs and a saver), ten times: one program
# stays, the others end at once.
rm -f "$app/Brisalo.ini"
for trial in $(seq 10); do
  xdotool mousemove 100 100
  pids=()
  for args in /c /c /s; do
    "$app/brisalo" "$args" >>"$E2E_TMP/three.out" 2>>"$E2E_TMP/three.err" &
    pids+=("$!")
    track_pid "$!"
  done
  # The starts that lose end at once; the one that wins shows its window (slowly, on a loaded
  # machine): look until that is so, 20 s at most, and a moment more for a late second window.
  one_shown() {
    alive=()
    for pid in "${pids[@]}"; do pid_alive "$pid" && alive+=("$pid"); done
    seen="saver windows $(x11probe count Talvane_Main), dialogs $(x11probe count Brisalo)"
    [ "${#alive[@]}" = 1 ] && [ "$seen" != "saver windows 0, dialogs 0" ]
  }
  WAIT_EVERY=0.2 wait_until 20 one_shown || true
  WAIT_EVERY=0.1 stays_for 0.5 one_shown || true
  alive=()
  for pid in "${pids[@]}"; do pid_alive "$pid" && alive+=("$pid"); done
  seen="saver windows $(x11probe count Talvane_Main), dialogs $(x11probe count Brisalo)"
  [ "${#alive[@]}" = 1 ] || fail "trial $trial: ${#alive[@]} of the three starts still run ($seen)"
  case "$seen" in
    "saver windows 1, dialogs 0" | "saver windows 0, dialogs 1") ;;
    *) fail "trial $trial: $seen" ;;
  esac
  kill "${alive[0]}"
  for pid in "${pids[@]}"; do wait_pid_end "$pid" 5 || fail "trial $trial: a start did not end"; done
  note "trial $trial: three starts at once leave one program ($seen)"
done
echo "ok: three starts at once leave one program, 10 of 10"

# The X server killed while the saver draws: the process ends with status 1 and no core.
start_saver /s
stays_for 1 pid_alive "$SAVER_PID" || fail "the saver ended before the X server was killed"
kill -9 "$XVFB_PID"
wait_pid_end "$SAVER_PID" 5 || fail "the saver outlived the X server by 5 s"
exit_status "$SAVER_PID"
[ "$EXIT_STATUS" = 1 ] || fail "the saver ended with status $EXIT_STATUS when the X server went; stderr: $(tail -n 5 "$E2E_TMP/saver.err")"
echo "ok: the X server killed while drawing ends the saver (status 1)"
echo PASS
