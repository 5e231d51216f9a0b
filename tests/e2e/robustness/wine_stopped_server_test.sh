#!/usr/bin/env bash
# A sound server that does not answer never holds Brisalo.scr back under Wine: with PulseAudio
# stopped (SIGSTOP) before the start, with an MP3 and with a WAV, the window shows about as soon
# as with a server that answers, and a key ends the process; a server let go later (SIGCONT)
# plays the music.
set -euo pipefail
source "$(dirname "$0")/../windows/wine_lib.sh"
source "$(dirname "$0")/../pointer_lib.sh"
wine_setup
wine_use_audio
wine_japanese_locale

tone_wav "$WINE_APP_DIR/loop.wav" 1 523
tone_mp3 "$WINE_APP_DIR/song.mp3" 3 523
start_pulse
# A stopped server ignores the clean-up's SIGTERM until it runs again.
stopped_cleanup() {
  local rc=$?
  kill -CONT "$PULSE_PID" 2>/dev/null
  set +e
  (exit "$rc")
  wine_cleanup
}
trap stopped_cleanup EXIT

# Starts the saver; SHOWN is the milliseconds from the start to its window shown.
start_timed() {
  local t0
  t0=$(date +%s%N)
  xdotool mousemove 512 300
  wine_start /s
  wine_wait_window Talvane_Main 30 || fail "$1: no saver window shown ($WINE_SEEN)"
  SHOWN=$(( ($(date +%s%N) - t0) / 1000000 ))
}

# send_input key|click|moves: what ends the saver; the moves are a burst of 40 to new places,
# 30 ms apart: sent all at once, Wine merges queued moves into fewer than the 31 that end it.
send_input() {
  case "$1" in
    key) xdotool key space ;;
    click) xdotool click 1 ;;
    moves) move_burst 40 512 300 ;;
  esac
}

# The same start with the server answering, just before, sets the pace of this machine now (a
# first start of the session also starts Wine's services, which later starts find running).
music_ini "$WINE_APP_DIR/Brisalo.ini" 2 0 "C:\\Brisalo\\loop.wav"
for i in 1 2; do
  start_timed "the start with the server answering"
  xdotool key space
  wine_expect_end "$WINE_PID" 10 || fail "the start with the server answering did not end on a key ($WINE_SEEN)"
done
baseline=$SHOWN
note "with the server answering the window came after $baseline ms"
# The window is asked for within 200 ms of the start. Under Wine a start takes a few hundred
# milliseconds, and seconds beside a CPU hog: the window beside a stopped server must come
# within 2 s of the normal start measured here. A start that waits for the server took 90 s.
limit=$((baseline + 2000))

for row in "wav|loop.wav" "mp3|song.mp3"; do
  IFS='|' read -r kind file <<<"$row"
  music_ini "$WINE_APP_DIR/Brisalo.ini" 2 0 "C:\\Brisalo\\$file"

  # The server stopped all the while: the window, then a key, a click or a burst of moves sent
  # at once ends the process.
  for input in key click moves; do
    kill -STOP "$PULSE_PID"
    start_timed "$kind, server stopped"
    [ "$SHOWN" -le "$limit" ] || fail "$kind: the window came $SHOWN ms after the start with the server stopped (answering: $baseline ms)"
    shown=$SHOWN
    sent=$(date +%s%N)
    send_input "$input"
    # Asked: the window gone within a second; twice that for a loaded machine. A saver that
    # waits for the server did not end within 3 s.
    wine_wait_gone Talvane_Main 2 || fail "$kind: the $input did not take the saver's window away within 2 s with the server stopped ($(wine_program_state))"
    gone=$(( ($(date +%s%N) - sent) / 1000000 ))
    # The process: at once with a WAV. An MP3's open that still runs is waited for 2 s after
    # the window has gone, then closed if it has returned (Wine crashes when a process ends
    # with the device open); the same margin on top.
    bound=2
    [ "$kind" = mp3 ] && bound=6
    wine_expect_end "$WINE_PID" "$bound" || fail "$kind: the saver did not end within $bound s of the $input with the server stopped ($WINE_SEEN)"
    ended=$(( (WINE_ENDED_NS - sent) / 1000000 ))
    kill -CONT "$PULSE_PID"
    echo "ok: $kind: server stopped: the window after $shown ms (answering: $baseline ms), the $input took the window away in $gone ms and ended the saver in $ended ms"
  done

  # The server stopped at the start and let go later: the music comes.
  start_recording "$WINE_TMP/$kind.raw"
  kill -STOP "$PULSE_PID"
  start_timed "$kind, server let go"
  [ "$SHOWN" -le "$limit" ] || fail "$kind: the window came $SHOWN ms after the start with the server stopped (answering: $baseline ms)"
  stays_for 1 wine_alive "$WINE_PID" || fail "$kind: the saver ended by itself"
  kill -CONT "$PULSE_PID"
  music_window_shown
  await_music "$WINE_TMP/$kind.raw" 523 20 || fail "$kind: no music within 20 s of the server let go; runs: $(segments "$WINE_TMP/$kind.raw" 523 | tr '\n' ';')"
  xdotool key space
  wine_expect_end "$WINE_PID" 5 || fail "$kind, server let go: a key did not end the saver ($WINE_SEEN)"
  stop_recording
  echo "ok: $kind: server stopped at the start, let go after a second: the window after $SHOWN ms, then the music"
done
echo "PASS: a stopped sound server holds nothing back under Wine"
