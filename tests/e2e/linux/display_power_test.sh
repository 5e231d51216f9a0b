#!/usr/bin/env bash
# The monitor goes off (DPMS) while the saver plays an MP3: the saver sleeps, its window and as an
# XScreenSaver hack. No frame reaches the screen for 5 s, the program's main thread wakes about
# once a second at most (while drawing: 15 times) and uses next to no processor time, and the
# music is silent at the sound server with its stream closed. The monitor on again: the trees
# grow again and the music plays again.
#
# `xset dpms force off` where the X server has DPMS. Xvfb and Xorg's dummy driver have none: there
# the X server's answer to the DPMS query comes from a file of the test (dpms_answer.so), and
# everything from that answer on is the real program's.
here=$(dirname "$0")
. "$here/../lib.sh"
. "$here/../audio.sh"
. "$here/saver_lib.sh"
e2e_init
start_xvfb 1024x768x24
start_pulse

mkdir -p "$E2E_TMP/prog"
cp "$BRISALO" "$E2E_TMP/prog/brisalo"
BRISALO="$E2E_TMP/prog/brisalo"
tone_mp3 "$E2E_TMP/tone.mp3" 3 440
music_ini "$E2E_TMP/prog/Brisalo.ini" 2 0 "$E2E_TMP/tone.mp3"

if xset q 2>/dev/null | grep -q "DPMS is"; then
  note "the X server has DPMS: xset dpms force"
  monitor() { xset dpms force "$1"; }
else
  note "the X server has no DPMS: its answer comes from $E2E_TOOLS/dpms_answer.so"
  export LD_PRELOAD="$E2E_TOOLS/dpms_answer.so" DPMS_ANSWER_FILE="$E2E_TMP/dpms" DPMS_ANSWER_LOG="$E2E_TMP/dpms.log"
  monitor() { echo "$1" >"$DPMS_ANSWER_FILE"; }
fi
monitor on

# The main thread's wake-ups (voluntary switches) and processor time (ticks of 10 ms) so far.
wakes() { awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$1/task/$1/status"; }
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# Whether the saver's pid has a stream at the sound server.
has_stream() { pactl list sink-inputs 2>/dev/null | grep -q "application.process.id = \"$1\""; }
# A checksum of what a screen area shows. shot_sum WxH+X+Y
shot_sum() { screenshot "$E2E_TMP/sum.png"; convert "$E2E_TMP/sum.png" -crop "$1" +repage rgb:- | md5sum | cut -c1-32; }
# waits up to SECONDS for a command to succeed. within SECONDS COMMAND...
within() {
  WAIT_EVERY=0.1 wait_until "$@"
}
# Watches the program for 5 s: sets SAME (1 when the area showed no new frame), WAKES and TICKS.
watch_5s() {  # PID AREA
  local w0 t0 s0
  w0=$(wakes "$1"); t0=$(ticks "$1"); s0=$(shot_sum "$2")
  sleep 5
  WAKES=$(( $(wakes "$1") - w0 )); TICKS=$(( $(ticks "$1") - t0 ))
  SAME=0
  [ "$(shot_sum "$2")" = "$s0" ] && SAME=1
  true
}
changed_since() { [ "$(shot_sum "$1")" != "$2" ]; }
no_stream() { ! has_stream "$1"; }

# --- The saver's own window, with the music.
start_recording "$E2E_TMP/own.raw"
start_saver /s
music_window_shown
await_music "$E2E_TMP/own.raw" 440 10 || fail "the music did not start"
within 5 has_stream "$SAVER_PID" || fail "no stream of the saver at the sound server"
watch_5s "$SAVER_PID" 1024x768+0+0
note "drawing: $WAKES wake-ups and $TICKS ticks in 5 s, frames shown: $((1 - SAME))"
[ "$SAME" = 0 ] || fail "no frame while drawing: the check cannot tell"
drawing_wakes=$WAKES

monitor off
off_ms=$(( $(now_ms) - REC_START_MS ))
# The look at the monitor comes at a frame at most 2 s after the last; the stop is bounded.
within 6 no_stream "$SAVER_PID" || fail "the music's stream is still open 6 s after the monitor went off"
settled_ms=$(( $(now_ms) - REC_START_MS ))
sleep 0.5
watch_5s "$SAVER_PID" 1024x768+0+0
asleep_end_ms=$(( $(now_ms) - REC_START_MS ))
note "monitor off: the stream closed $((settled_ms - off_ms)) ms after; then $WAKES wake-ups and $TICKS ticks in 5 s"
[ "$SAME" = 1 ] || fail "a frame was shown while the monitor was off"
# About one wake-up a second remains (the event loop's look for its last window, the look at the
# monitor every 2 s); drawing takes 15 a second. Twice the expected, for a loaded machine.
[ "$WAKES" -le 16 ] || fail "$WAKES wake-ups in 5 s with the monitor off (drawing: $drawing_wakes)"
[ "$drawing_wakes" -ge $((WAKES * 3)) ] || fail "drawing woke $drawing_wakes times in 5 s, asleep $WAKES: no difference"
# Next to no processor time: 20 ticks are 4 % of a core, a margin for a loaded machine.
[ "$TICKS" -le 20 ] || fail "$TICKS ticks of processor time in 5 s with the monitor off"
pid_alive "$SAVER_PID" || fail "the saver ended when the monitor went off"

before=$(shot_sum 1024x768+0+0)
monitor on
on_ms=$(( $(now_ms) - REC_START_MS ))
within 6 changed_since 1024x768+0+0 "$before" || fail "no frame within 6 s of the monitor coming on"
within 8 has_stream "$SAVER_PID" || fail "no stream of the saver again after the monitor came on"
sleep 2.5  # the music plays again for a while: the recording must hold it
xdotool key a
expect_saver_ended "a key after the monitor came on"
stop_recording
segments "$E2E_TMP/own.raw" 440 >"$E2E_TMP/own.runs"
note "heard: $(tr '\n' ';' <"$E2E_TMP/own.runs") (off at $off_ms, closed at $settled_ms, on at $on_ms ms)"
# Nothing sounds from the stream's close to the monitor coming on; the tone sounds after it.
awk -v a="$settled_ms" -v b="$on_ms" '$1 == 440 && $3 > a + 100 && $2 < b { bad = 1 } END { exit bad }' "$E2E_TMP/own.runs" ||
  fail "the music sounded while the monitor was off: $(tr '\n' ';' <"$E2E_TMP/own.runs")"
awk -v b="$on_ms" '$1 == 440 && $2 >= b { ok = 1 } END { exit !ok }' "$E2E_TMP/own.runs" ||
  fail "the music did not play again after the monitor came on"
if [ -n "${DPMS_ANSWER_LOG:-}" ]; then
  # While the monitor was on, the state was asked at frames, at most every 2 s.
  looks=$(wc -l <"$DPMS_ANSWER_LOG")
  note "the monitor's state was asked $looks times"
  awk 'NR > 1 && $2 == "on" && prev == "on" && $1 - t < 1900 { bad = 1 } { t = $1; prev = $2 } END { exit bad }' "$DPMS_ANSWER_LOG" ||
    fail "the monitor's state was asked more often than every 2 s: $(tr '\n' ';' <"$DPMS_ANSWER_LOG")"
fi

# --- As an XScreenSaver hack, in a window of another program.
"$X11PROBE" make-window "Host" >"$E2E_TMP/host.out" &
track_pid $!
within 5 test -s "$E2E_TMP/host.out" || fail "the host window did not appear"
HOST=$(head -n1 "$E2E_TMP/host.out")
read -r hx hy hw hh _ < <(x11probe info "$HOST")
area="${hw}x${hh}+${hx}+${hy}"
"$BRISALO" --window-id "$(printf '0x%x' "$HOST")" >"$E2E_TMP/hack.out" 2>"$E2E_TMP/hack.err" &
HACK=$!
track_pid "$HACK"
stays_for 2 pid_alive "$HACK" || fail "the hack ended: $(cat "$E2E_TMP/hack.err")"
watch_5s "$HACK" "$area"
[ "$SAME" = 0 ] || fail "the hack shows no frame while the monitor is on"
drawing_wakes=$WAKES
monitor off
sleep 3  # the next look at a frame
watch_5s "$HACK" "$area"
note "hack: drawing $drawing_wakes wake-ups in 5 s; monitor off: $WAKES wake-ups, $TICKS ticks"
[ "$SAME" = 1 ] || fail "the hack showed a frame while the monitor was off"
[ "$WAKES" -le 16 ] || fail "the hack woke $WAKES times in 5 s with the monitor off"
[ "$drawing_wakes" -ge $((WAKES * 3)) ] || fail "the hack woke $drawing_wakes times drawing, $WAKES asleep: no difference"
before=$(shot_sum "$area")
monitor on
within 6 changed_since "$area" "$before" || fail "the hack did not draw again within 6 s of the monitor coming on"
kill -TERM "$HACK"
wait_pid_end "$HACK" 5 || fail "the hack did not end on SIGTERM"
echo PASS
