# Without a sound server nothing pretends to play: no wave device, and the opens and a sound
# played to its end fail.
. "$(dirname "$0")/../lib.sh"
. "$(dirname "$0")/../audio.sh"
e2e_init
export HOME="$E2E_TMP/home" XDG_RUNTIME_DIR="$E2E_TMP/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export PULSE_SERVER="unix:$E2E_TMP/no-such-socket"
export GST_REGISTRY="${BRISALO_BUILD:-$E2E_TMP}/gst-registry-tests.bin"
tone_mp3 "$E2E_TMP/a.mp3" 0.5 440
tone_wav "$E2E_TMP/a.wav" 0.5 440
cue=$(cd_image "$E2E_TMP/cd" 1 330 660)
out=$("$MEDIA_PROBE" --cd-image "$cue" devices mci "open \"$E2E_TMP/a.mp3\" type MPEGVideo Alias MP3Play" \
  mci "open \"$E2E_TMP/none.mp3\" type MPEGVideo Alias MP3Play" mci "open cdaudio" sound "$E2E_TMP/a.wav" 0 |
  cut -d' ' -f2- | tr '\n' ';')
[ "$out" = "devices 0;mci 277 ;mci 275 ;mci 277 ;sound 0;" ] || fail "without a server: $out"
