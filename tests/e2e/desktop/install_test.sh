#!/usr/bin/env bash
# `cmake --install` into a temporary root (DESTDIR): the files land where the desktop and the
# XScreenSaver daemon look for them. The installed program then runs as an ordinary user with a
# fresh home: --help and --version answer, the settings dialog's file chooser opens in the user's
# music folder (in the stored file's folder once there is one), saving writes ~/.config/brisalo/Brisalo.ini (created with its folder) with the
# exact bytes, and the saver plays what was chosen.
here=$(dirname "$0")
. "$here/../lib.sh"
. "$here/../audio.sh"
. "$here/../dialog/dialog_lib.sh"
. "$here/desktop_lib.sh"
e2e_init
[ -x "${BRISALO:-}" ] || { echo "BRISALO is not built" >&2; exit 77; }

ROOT="$E2E_TMP/root"
DESTDIR="$ROOT" cmake --install "$BRISALO_BUILD" --prefix /usr >"$E2E_TMP/install.log" 2>&1 ||
  fail "cmake --install failed: $(cat "$E2E_TMP/install.log")"
U="$ROOT/usr"
[ -x "$U/bin/brisalo" ] && [ -f "$U/bin/brisalo" ] || fail "no program in bin/"
[ -L "$U/libexec/xscreensaver/brisalo" ] || fail "no link among the daemon's hacks"
[ "$(readlink -f "$U/libexec/xscreensaver/brisalo")" = "$(readlink -f "$U/bin/brisalo")" ] ||
  fail "the hack link names $(readlink "$U/libexec/xscreensaver/brisalo")"
case "$(readlink "$U/libexec/xscreensaver/brisalo")" in /*) fail "the hack link is absolute" ;; esac
xml="$U/share/xscreensaver/config/brisalo.xml"
xmllint --noout "$xml" 2>"$E2E_TMP/xml.err" || fail "brisalo.xml is no XML: $(cat "$E2E_TMP/xml.err")"
[ "$(xmllint --xpath 'string(/screensaver/@name)' "$xml")" = brisalo ] || fail "brisalo.xml names no hack brisalo"
[ "$(xmllint --xpath 'string(/screensaver/command/@arg)' "$xml")" = --root ] || fail "brisalo.xml gives no --root"
[ -n "$(xmllint --xpath 'normalize-space(/screensaver/_description)' "$xml")" ] || fail "brisalo.xml has no description"
desktop="$U/share/applications/brisalo.desktop"
grep -qx 'Exec=brisalo /c' "$desktop" || fail "the desktop entry does not open the dialog"
grep -qE '^Categories=(.*;)?Settings;' "$desktop" || fail "the desktop entry is not in the Settings category"
grep -qx 'Icon=brisalo' "$desktop" || fail "the desktop entry names no icon"
for size in 16 24 32 48 64 128 256; do
  icon="$U/share/icons/hicolor/${size}x${size}/apps/brisalo.png"
  [ "$(identify -format '%m %wx%h' "$icon")" = "PNG ${size}x${size}" ] || fail "no ${size} x ${size} PNG icon"
  # Drawn at that size: the ground, the trunk and the foliage, not one colour scaled up.
  for rgb in '128 128 255' '0 0 0' '240 240 0'; do
    colours "$icon" | awk -v want="$rgb" '$2 " " $3 " " $4 == want { found = 1 } END { exit !found }' ||
      fail "the ${size} x ${size} icon lacks the colour $rgb"
  done
done
zcat "$U/share/man/man6/brisalo.6.gz" | grep -q '^\.TH BRISALO 6' || fail "no manual page"
MANWIDTH=80 man -l "$U/share/man/man6/brisalo.6.gz" 2>/dev/null | grep -q -- '--window-id' || fail "the manual page does not render"
[ -f "$U/share/doc/brisalo/copyright" ] || fail "no copyright file"

start_xvfb
start_pulse
user_setup
# The user's music folder, as xdg-user-dirs records it: the chooser opens there.
mkdir -p "$USER_HOME/.config" "$USER_HOME/Tunes"
printf '# written by xdg-user-dirs-update\nXDG_MUSIC_DIR="$HOME/Tunes"\n' >"$USER_HOME/.config/user-dirs.dirs"
tone_mp3 "$USER_HOME/Tunes/tone.mp3" 1 440 0.3
[ ${#AS_USER[@]} -eq 0 ] || chown -R nobody: "$USER_HOME"
USER_PATH="$U/bin:/usr/bin:/bin"

as_user brisalo --help >"$E2E_TMP/help.out" 2>&1 || fail "--help ended with $?"
for word in /s /c /p --root --window-id --version; do
  grep -q -- "$word" "$E2E_TMP/help.out" || fail "--help says nothing of $word"
done
[ "$(as_user brisalo --version)" = "brisalo $(sed -n 's/^project(Brisalo VERSION \([0-9.]*\).*/\1/p' "$BRISALO_SOURCE/CMakeLists.txt")" ] ||
  fail "--version says $(as_user brisalo --version)"

# The dialog: the file source, a file typed by its name alone (so it lies in the folder the
# chooser opened in), save.
PIC=12
LBL_FILE=($((PIC + 45)) $((PIC + 86)))
CMD_BGM=($((PIC + 54)) $((PIC + 110)))
CMD_SET=(366 194)
click_at() {
  xdotool mousemove $((WX + $1)) $((WY + $2))
  wait_screen_still 3 || true  # a skin button shows that it saw the cursor arrive before it goes down
  xdotool click 1
  wait_screen_still 3 || true
}
# The chooser takes the keyboard once it is under the pointer and has settled.
choose_file() {
  click_at "${CMD_BGM[@]}"
  local chooser
  chooser=$(wait_window 'ﾌｧｲﾙを開く' 10) || fail "no file chooser"
  eval "$(xdotool getwindowgeometry --shell "$chooser")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
  wait_screen_still 5 || true
  xdotool type --delay 20 "$1"
  xdotool key Return
  wait_until 5 no_shown_window 'ﾌｧｲﾙを開く' || true
  wait_screen_still 3 || true
}
as_user brisalo /c >"$E2E_TMP/dialog.log" 2>&1 &
APP=$!
track_pid "$APP"
WIN=$(wait_window Brisalo 10) || fail "no settings dialog: $(cat "$E2E_TMP/dialog.log")"
read -r WX WY < <(xdotool getwindowgeometry --shell "$WIN" | awk -F= '/^X=/{x=$2}/^Y=/{y=$2}END{print x, y}')
wait_screen_still || fail "the screen does not settle after the opening"
click_at "${LBL_FILE[@]}"
choose_file tone.mp3
# The skin button takes a click once it has seen the cursor arrive: wait for its highlight.
xdotool mousemove $((WX + CMD_SET[0])) $((WY + CMD_SET[1]))
WAIT_EVERY=0.1 wait_until 5 eval 'screenshot "$E2E_TMP/hover.png"; has_highlight_rim "$E2E_TMP/hover.png" "69x29+$((WX + 332))+$((WY + 180))"' || true
xdotool click 1
wait_pid_end "$APP" 5 || { screenshot "$E2E_TMP/unsaved.png"; mkdir -p "$BRISALO_BUILD/e2e-screens"; cp "$E2E_TMP/unsaved.png" "$BRISALO_BUILD/e2e-screens/install_unsaved.png"; fail "saving did not end the dialog (screen in e2e-screens/install_unsaved.png)"; }
INI="$USER_HOME/.config/brisalo/Brisalo.ini"
[ -f "$INI" ] || fail "no ~/.config/brisalo/Brisalo.ini: $(find "$USER_HOME" | tr '\n' ' ') $(cat "$E2E_TMP/dialog.log")"
expect_ini_bytes "$INI" " 2" " 0" "$USER_HOME/Tunes/tone.mp3" || fail "the saved settings: $(od -c "$INI" | head -8)"
[ "$(find "$ROOT" -name Brisalo.ini | wc -l)" = 0 ] || fail "a settings file in the installed tree"

# The saver plays what was chosen, and a key ends it with its music.
start_recording "$E2E_TMP/saver.raw"
xdotool mousemove 100 100
as_user brisalo /s >"$E2E_TMP/saver.log" 2>&1 &
SAVER=$!
track_pid "$SAVER"
wait_window Talvane_Main 10 >/dev/null || fail "no saver window: $(cat "$E2E_TMP/saver.log")"
# Until the tone has been heard twice: the MP3 plays in a loop.
WAIT_EVERY=0.5 wait_until 15 eval '[ "$(segments "$E2E_TMP/saver.raw" 440 | runs_of 440 | wc -l)" -ge 2 ]' || true
xdotool key a
wait_pid_end "$SAVER" 5 || fail "a key did not end the saver"
sleep 0.8  # silence after the end: only a span of recording can show it
stop_recording
segments "$E2E_TMP/saver.raw" 440 >"$E2E_TMP/saver.runs"
note "heard: $(tr '\n' ';' <"$E2E_TMP/saver.runs")"
require_sound "$E2E_TMP/saver.raw"
[ "$(runs_of 440 <"$E2E_TMP/saver.runs" | wc -l)" -ge 2 ] || fail "the chosen MP3 was not played in a loop"
tail -n1 "$E2E_TMP/saver.runs" | awk '{ exit !($1 == "silence" && $3 - $2 >= 600) }' || fail "not silent after the end"

# With a stored file the chooser opens in its folder, not the music folder: a name typed alone
# is taken from there.
mkdir -p "$USER_HOME/Other"
tone_mp3 "$USER_HOME/Other/a.mp3" 1 440 0.3
cp "$USER_HOME/Other/a.mp3" "$USER_HOME/Other/b.mp3"
[ ${#AS_USER[@]} -eq 0 ] || chown -R nobody: "$USER_HOME/Other"
music_ini "$INI" 2 0 "$USER_HOME/Other/a.mp3"
as_user brisalo /c >"$E2E_TMP/dialog2.log" 2>&1 &
APP=$!
track_pid "$APP"
WIN=$(wait_window Brisalo 10) || fail "no settings dialog the second time: $(cat "$E2E_TMP/dialog2.log")"
read -r WX WY < <(xdotool getwindowgeometry --shell "$WIN" | awk -F= '/^X=/{x=$2}/^Y=/{y=$2}END{print x, y}')
sleep 0.3
choose_file b.mp3
xdotool mousemove $((WX + CMD_SET[0])) $((WY + CMD_SET[1]))
for _ in $(seq 1 50); do
  screenshot "$E2E_TMP/hover.png"
  has_highlight_rim "$E2E_TMP/hover.png" "69x29+$((WX + 332))+$((WY + 180))" && break
  sleep 0.1
done
xdotool click 1
wait_pid_end "$APP" 5 || fail "saving did not end the second dialog (the chooser refused b.mp3: it opened in another folder?)"
expect_ini_bytes "$INI" " 2" " 0" "$USER_HOME/Other/b.mp3" ||
  fail "the chooser did not open in the stored file's folder: $(od -c "$INI" | head -8)"
echo PASS
