#!/usr/bin/env bash
# Brisalo.scr under Wine with an MP3 playing: the system's word that the display turned off
# (WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE for GUID_CONSOLE_DISPLAY_STATE, sent by a test tool
# with its setting in the saver's memory, as Windows sends it) puts the saver to sleep: no frame
# for 5 s, the saver's thread wakes rarely and uses next to no processor time, and the music is
# silent at the sound server with its stream closed. The word that it turned on again brings the
# trees and the music back. A dimmed display (2) counts as on.
set -euo pipefail
source "$(dirname "$0")/wine_lib.sh"
wine_setup
wine_use_audio
start_pulse

tone_mp3 "$WINE_APP_DIR/tone.mp3" 3 440
music_ini "$WINE_APP_DIR/Brisalo.ini" 2 0 'C:\Brisalo\tone.mp3'

wakes() { awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$1/task/$1/status"; }
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
has_stream() { pactl list sink-inputs 2>/dev/null | grep -q "application.process.id = \"$1\""; }
no_stream() { ! has_stream "$1"; }
shot_sum() { screenshot "$WINE_TMP/sum.png"; convert "$WINE_TMP/sum.png" rgb:- | md5sum | cut -c1-32; }
changed_since() { [ "$(shot_sum)" != "$1" ]; }
within() {
  WAIT_EVERY=0.1 wait_until "$@"
}
# Watches the saver for 5 s: SAME (1: no new frame), WAKES (of its main thread), TICKS (10 ms).
watch_5s() {
  local w0 t0 s0
  w0=$(wakes "$WINE_PID"); t0=$(ticks "$WINE_PID"); s0=$(shot_sum)
  sleep 5
  WAKES=$(( $(wakes "$WINE_PID") - w0 )); TICKS=$(( $(ticks "$WINE_PID") - t0 ))
  SAME=0
  [ "$(shot_sum)" = "$s0" ] && SAME=1
  true
}
display() {
  wine_tool displaypower Talvane_Main "$1" || wine_die "the display-state word ($1) could not be sent: $(cat "$WINE_TMP/tool.out")"
}

xdotool mousemove 512 300
start_recording "$WINE_TMP/rec.raw"
wine_start /s
wine_wait_window Talvane_Main 30 || wine_die "no saver window"
music_window_shown
await_music "$WINE_TMP/rec.raw" 440 20 || wine_die "the music did not start"
within 10 has_stream "$WINE_PID" || wine_die "no stream of the saver at the sound server"
display 2  # dimmed: still seen
watch_5s
note "drawing (display dimmed): $WAKES wake-ups and $TICKS ticks in 5 s, frames shown: $((1 - SAME))"
[ "$SAME" = 0 ] || wine_die "no frame while drawing with the display dimmed"
drawing_wakes=$WAKES
drawing_ticks=$TICKS

display 0
off_ms=$(( $(now_ms) - REC_START_MS ))
within 5 no_stream "$WINE_PID" || wine_die "the music's stream is still open 5 s after the display went off"
closed_ms=$(( $(now_ms) - REC_START_MS ))
sleep 0.5
watch_5s
note "display off: the stream closed $((closed_ms - off_ms)) ms after; then $WAKES wake-ups and $TICKS ticks in 5 s"
[ "$SAME" = 1 ] || wine_die "a frame was shown while the display was off"
# Drawing wakes the thread 15 times a second or more; asleep, Wine's own few remain.
[ "$drawing_wakes" -ge $((WAKES * 3)) ] || wine_die "drawing woke $drawing_wakes times in 5 s, asleep $WAKES: no difference"
[ "$TICKS" -le $((drawing_ticks / 2 + 10)) ] || wine_die "$TICKS ticks of processor time in 5 s asleep (drawing: $drawing_ticks)"
wine_alive "$WINE_PID" || wine_die "the saver ended when the display went off"

before=$(shot_sum)
display 1
on_ms=$(( $(now_ms) - REC_START_MS ))
within 5 changed_since "$before" || wine_die "no frame within 5 s of the display coming on"
within 15 has_stream "$WINE_PID" || wine_die "no stream of the saver again after the display came on"
stays_for 2 wine_alive "$WINE_PID" || wine_die "the saver ended after the display came on"
wine_expect_tree "$WINE_TMP/back.png" || wine_die "no tree after the display came on"
xdotool key a
wine_expect_end "$WINE_PID" 10 || wine_die "a key did not end the saver after the display came on ($WINE_SEEN)"
stop_recording
segments "$WINE_TMP/rec.raw" 440 >"$WINE_TMP/rec.runs"
note "heard: $(tr '\n' ';' <"$WINE_TMP/rec.runs") (off at $off_ms, closed at $closed_ms, on at $on_ms ms)"
awk -v a="$closed_ms" -v b="$on_ms" '$1 == 440 && $3 > a + 100 && $2 < b { bad = 1 } END { exit bad }' "$WINE_TMP/rec.runs" ||
  wine_die "the music sounded while the display was off: $(tr '\n' ';' <"$WINE_TMP/rec.runs")"
awk -v b="$on_ms" '$1 == 440 && $2 >= b { ok = 1 } END { exit !ok }' "$WINE_TMP/rec.runs" ||
  wine_die "the music did not play again after the display came on"
echo "PASS: the display off puts the saver to sleep, on wakes it"
