# The CD monitor on a disc image of three tone tracks: the device's replies, then the whole disc
# heard in order and started again after its end.
. "$(dirname "$0")/../lib.sh"
. "$(dirname "$0")/../audio.sh"
e2e_init
start_pulse
cue=$(cd_image "$E2E_TMP/cd" 1 330 660 1320)

"$MEDIA_PROBE" --cd-image "$cue" mci "open cdaudio" mci "status cdaudio mode" mci "set cdaudio time format tmsf" \
  mci "status cdaudio number of tracks" mci "status cdaudio position track 2" mci "status cdaudio current track" \
  mci "play cdaudio from 03:00:00:00" mci "status cdaudio mode" mci "close cdaudio" >"$E2E_TMP/replies"
replies=$(cut -d' ' -f2- "$E2E_TMP/replies" | tr '\n' ';')
[ "$replies" = "mci 0 ;mci 0 stopped;mci 0 ;mci 0 3;mci 0 02:00:00:00;mci 0 1;mci 0 ;mci 0 playing;mci 0 ;" ] ||
  fail "device replies: $replies"

start_recording "$E2E_TMP/rec.raw"
"$MEDIA_PROBE" --cd-image "$cue" cd 0 6.8 >"$E2E_TMP/ticks"
sleep 0.4  # the sound's last part reaches the recording late: only a span of it shows the end
stop_recording
segments "$E2E_TMP/rec.raw" 330 660 1320 >"$E2E_TMP/runs"
note "heard: $(tr '\n' ';' <"$E2E_TMP/runs")"
grep -q ' tick 0$' "$E2E_TMP/ticks" && fail "the monitor gave up on a playable disc"
# The tracks in disc order, twice: after the end of the disc the next play starts at track 1.
order=$(awk '$1 != "silence" && $3 - $2 >= 800 { printf "%s ", $1 }' "$E2E_TMP/runs")
case "$order" in
  "330 660 1320 330 660 1320 "*) ;;
  *) fail "whole disc not heard twice in order: $order" ;;
esac
# Nothing but the three tones, and silence only before the first pass, between passes (the
# next tick after the end) and after the close.
awk '$1 == "?" { exit 1 }' "$E2E_TMP/runs" || fail "unexpected sound"
gaps=$(awk 'NR > 1 && $1 == "silence" { print $3 - $2 }' "$E2E_TMP/runs" | head -n -1)
for g in $gaps; do [ "$g" -le 450 ] || fail "a gap of $g ms between passes"; done
tail -n1 "$E2E_TMP/runs" | grep -q '^silence' || fail "still playing after the close"

# A disc with a data track: the data is not played as sound.
mkdir -p "$E2E_TMP/mixed"
sox -n -r 44100 -c 2 -b 16 -e signed-integer -L -t raw - synth 1 sine 330 vol 0.5 >"$E2E_TMP/mixed/disc.bin"
head -c $((75 * 2352)) /dev/urandom >>"$E2E_TMP/mixed/disc.bin"
printf 'FILE "disc.bin" BINARY\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n  TRACK 02 MODE1/2352\r\n    INDEX 01 00:01:00\r\n' \
  >"$E2E_TMP/mixed/disc.cue"
start_recording "$E2E_TMP/mixed.raw"
"$MEDIA_PROBE" --cd-image "$E2E_TMP/mixed/disc.cue" cd 0 1.9 >/dev/null
stop_recording
segments "$E2E_TMP/mixed.raw" 330 >"$E2E_TMP/mixed.runs"
note "mixed disc heard: $(tr '\n' ';' <"$E2E_TMP/mixed.runs")"
[ "$(runs_of 330 <"$E2E_TMP/mixed.runs" | wc -l)" -eq 1 ] || fail "the audio track was not heard once"
awk '$1 == "?" { exit 1 }' "$E2E_TMP/mixed.runs" || fail "the data track was heard as noise"
