#!/usr/bin/env bash
# Debian's mate-screensaver with the release's package installed, as an ordinary user: the daemon
# and its settings (mate-screensaver-preferences) find Brisalo among their screen savers by the
# package's entry; the settings' preview runs the hack in its small window, fitted and silent;
# and `mate-screensaver-command --activate` runs it full screen with the daemon's stripped
# environment (no XDG_RUNTIME_DIR, no PULSE_SERVER): the trees are drawn and the music chosen in
# the user's settings is heard at the user's sound server in /run/user/UID.
here=$(dirname "$0")
. "$here/../lib.sh"
. "$here/../audio.sh"
. "$here/../desktop/desktop_lib.sh"
. "$here/release_lib.sh"
e2e_init
for tool in apt mate-screensaver mate-screensaver-command mate-screensaver-preferences dbus-launch gsettings \
    setpriv useradd flock; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 77; }
done
[ "$(id -u)" = 0 ] || { echo "installing a package and making a user need root" >&2; exit 77; }
deb="$RELEASE_DIST/brisalo_${RELEASE_VERSION}_amd64.deb"
[ -f "$deb" ] || fail "no package $deb"

# The package goes where the daemon runs hacks from (/usr/libexec/xscreensaver), one test at a time.
installed() { dpkg-query -W -f='${db:Status-Status}' brisalo 2>/dev/null | grep -qx installed; }
exec 8>/tmp/brisalo-apt.lock
flock -w 900 8 || fail "waited 15 minutes for /tmp/brisalo-apt.lock"
if installed; then echo "brisalo is installed on this machine: not installing over it" >&2; exit 77; fi
[ ! -e /usr/bin/brisalo ] && [ ! -L /usr/libexec/xscreensaver/brisalo ] ||
  { echo "a hand install of brisalo is there: not installing over it" >&2; exit 77; }
on_cleanup 'installed && DEBIAN_FRONTEND=noninteractive apt-get remove -y -q brisalo >/dev/null 2>&1'
(cd "$RELEASE_DIST" && DEBIAN_FRONTEND=noninteractive apt install -y -q -o DPkg::Lock::Timeout=600 "./$(basename "$deb")") \
  >>"$E2E_TMP/apt.log" 2>&1 || fail "apt install failed: $(tail -n 20 "$E2E_TMP/apt.log")"
entry=/usr/share/applications/screensavers/brisalo.desktop
[ -f "$entry" ] || fail "the package put no $entry"

start_xvfb
start_pulse

# An ordinary user of its own, with a home and the runtime folder a login session would give it.
user=brisalo-e2e
getent passwd "$user" >/dev/null || useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user" ||
  fail "could not make the user $user"
uid=$(id -u "$user")
home="$E2E_TMP/mate-home"
mkdir -p "$home"
chmod 711 "$E2E_TMP"
run=/run/user/$uid
[ ! -e "$run" ] || { echo "$run is there already (a session of $user?)" >&2; exit 77; }
made_run_user=$([ -d /run/user ] && echo no || echo yes)
mkdir -p "$run/pulse"
on_cleanup "rm -rf '$run'"
# The machine is left as it was: /run/user too, when the test made it.
[ "$made_run_user" = no ] || on_cleanup "rmdir /run/user"
# The user's sound server: the test's null-sink server, reached where the user's own would be.
chmod 711 "$XDG_RUNTIME_DIR" "$XDG_RUNTIME_DIR/pulse"
ln -s "${PULSE_SERVER#unix:}" "$run/pulse/native"
chown -R "$user:" "$run" "$home"
chmod 700 "$run" "$run/pulse"
# The music: a tone of 440 Hz in the user's settings.
mkdir -p "$home/music" "$home/.config/brisalo"
tone_mp3 "$home/music/tone.mp3" 1 440 0.3
music_ini "$home/.config/brisalo/Brisalo.ini" 2 0 "$home/music/tone.mp3"
chown -R "$user:" "$home"

# The user's session: a D-Bus session bus, the settings in dconf, the daemon.
as_mate() {
  setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups \
    env -i HOME="$home" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin LANG=C.UTF-8 XDG_RUNTIME_DIR="$run" \
    XDG_CURRENT_DESKTOP=MATE ${DBUS_SESSION_BUS_ADDRESS:+DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS"} "$@"
}
eval "$(as_mate dbus-launch --sh-syntax)"
[ -n "${DBUS_SESSION_BUS_PID:-}" ] || fail "no session bus"
on_cleanup "kill $DBUS_SESSION_BUS_PID 2>/dev/null"
as_mate gsettings set org.mate.screensaver mode single
as_mate gsettings set org.mate.screensaver themes "['screensavers-brisalo']"
as_mate gsettings set org.mate.screensaver lock-enabled false
as_mate gsettings set org.mate.screensaver idle-activation-enabled false
[ "$(as_mate gsettings get org.mate.screensaver themes)" = "['screensavers-brisalo']" ] ||
  fail "the theme did not stay in the settings"
on_cleanup 'for p in $(pgrep -u '"$uid"'); do kill "$p" 2>/dev/null; done'

# brisalo_of PARENT_NAME: the pid of a brisalo of the user whose parent is named so (comm).
brisalo_of() {
  local p parent
  for p in $(pgrep -u "$uid" -x brisalo); do
    parent=$(awk '{ print $4 }' "/proc/$p/stat" 2>/dev/null)
    [ "$(cat "/proc/$parent/comm" 2>/dev/null)" = "$1" ] && { echo "$p"; return 0; }
  done
  return 1
}
wait_brisalo_of() {
  local i
  for i in $(seq 100); do
    brisalo_of "$1" && return 0
    sleep 0.1
  done
  return 1
}

# 1. The settings: the current theme is Brisalo, so its preview starts in the settings' window.
as_mate mate-screensaver-preferences >"$E2E_TMP/prefs.log" 2>&1 &
prefs=$!
track_pid "$prefs"
preview=$(wait_brisalo_of mate-screensave) || fail "the settings started no preview of brisalo: $(tail -n 5 "$E2E_TMP/prefs.log")"
window=$(tr '\0' '\n' <"/proc/$preview/environ" | sed -n 's/^XSCREENSAVER_WINDOW=//p')
[ -n "$window" ] || fail "the preview has no XSCREENSAVER_WINDOW"
eval "$(xdotool getwindowgeometry --shell "$((window))")"
[ "$WIDTH" -lt 1024 ] || fail "the preview's window is not small: ${WIDTH}x$HEIGHT"
start_recording "$E2E_TMP/preview.raw"
ground=0
for _ in $(seq 100); do
  screenshot "$E2E_TMP/prefs.png"
  ground=$(colours "$E2E_TMP/prefs.png" "${WIDTH}x${HEIGHT}+${X}+${Y}" | awk '$2 == 128 && $3 == 128 && $4 == 255 { print $1 }')
  [ "${ground:-0}" -gt $((WIDTH * HEIGHT / 2)) ] && break
  sleep 0.1
done
mkdir -p "$BRISALO_BUILD/e2e-screens"
cp "$E2E_TMP/prefs.png" "$BRISALO_BUILD/e2e-screens/mate_preferences.png"
[ "${ground:-0}" -gt $((WIDTH * HEIGHT / 2)) ] || fail "the preview (${WIDTH}x$HEIGHT at $X,$Y) is not drawn: ${ground:-0} ground pixels"
sleep 3
stop_recording
[ -z "$(streams_of "$preview")" ] || fail "the preview plays to the sound server"
! music_heard "$E2E_TMP/preview.raw" 440 || fail "the preview is heard"
note "the settings list Brisalo and preview it in ${WIDTH}x$HEIGHT, silent"
# Closed as a user closes it (its title bar's close box): the settings end their preview.
prefs_win=$(xdotool search --onlyvisible --name '^Screensaver Preferences$' 2>/dev/null | head -n1 || true)
[ -n "$prefs_win" ] || fail "no window of the settings"
"$BRISALO_BUILD/tests/e2e/dialog/tools/x11close" "$prefs_win" || fail "the settings' window takes no close request"
wait_pid_end "$prefs" 10 || fail "the settings do not end when closed"
wait_pid_end "$preview" 5 || fail "the preview outlives the settings"

# 2. The daemon finds the theme by the entry, and runs the hack with its own environment.
as_mate mate-screensaver --no-daemon --debug >"$E2E_TMP/daemon.log" 2>&1 &
daemon=$!
track_pid "$daemon"
for _ in $(seq 100); do
  as_mate mate-screensaver-command --query >/dev/null 2>&1 && break
  sleep 0.1
done
start_recording "$E2E_TMP/saver.raw"
as_mate mate-screensaver-command --activate >>"$E2E_TMP/command.log" 2>&1 || fail "--activate failed"
music_window_shown
hack=$(wait_brisalo_of mate-screensave) || fail "the daemon ran no brisalo: $(grep -i 'command for job' "$E2E_TMP/daemon.log")"
grep -q "Setting command for job: '/usr/libexec/xscreensaver/brisalo --root'" "$E2E_TMP/daemon.log" ||
  fail "the daemon did not take the entry's command: $(grep -i 'command for job' "$E2E_TMP/daemon.log")"
tr '\0' '\n' <"/proc/$hack/environ" >"$E2E_TMP/hack.env"
note "the hack's environment: $(cut -d= -f1 "$E2E_TMP/hack.env" | tr '\n' ' ')"
! grep -qE '^(XDG_RUNTIME_DIR|PULSE_SERVER)=' "$E2E_TMP/hack.env" ||
  fail "the daemon gave the hack a way to the sound server: $(grep -E '^(XDG_RUNTIME_DIR|PULSE_SERVER)=' "$E2E_TMP/hack.env")"
await_music "$E2E_TMP/saver.raw" 440 15 || fail "the music chosen in the user's settings is not heard"
drawn=0
for _ in $(seq 50); do
  read -r g t < <(saver_pixels 1024 768 0 0)
  [ "$g" -gt 100000 ] && [ "$t" -gt 100 ] && { drawn=1; break; }
  sleep 0.2
done
cp "$E2E_TMP/shot.png" "$BRISALO_BUILD/e2e-screens/mate_saver.png"
[ "$drawn" = 1 ] || fail "no trees on the screen ($g ground, $t tree pixels)"
as_mate mate-screensaver-command --deactivate >>"$E2E_TMP/command.log" 2>&1
wait_pid_end "$hack" 10 || fail "the hack outlives the deactivation"
stop_recording
note "activated: trees drawn and the music heard with the daemon's environment"
echo PASS
