# The CD monitor repeating one track of a three-track image: track 2 starts again as soon as
# track 3 is heard; a track the disc does not have stays silent while the monitor keeps ticking.
. "$(dirname "$0")/../lib.sh"
. "$(dirname "$0")/../audio.sh"
e2e_init
start_pulse
cue=$(cd_image "$E2E_TMP/cd" 1 330 660 1320)

start_recording "$E2E_TMP/rec2.raw"
"$MEDIA_PROBE" --cd-image "$cue" cd 2 4.6 >"$E2E_TMP/ticks2"
sleep 0.3
stop_recording
segments "$E2E_TMP/rec2.raw" 330 660 1320 >"$E2E_TMP/runs2"
note "repeat 2 heard: $(tr '\n' ';' <"$E2E_TMP/runs2")"
grep -q ' tick 0$' "$E2E_TMP/ticks2" && fail "the monitor gave up"
[ "$(runs_of 330 <"$E2E_TMP/runs2" | wc -l)" -eq 0 ] || fail "track 1 was heard"
# Passes of track 2 (1 s each), counted by length: when the tick sends track 2 back before any of
# track 3 has reached the sink (the output's buffer is larger on a loaded machine), two passes
# join into one run. So track 3 is heard between some passes, not necessarily between all.
passes=$(runs_of 660 <"$E2E_TMP/runs2" | awk '{ n += int(($2 - $1 + 500) / 1000) } END { print n + 0 }')
[ "$passes" -ge 4 ] || fail "track 2 was not repeated ($passes passes)"
[ "$(runs_of 1320 <"$E2E_TMP/runs2" | wc -l)" -ge 1 ] || fail "track 3 never began"
# Track 3 is heard only until the next tick (200 ms apart) notices it; the restart of the output,
# one window of the analysis (10 ms) and the scheduling of a loaded machine come on top.
longest=$(runs_of 1320 <"$E2E_TMP/runs2" | awk '{ d = $2 - $1; if (d > m) m = d } END { print m + 0 }')
note "longest run of track 3: $longest ms"
[ "$longest" -le 300 ] || fail "track 3 played $longest ms before track 2 came back"
awk '$1 == "silence" { n++ } END { exit n > 2 }' "$E2E_TMP/runs2" || fail "silence inside the repeat"

start_recording "$E2E_TMP/rec15.raw"
"$MEDIA_PROBE" --cd-image "$cue" cd 15 2.1 >"$E2E_TMP/ticks15"
stop_recording
[ "$(grep -c ' tick -1$' "$E2E_TMP/ticks15")" -eq 10 ] || fail "repeat 15: $(tr '\n' ';' <"$E2E_TMP/ticks15")"
[ "$(segments "$E2E_TMP/rec15.raw" | awk '$1 != "silence"' | wc -l)" -eq 0 ] || fail "repeat 15 was not silent"
