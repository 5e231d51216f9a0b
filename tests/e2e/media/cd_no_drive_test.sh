# No drive and no image: the open fails as the media control interface's does (266), and the
# first tick of the monitor gives up.
. "$(dirname "$0")/../lib.sh"
. "$(dirname "$0")/../audio.sh"
e2e_init
start_pulse
if [ -n "$(ls /dev/cdrom /dev/sr[0-9]* 2>/dev/null)" ]; then
  echo "this machine has a CD drive" >&2
  exit 77
fi
out=$("$MEDIA_PROBE" mci "open cdaudio" cd 0 1.0 | cut -d' ' -f2- | tr '\n' ';')
[ "$out" = "mci 266 ;tick 0;cd done;" ] || fail "without a drive: $out"
