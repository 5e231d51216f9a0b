#!/usr/bin/env bash
# A save of the settings dialog that cannot be written says why: a file marked read-only, a
# read-only drive, a full disk, a folder in the settings file's place and a folder of another
# user each give a message of their own (their pictures differ pairwise, and are kept among the
# screens), the dialog stays open and the settings file is left as it was.
. "$(dirname "$0")/../lib.sh"
e2e_init
[ -x "${BRISALO:-}" ] || { echo "BRISALO is not built" >&2; exit 77; }
[ "$(id -u)" = 0 ] || { echo "mounting the small drives needs root" >&2; exit 77; }
command -v setpriv >/dev/null || exit 77
start_xvfb
mnt="$E2E_TMP/mnt"
mkdir -p "$mnt" "$E2E_TMP/prog"
mount -t tmpfs -o size=256k,mode=755 tmpfs "$mnt" || { echo "no tmpfs can be mounted here" >&2; exit 77; }
on_cleanup "umount -l '$mnt' 2>/dev/null"
cp "$BRISALO" "$E2E_TMP/prog/brisalo"
chmod 755 "$E2E_TMP" "$E2E_TMP/prog"
CMD_SET=(366 194)

# fails_with CAUSE [PREFIX...]: the dialog with the settings in $mnt/case/brisalo (one path for
# every cause, so that only the cause can tell the messages apart), 設定, then the message: its
# picture is kept as CAUSE.png.
fails_with() {
  local cause=$1
  shift
  local n
  XDG_CONFIG_HOME="$mnt/case" "$@" "$E2E_TMP/prog/brisalo" /c >"$E2E_TMP/$cause.log" 2>&1 &
  local app=$!
  track_pid "$app"
  local win
  win=$(wait_window Brisalo 10) || fail "$cause: no dialog: $(cat "$E2E_TMP/$cause.log")"
  wait_screen_still || fail "$cause: the screen does not settle after the opening"  # the animation
  eval "$(xdotool getwindowgeometry --shell "$win")"
  xdotool mousemove $((X + CMD_SET[0])) $((Y + CMD_SET[1]))
  wait_screen_still 3 || true  # the button shows that it saw the cursor arrive
  xdotool click 1
  message_shown() { n=$(xdotool search --onlyvisible --name '^Brisalo$' | wc -l); [ "$n" -ge 2 ]; }
  WAIT_EVERY=0.1 wait_until 10 message_shown || true
  [ "$n" -ge 2 ] || fail "$cause: no message after 設定"
  wait_screen_still 3 || true
  local box
  box=$(xdotool search --onlyvisible --name '^Brisalo$' | grep -vx "$win" | head -n1)
  eval "$(xdotool getwindowgeometry --shell "$box")"
  screenshot "$E2E_TMP/shot.png"
  convert "$E2E_TMP/shot.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$E2E_TMP/$cause.png"
  cp "$E2E_TMP/$cause.png" "$BRISALO_BUILD/e2e-screens/save_failure_linux_$cause.png" 2>/dev/null || true
  xdotool key Return
  # A program that ended with the message would be gone within this time.
  stays_for 0.3 pid_alive "$app" || fail "$cause: the program ended without saving"
  kill "$app"
  wait_pid_end "$app" 5 || fail "$cause: the dialog does not end on SIGTERM"
}
# settings_in: a new settings file at the one path; what the last cause left is kept aside.
settings_in() {
  rm -rf "$mnt/case"
  mkdir -p "$mnt/case/brisalo"
  printf '[Section]\r\n' >"$mnt/case/brisalo/Brisalo.ini"
}
unchanged() { cmp -s "$mnt/case/brisalo/Brisalo.ini" <(printf '[Section]\r\n') || fail "$1: the settings file changed"; }

settings_in
chmod 444 "$mnt/case/brisalo/Brisalo.ini"
fails_with readonly_file
unchanged readonly_file
rm -rf "$mnt/case"
mkdir -p "$mnt/case/brisalo/Brisalo.ini"
fails_with folder
settings_in
chmod 755 "$mnt/case" "$mnt/case/brisalo"
mkdir -p "$E2E_TMP/nobody-run"
chown nobody "$E2E_TMP/nobody-run"
chmod 700 "$E2E_TMP/nobody-run"
fails_with private setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME="$E2E_TMP/nobody-run" XDG_RUNTIME_DIR="$E2E_TMP/nobody-run"
unchanged private
settings_in
dd if=/dev/zero of="$mnt/filler" bs=4k 2>/dev/null || true
fails_with full
unchanged full
rm -f "$mnt/filler"
settings_in
mount -o remount,ro "$mnt"
fails_with readonly_drive
mount -o remount,rw "$mnt"
unchanged readonly_drive

causes=(readonly_file folder private full readonly_drive)
for a in "${causes[@]}"; do
  for b in "${causes[@]}"; do
    [ "$a" \< "$b" ] || continue
    [ "$a-$b" = readonly_drive-readonly_file ] || [ "$a-$b" = readonly_file-readonly_drive ] && continue
    diff=$(compare -metric AE "$E2E_TMP/$a.png" "$E2E_TMP/$b.png" null: 2>&1 || true)
    [ "$diff" != 0 ] || fail "the messages for $a and $b are the same"
  done
done
echo PASS
