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
sleep 0.5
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
