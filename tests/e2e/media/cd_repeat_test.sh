# The CD monitor repeating one track of a three-track image: track 2 starts again as soon as
# track 3 is heard; a track the disc does not have stays silent while the monitor keeps ticking.
. "$(dirname "$0")/../lib.sh"
. "$(dirname "$0")/../audio.sh"
e2e_init
start_pulse
cue=$(cd_image "$E2E_TMP/cd" 1 330 660 1320)

start_recording "$E2E_TMP/rec2.raw"
"$MEDIA_PROBE" --cd-image "$cue" cd 2 4.6 >"$E2E_TMP/ticks2"
sleep 0.3  # the sound's last part reaches the recording late: only a span of it shows the end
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
# one window of the analysis (10 ms) and the scheduling of a loaded machine come on top. The
# restart counts with track 3: a short one joins its run, and on a loaded machine it can be a
# silence of its own between track 3 and track 2, which is the same wait before track 2.
restart_silent() { awk -v i="$1" '{ l[NR] = $1 } END { exit !(l[i] == "silence" && l[i - 1] == "1320" && l[i + 1] == "660") }' "$E2E_TMP/runs2"; }
longest=0
while read -r n label start end; do
  [ "$label" = 1320 ] || continue
  restart_silent $((n + 1)) && end=$(awk -v i=$((n + 1)) 'NR == i { print $3 }' "$E2E_TMP/runs2")
  [ $((end - start)) -le "$longest" ] || longest=$((end - start))
done < <(awk '{ print NR, $0 }' "$E2E_TMP/runs2")
note "longest run of track 3, with a silent restart after it: $longest ms"
[ "$longest" -le 300 ] || fail "track 3 played $longest ms before track 2 came back"
# Silence other than before the first pass, after the last and at such a restart fails.
last=$(wc -l <"$E2E_TMP/runs2")
while read -r n label _; do
  [ "$label" = silence ] && [ "$n" -ne 1 ] && [ "$n" -ne "$last" ] && ! restart_silent "$n" &&
    fail "silence inside the repeat"
done < <(awk '{ print NR, $0 }' "$E2E_TMP/runs2")

start_recording "$E2E_TMP/rec15.raw"
"$MEDIA_PROBE" --cd-image "$cue" cd 15 2.1 >"$E2E_TMP/ticks15"
stop_recording
[ "$(grep -c ' tick -1$' "$E2E_TMP/ticks15")" -eq 10 ] || fail "repeat 15: $(tr '\n' ';' <"$E2E_TMP/ticks15")"
[ "$(segments "$E2E_TMP/rec15.raw" | awk '$1 != "silence"' | wc -l)" -eq 0 ] || fail "repeat 15 was not silent"
