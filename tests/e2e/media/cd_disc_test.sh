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
sleep 0.4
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
