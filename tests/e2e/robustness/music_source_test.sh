# Music sources that cannot play, or only partly (a named pipe or an endless device must not
# hang the saver or be played as noise), under the real saver on Linux. Defined outcome
# for every case: the saver runs, ends on a key with status 0 and leaves its folder as it was;
# the music column says whether the test tone reaches the sound server.
. "$(dirname "$0")/../lib.sh"
. "$(dirname "$0")/../audio.sh"
. "$(dirname "$0")/../linux/saver_lib.sh"
. "$(dirname "$0")/robust_lib.sh"
[ -x "${BRISALO:-}" ] || { echo "the Linux program is not built" >&2; exit 77; }
BRISALO_PROGRAM=$BRISALO
e2e_init
start_xvfb
start_pulse
make_song
m="$E2E_TMP/曲"
printf 'This is a text, not a song.\n' >"$m/text.mp3"
cp "$m/text.mp3" "$m/text.wav"
head -c "$(( $(stat -c %s "$SONG") / 2 ))" "$SONG" >"$m/half.mp3"
cp "$SONG" "$m/a\"b.mp3"
mkfifo "$m/pipe.mp3" "$m/pipe.wav"
ln -s /dev/urandom "$m/noise.wav"
ln -s /dev/urandom "$m/noise.mp3"
# A path of 250 bytes still fits the 255 bytes the reader hands out; one of 300 does not.
long_path() {
  local want=$1 dir="$E2E_TMP/long" name
  mkdir -p "$dir"
  name=$(printf 'n%.0s' $(seq $(( want - ${#dir} - 5 ))))
  cp "$SONG" "$dir/$name.mp3"
  echo "$dir/$name.mp3"
}
fits=$(long_path 250)
too_long=$(long_path 300)
[ ${#fits} -eq 250 ] && [ ${#too_long} -eq 300 ] || fail "long paths of ${#fits} and ${#too_long} bytes"

# name | music | mode | repeat | file
cases=(
  "missing_file|no| 2| 0|$m/none.mp3"
  "folder|no| 2| 0|$m"
  "text_named_mp3|no| 2| 0|$m/text.mp3"
  "text_named_wav|no| 2| 0|$m/text.wav"
  "truncated_mp3_plays_its_half|yes| 2| 0|$m/half.mp3"
  "path_of_250_bytes|yes| 2| 0|$fits"
  "path_of_300_bytes|no| 2| 0|$too_long"
  "double_quote_in_name|no| 2| 0|$m/a\"b.mp3"
  "pipe_named_mp3|no| 2| 0|$m/pipe.mp3"
  "pipe_named_wav|no| 2| 0|$m/pipe.wav"
  "endless_device_named_mp3|no| 2| 0|$m/noise.mp3"
  "endless_device_named_wav|no| 2| 0|$m/noise.wav"
  "no_cd_drive_whole_disc|no| 1| 0|"
  "no_cd_drive_track_99|no| 1| 99|"
  "unknown_source_7|no| 7| 0|$SONG"
  "negative_source|no| -1| 0|$SONG"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name music mode repeat file <<<"$row"
  app=$(new_app "$name")
  write_ini "$app" "[Section]" "BGM区分=$mode" "BGMﾘﾋﾟｰﾄ=$repeat" "BGMﾌｧｲﾙ=$file"
  run_case "$name" "$app" "$music"
done

# No sound server: the saver asked for the song finds none, runs silently and still ends on a
# key (the recording listens on our server, which the saver cannot reach).
app=$(new_app no_server)
write_ini "$app" "[Section]" "BGM区分= 2" "BGMﾘﾋﾟｰﾄ= 0" "BGMﾌｧｲﾙ=$SONG"
SAVER_ENV="PULSE_SERVER=unix:$E2E_TMP/no-such-socket" run_case no_sound_server "$app" no
# The same folder with the server reachable plays: the silence above was the missing server.
run_case with_sound_server "$app" yes
