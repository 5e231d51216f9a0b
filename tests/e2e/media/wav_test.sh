# The WAV sound player: loops by itself without a gap until stopped; a name that cannot be
# played stays silent; a stop with nothing playing does nothing.
. "$(dirname "$0")/../lib.sh"
. "$(dirname "$0")/../audio.sh"
e2e_init
start_pulse
tone_wav "$E2E_TMP/steady.wav" 0.7 440
tone_wav "$E2E_TMP/beat.wav" 0.4 440 0.3
echo "not a sound" >"$E2E_TMP/text.wav"

# A steady 0.7 s tone looped for 3.4 s is one unbroken tone. The run starts when the output
# does, which a loaded machine delays by a few hundred milliseconds; a loop that ends after any
# of its first four passes (2.8 s at most) still falls short of the 2.85 s asked for.
start_recording "$E2E_TMP/steady.raw"
"$MEDIA_PROBE" wav "$E2E_TMP/steady.wav" 3.4 >/dev/null
sleep 0.5  # the sound's last part reaches the recording late: only a span of it shows the end
stop_recording
segments "$E2E_TMP/steady.raw" 440 >"$E2E_TMP/steady.runs"
note "steady: $(tr '\n' ';' <"$E2E_TMP/steady.runs")"
[ "$(runs_of 440 <"$E2E_TMP/steady.runs" | wc -l)" -eq 1 ] || fail "the loop has gaps"
runs_of 440 <"$E2E_TMP/steady.runs" | awk '{ exit !($2 - $1 >= 2850) }' || fail "the loop did not last"
tail -n1 "$E2E_TMP/steady.runs" | awk '{ exit !($1 == "silence" && $3 - $2 >= 300) }' ||
  fail "still sounding after the stop"

# A tone with its own pause: every pass is heard, the pauses are the file's own.
start_recording "$E2E_TMP/beat.raw"
"$MEDIA_PROBE" wav "$E2E_TMP/beat.wav" 2.9 >/dev/null
stop_recording
segments "$E2E_TMP/beat.raw" 440 >"$E2E_TMP/beat.runs"
note "beat: $(tr '\n' ';' <"$E2E_TMP/beat.runs")"
[ "$(runs_of 440 <"$E2E_TMP/beat.runs" | wc -l)" -ge 4 ] || fail "fewer than four passes"
for g in $(awk '$1 == "silence" { print $3 - $2 }' "$E2E_TMP/beat.runs" | sed '1d;$d'); do
  [ "$g" -ge 250 ] && [ "$g" -le 350 ] || fail "a pause of $g ms in a file with 300 ms of silence"
done

# One wave device (the null sink); unplayable and missing names are silent; a stop with nothing
# playing is harmless. Each name gets two seconds of its own before the next call would stop it,
# time enough for a sound that starts late on a loaded machine to be heard.
start_recording "$E2E_TMP/none.raw"
out=$("$MEDIA_PROBE" devices sound "$E2E_TMP/text.wav" 9 sleep 2000 sound "$E2E_TMP/missing.wav" 9 sleep 2000 sound - 0 sound - 0 |
  cut -d' ' -f2- | tr '\n' ';')
stop_recording
# (Whether the calls for the unplayable and the missing file report a failure is not relied on:
# their result is never tested, and a sound played in the background is taken before it is
# looked at.)
case "$out" in "devices 1;sound "?";sound "?";sound 1;sound 1;") ;; *) fail "sound calls: $out" ;; esac
[ "$(segments "$E2E_TMP/none.raw" | awk '$1 != "silence"' | wc -l)" -eq 0 ] || fail "something was heard"
