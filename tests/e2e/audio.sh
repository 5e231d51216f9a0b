# Sound helpers of the end-to-end tests: a private PulseAudio server with a null sink, a
# recording of what reaches it, fixtures made by sox and lame, and the analysis of a recording.
# Source after lib.sh and call e2e_init first:
#   . "$(dirname "$0")/../audio.sh"

MEDIA_TOOLS="${BRISALO_BUILD:-}/tests/e2e/media/tools"
MEDIA_PROBE="$MEDIA_TOOLS/media_probe"
TONE_SEGMENTS="$MEDIA_TOOLS/tone_segments"

# Starts the server on a socket of its own and exports PULSE_SERVER. Its own HOME and runtime
# folder keep it from writing into the user's. A silent stream with a short latency keeps the
# null sink from working in 2-second blocks, so sound and ends of files arrive on time.
start_pulse() {
  command -v pulseaudio >/dev/null && command -v parec >/dev/null || { echo "PulseAudio is not installed" >&2; exit 77; }
  case "${HOME:-}" in "$E2E_TMP"/*) ;; *) export HOME="$E2E_TMP/home" ;; esac
  case "${XDG_RUNTIME_DIR:-}" in "$E2E_TMP"/*) ;; *) export XDG_RUNTIME_DIR="$E2E_TMP/run" ;; esac
  mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  mkdir -p "$XDG_RUNTIME_DIR/pulse"
  local socket="$XDG_RUNTIME_DIR/pulse/native"
  # The server would register on the session bus, and without one it would start one through
  # dbus-launch that outlives the test: the test's server needs none.
  DBUS_SESSION_BUS_ADDRESS=disabled: \
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit=yes --use-pid-file=no --disable-shm=yes \
    -L "module-native-protocol-unix socket=$socket auth-anonymous=1" \
    -L "module-null-sink sink_name=brisalo_sink rate=44100 channels=2" \
    --log-target=file:"$E2E_TMP/pulse.log" >/dev/null 2>&1 &
  PULSE_PID=$!
  track_pid "$PULSE_PID"
  pulse_answers() {
    pactl info >/dev/null 2>&1 && return 0
    pid_alive "$PULSE_PID" || fail "PulseAudio did not start: $(cat "$E2E_TMP/pulse.log" 2>/dev/null)"
    return 1
  }
  export PULSE_SERVER="unix:$socket"
  wait_until 5 pulse_answers || true
  pactl info >/dev/null 2>&1 || fail "PulseAudio does not answer"
  pacat --playback --raw --latency-msec=20 --device=brisalo_sink </dev/zero 2>>"$E2E_TMP/pacat.log" &
  track_pid $!
  # A new server delivers its first second or two in one block; wait until sound flows in
  # small steps, so that the ends of files are reported on time from the first test step on.
  parec --device=brisalo_sink.monitor --raw --latency-msec=20 >"$E2E_TMP/warmup.raw" 2>/dev/null &
  local warm=$!
  wait_file "$E2E_TMP/warmup.raw" 5 || true
  kill "$warm" 2>/dev/null || true
  wait "$warm" 2>/dev/null || true
  [ -s "$E2E_TMP/warmup.raw" ] || fail "no sound data flows through the null sink"
  rm -f "$E2E_TMP/warmup.raw"
  # The plugin registry is built once per build tree (about 2 s), not once per test.
  export GST_REGISTRY="${BRISALO_BUILD:-$E2E_TMP}/gst-registry-tests.bin"
}

# Records what reaches the sink into FILE (raw 16-bit stereo 44100 Hz) until stop_recording.
start_recording() {
  REC_FILE=$1
  parec --device=brisalo_sink.monitor --raw --format=s16le --rate=44100 --channels=2 --latency-msec=20 \
    >"$1" 2>>"$E2E_TMP/parec.log" &
  REC_PID=$!
  track_pid "$REC_PID"
  wait_file "$1" 5 || fail "no sound data reaches the recording"
  REC_START_MS=$(now_ms)
}
stop_recording() {
  # A recorder starved of the processor (beside a CPU hog) is seconds behind the sink: it is
  # stopped once the file holds the time that has passed (less 300 ms), or after 10 s.
  local want=$(( ($(now_ms) - REC_START_MS - 300) * 176400 / 1000 )) i
  for i in $(seq 1 500); do
    [ "$(stat -c %s "$REC_FILE" 2>/dev/null || echo 0)" -ge "$want" ] && break
    sleep 0.02
  done
  kill "$REC_PID" 2>/dev/null || true
  wait "$REC_PID" 2>/dev/null || true
}

# tone FILE.wav SECONDS FREQ [SILENCE_SECONDS]: a sine tone, optionally followed by silence.
tone_wav() {
  local out=$1 secs=$2 freq=$3 pause=${4:-0}
  command -v sox >/dev/null || { echo "sox is not installed" >&2; exit 77; }
  sox -n -r 44100 -c 2 -b 16 "$out" synth "$secs" sine "$freq" vol 0.5 pad 0 "$pause"
}
tone_mp3() {
  local out=$1
  command -v lame >/dev/null || { echo "lame is not installed" >&2; exit 77; }
  tone_wav "$E2E_TMP/mp3-source.wav" "$2" "$3" "${4:-0}"
  lame --quiet -b 128 "$E2E_TMP/mp3-source.wav" "$out"
}

# Prints the runs of a recording: "LABEL START_MS END_MS" (see tone_segments).
segments() { "$TONE_SEGMENTS" "$@"; }

# The runs of one label, one "START END" a line.
runs_of() { awk -v l="$1" '$1 == l { print $2, $3 }'; }

# Fails unless the recording holds sound at all (guards against analysing an empty capture).
require_sound() {
  segments "$1" | awk '$1 != "silence" { found = 1 } END { exit !found }' || fail "nothing was heard at the sink: $(segments "$1" | tr '\n' ';')"
}

# Music that must not be heard may still start late: a loaded machine delays the open and the
# start, and the MP3 loop's one-second timer or the CD monitor's ticks could start a wrong sound
# seconds after the window. So a case that must stay silent listens from the moment the saver's
# window shows (music_window_shown) for silence_ms: three times the longest delay from the
# window to the first sound that a case of this run which plays has seen (music_heard keeps
# it), at least 4 s (two ticks of the loop timer and a margin), at most 20 s.
MUSIC_LATEST_MS=0
music_window_shown() { WINDOW_SHOWN_MS=$(now_ms); }
silence_ms() {
  local ms=$((3 * MUSIC_LATEST_MS))
  [ "$ms" -ge 4000 ] || ms=4000
  [ "$ms" -le 20000 ] || ms=20000
  echo "$ms"
}
# listen_for_silence: waits until silence_ms have passed since the window showed (what the
# caller did meanwhile counts); the recording goes on, and the caller checks it after the exit.
listen_for_silence() {
  local left=$(( WINDOW_SHOWN_MS + $(silence_ms) - $(now_ms) ))
  [ "$left" -le 0 ] || sleep "$(awk -v ms="$left" 'BEGIN { printf "%.3f", ms / 1000 }')"
}
# music_heard REC FREQ: true when FREQ is heard in the recording REC (started before the window
# showed); its delay after the window is kept for silence_ms.
music_heard() {
  local first delay
  first=$(segments "$1" "$2" | awk -v f="$2" '$1 == f { print $2; exit }')
  [ -n "$first" ] || return 1
  delay=$(( REC_START_MS + first - WINDOW_SHOWN_MS ))
  note "the tone came $delay ms after the window"
  [ "$delay" -le "$MUSIC_LATEST_MS" ] || MUSIC_LATEST_MS=$delay
}
# await_music REC FREQ SECONDS: music_heard, waiting for it up to SECONDS after the window.
await_music() {
  local deadline=$(( WINDOW_SHOWN_MS + $3 * 1000 ))
  until music_heard "$1" "$2"; do
    [ "$(now_ms)" -lt "$deadline" ] || return 1
    sleep 0.2
  done
}

# tone_in REC FREQ: true when FREQ is heard anywhere in the recording REC.
tone_in() { segments "$1" "$2" | awk -v f="$2" '$1 == f { found = 1 } END { exit !found }'; }

# tone_heard REC FREQ RUNS: true when FREQ is heard in the recording REC; the recording's runs go
# to the file RUNS, for a message that says what was heard instead.
tone_heard() {
  segments "$1" "$2" >"$3"
  [ "$(runs_of "$2" <"$3" | wc -l)" -ge 1 ]
}
# wait_tone REC FREQ RUNS: tone_heard, tried every half second for 15 s at the most (a loaded
# machine starts the music late).
wait_tone() {
  # Each look analyses the whole recording so far: twice a second is often enough.
  WAIT_EVERY=0.5 wait_until 15 tone_heard "$@"
}

# cd_image DIR SECONDS FREQ...: a BIN/CUE image of audio tracks, one sine tone each; prints the
# CUE's absolute path. Each track is a whole number of seconds (75 sectors a second).
cd_image() {
  local dir=$1 secs=$2
  shift 2
  mkdir -p "$dir"
  : >"$dir/disc.bin"
  printf 'FILE "disc.bin" BINARY\r\n' >"$dir/disc.cue"
  local n=1 start=0 freq
  for freq in "$@"; do
    sox -n -r 44100 -c 2 -b 16 -e signed-integer -L -t raw - synth "$secs" sine "$freq" vol 0.5 >>"$dir/disc.bin"
    printf '  TRACK %02d AUDIO\r\n    INDEX 01 %02d:%02d:00\r\n' "$n" $((start / 60)) $((start % 60)) >>"$dir/disc.cue"
    n=$((n + 1))
    start=$((start + secs))
  done
  echo "$(cd "$dir" && pwd)/disc.cue"
}

# music_ini FILE MODE REPEAT PATH: the settings file as the settings dialog writes it (code
# page 932, CR LF).
music_ini() {
  printf '[Section]\r\nBGM区分= %s\r\nBGMﾘﾋﾟｰﾄ= %s\r\nBGMﾌｧｲﾙ=%s\r\n' "$2" "$3" "$4" | iconv -f UTF-8 -t CP932 >"$1"
}

