# The MP3 player over the real media layer: the file (its path with blanks and Japanese
# letters) plays, is started again by the loop tick within about a second of its end, and is
# silent after the close. A name with a double quote cannot be expressed and plays nothing.
. "$(dirname "$0")/../lib.sh"
. "$(dirname "$0")/../audio.sh"
e2e_init
start_pulse
mkdir -p "$E2E_TMP/My Music"
song="$E2E_TMP/My Music/曲 1.Mp3"
tone_mp3 "$song" 1 440 0.5  # a second of tone, half a second of silence

out=$("$MEDIA_PROBE" mci "open \"$song\" type MPEGVideo Alias MP3Play" mci "status MP3Play mode" \
  mci "play MP3Play" mci "status MP3Play mode" sleep 1800 mci "status MP3Play mode" mci "play MP3Play from 0" \
  mci "status MP3Play mode" mci "close MP3Play" | cut -d' ' -f2- | tr '\n' ';')
[ "$out" = "mci 0 ;mci 0 stopped;mci 0 ;mci 0 playing;mci 0 stopped;mci 0 ;mci 0 playing;mci 0 ;" ] ||
  fail "device replies: $out"

start_recording "$E2E_TMP/rec.raw"
"$MEDIA_PROBE" mp3 "$song" 5.5 >"$E2E_TMP/steps"
sleep 0.5  # the sound's last part reaches the recording late: only a span of it shows the end
stop_recording
segments "$E2E_TMP/rec.raw" 440 >"$E2E_TMP/runs"
note "heard: $(tr '\n' ';' <"$E2E_TMP/runs")"
require_sound "$E2E_TMP/rec.raw"
[ "$(runs_of 440 <"$E2E_TMP/runs" | wc -l)" -ge 3 ] || fail "the file was not started again"
awk '$1 == "?" { exit 1 }' "$E2E_TMP/runs" || fail "unexpected sound"
# Between two passes: the file's own half second of silence, then at most one tick interval.
gaps=$(awk '$1 == "silence" { print $3 - $2 }' "$E2E_TMP/runs" | sed '1d;$d')
[ -n "$gaps" ] || fail "no pause between passes"
for g in $gaps; do
  [ "$g" -ge 400 ] && [ "$g" -le 1700 ] || fail "a pause of $g ms between passes"
done
last=$(tail -n1 "$E2E_TMP/runs")
case "$last" in silence*) ;; *) fail "still playing after the close: $last" ;; esac

# A double quote in the name: the open fails, the ticks fail unnoticed, nothing is heard.
bad="$E2E_TMP/My Music/a\"b.mp3"
cp "$song" "$bad"
start_recording "$E2E_TMP/quote.raw"
out=$("$MEDIA_PROBE" mci "open \"$bad\" type MPEGVideo Alias MP3Play" mp3 "$bad" 1.2 | cut -d' ' -f2- | tr '\n' ';')
stop_recording
[ "$out" = "mci 305 ;mp3 started;mp3 closed;" ] || fail "quoted name: $out"
[ "$(segments "$E2E_TMP/quote.raw" | awk '$1 != "silence"' | wc -l)" -eq 0 ] || fail "a quoted name was played"

# A stop that the sound server answers late (here it is frozen while the stop waits) is left
# behind, and the media refuse requests only until it is done: the loop's next "play from 0"
# plays again, rather than silence for the rest of the run.
on_cleanup 'kill -CONT "$PULSE_PID" 2>/dev/null'
start_recording "$E2E_TMP/late.raw"
"$MEDIA_PROBE" mci "open \"$song\" type MPEGVideo Alias MP3Play" mci "play MP3Play" sleep 1500 \
  mci "stop MP3Play" sleep 2500 mci "play MP3Play from 0" mci "status MP3Play mode" sleep 1500 \
  mci "close MP3Play" >"$E2E_TMP/late.steps" &
probe=$!
track_pid "$probe"
# steps_seen N: waits up to 20 s until the probe has answered N steps.
steps_seen() {
  local want=$1
  WAIT_EVERY=0.05 wait_until 20 eval '[ "$(wc -l <"$E2E_TMP/late.steps")" -ge "$want" ]' && return 0
  fail "the probe answered $(wc -l <"$E2E_TMP/late.steps") steps, not $1: $(tr '\n' ';' <"$E2E_TMP/late.steps")"
}
steps_seen 2
kill -STOP "$PULSE_PID"
steps_seen 3
sleep 0.3  # the server held still for this long: the stop that waits on it is abandoned
kill -CONT "$PULSE_PID"
wait "$probe" || fail "the probe failed: $(tr '\n' ';' <"$E2E_TMP/late.steps")"
sleep 0.3  # the sound's last part reaches the recording late: only a span of it shows the end
stop_recording
out=$(cut -d' ' -f2- "$E2E_TMP/late.steps" | tr '\n' ';')
note "late stop: $out heard: $(segments "$E2E_TMP/late.raw" 440 | tr '\n' ';')"
# 276: the device is not ready, the answer of a stop that is left behind.
[ "$out" = "mci 0 ;mci 0 ;mci 276 ;mci 0 ;mci 0 playing;mci 0 ;" ] || fail "a late stop: $out"
[ "$(segments "$E2E_TMP/late.raw" 440 | runs_of 440 | wc -l)" -ge 2 ] ||
  fail "not heard again after a late stop: $(segments "$E2E_TMP/late.raw" 440 | tr '\n' ';')"
