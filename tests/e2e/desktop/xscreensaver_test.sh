#!/usr/bin/env bash
# The real XScreenSaver daemon runs brisalo as its only hack (programs: brisalo --root): the
# trees grow in the daemon's window, the hack is not restarted over and over, its MP3 plays, and
# the daemon's deactivation ends it and its music.
here=$(dirname "$0")
. "$here/../lib.sh"
. "$here/../audio.sh"
. "$here/desktop_lib.sh"
e2e_init
start_xvfb 800x600x24
start_pulse
user_setup

user_program_with_mp3
# GStreamer's account of the states and the sound server's stream, shown if the loop stops.
export GST_DEBUG="GST_STATES:4,basesink:4,pulse:5" GST_DEBUG_FILE="$USER_HOME/gst.log"

start_daemon "brisalo --root"
start_recording "$E2E_TMP/during.raw"
daemon_command -activate
HACK=$(wait_hacks 1 15) || fail "the daemon started no brisalo: $(cat "$E2E_TMP/daemon.log")"
[ "$(echo "$HACK" | wc -l)" = 1 ] || fail "more than one hack on one monitor: $HACK"

# Trees in the daemon's window: mostly ground, with tree colours in it, in several samples.
with_trees=0
for i in $(seq 1 30); do
  read -r ground tree < <(saver_pixels 800 600 0 0)
  [ "$ground" -gt 100000 ] && [ "$tree" -gt 300 ] && with_trees=$((with_trees + 1))
  [ "$with_trees" -ge 3 ] && break
  sleep 0.3  # samples three times a second, over trees in several stages
done
[ "$with_trees" -ge 3 ] || fail "no trees in the daemon's window ($ground ground, $tree tree pixels)"
# A tree grows: the drawn pixels rise from one sample to the next, most of the time (a new tree
# may begin in between).
rises=0
read -r _ last < <(saver_pixels 800 600 0 0)
for i in $(seq 1 8); do
  sleep 0.4  # a sample every 0.4 s: a growing tree gains pixels between two
  read -r _ now < <(saver_pixels 800 600 0 0)
  [ "$now" -gt "$last" ] && rises=$((rises + 1))
  last=$now
done
[ "$rises" -ge 4 ] || fail "no tree seen growing: the drawn pixels rose in $rises of 8 samples"

# No restart loop: the same process draws for 10 s, and it alone plays the music.
WAIT_EVERY=0.1 stays_for 10 eval '[ "$(hack_pids)" = "$HACK" ]' ||
  fail "the hack was restarted: $HACK became $(hack_pids | tr '\n' ' '); $(tail -n 5 "$E2E_TMP/daemon.log")"
[ "$(streams_of "$HACK" | wc -l)" = 1 ] || fail "the hack has $(streams_of "$HACK" | wc -l) sound streams"

# How the hack and its sound stream stood before the end, for a failure below: its threads'
# states and waits, and whether the sound server holds its stream corked.
before_end="threads: $(for t in /proc/"$HACK"/task/*; do
  echo -n "$(cat "$t/comm" 2>/dev/null)/$(awk '{ print $3 }' "$t/stat" 2>/dev/null)/$(cat "$t/wchan" 2>/dev/null) "
done); streams: $(pactl list sink-inputs 2>/dev/null | awk '/^Sink Input/ { n = $3 } /Corked:/ { c = $2 }
  /application.process.id/ { printf "%s corked=%s pid=%s ", n, c, $3 }')"

# Deactivation ends the hack (SIGTERM) and its music at once.
deactivate_and_wait_hacks "$HACK"
gone_ms=$(( $(now_ms) - REC_START_MS ))
sleep 1  # silence after the end: only a span of recording can show it
stop_recording
segments "$E2E_TMP/during.raw" 440 >"$E2E_TMP/during.runs"
note "heard: $(tr '\n' ';' <"$E2E_TMP/during.runs") the hack ended at about $gone_ms ms"
require_sound "$E2E_TMP/during.raw"
[ "$(runs_of 440 <"$E2E_TMP/during.runs" | wc -l)" -ge 5 ] || {
  grep -E "GST_STATES|pulse.*(cork|start|pause|stop|flush)|basesink.*(preroll|eos|EOS|flush|async)" "$USER_HOME/gst.log" |
    grep -v "entering commit" | tail -n 60 >&2
  fail "the MP3 was not played in a loop; before the end, $before_end"
}
last_end=$(runs_of 440 <"$E2E_TMP/during.runs" | tail -n1 | cut -d' ' -f2)
[ "$last_end" -le $((gone_ms + 400)) ] || fail "sound until $last_end ms, the hack ended at $gone_ms ms"
tail -n1 "$E2E_TMP/during.runs" | awk '{ exit !($1 == "silence" && $3 - $2 >= 600) }' || fail "not silent after the end"
if grep -Ei 'brisalo.*(crashed|exited|status)' "$E2E_TMP/daemon.log"; then fail "the daemon saw the hack fail"; fi
echo PASS
