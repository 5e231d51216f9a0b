#!/usr/bin/env bash
# A choice is never lost: the music file is missing when the dialog opens (a drive not yet
# mounted); the dialog shows its path, 設定 with nothing changed leaves the settings file's bytes
# as they were, and once the file is back the saver plays it.
here=$(dirname "$0")
. "$here/../lib.sh"
. "$here/../audio.sh"
. "$here/saver_lib.sh"
e2e_init
start_xvfb
start_pulse
mkdir -p "$E2E_TMP/prog" "$E2E_TMP/drive"
cp "$BRISALO" "$E2E_TMP/prog/brisalo"
BRISALO="$E2E_TMP/prog/brisalo"
INI="$E2E_TMP/prog/Brisalo.ini"
music="$E2E_TMP/drive/曲.mp3"
music_ini "$INI" 2 3 "$music"
cp "$INI" "$E2E_TMP/before.ini"

"$BRISALO" /c >"$E2E_TMP/dialog.log" 2>&1 &
app=$!
track_pid "$app"
win=$(wait_window Brisalo 10) || fail "no dialog: $(cat "$E2E_TMP/dialog.log")"
wait_screen_still || fail "the screen does not settle after the opening"  # the animation
screenshot "$E2E_TMP/missing.png"
mkdir -p "$BRISALO_BUILD/e2e-screens"
cp "$E2E_TMP/missing.png" "$BRISALO_BUILD/e2e-screens/dialog_linux_missing_music.png"
eval "$(xdotool getwindowgeometry --shell "$win")"
# The file field (a box in the panel) shows the path: more than its background there.
field=$(colours "$E2E_TMP/missing.png" "360x15+$((X + 90))+$((Y + 115))" | wc -l)
[ "$field" -ge 2 ] || fail "the missing file's path is not shown ($field colours in the field)"
xdotool mousemove $((X + 366)) $((Y + 194))
wait_screen_still 3 || true  # the button shows that it saw the cursor arrive
xdotool click 1
wait_pid_end "$app" 15 || fail "設定 did not end the dialog"
cmp -s "$INI" "$E2E_TMP/before.ini" || fail "設定 with nothing changed changed the settings file: $(od -c "$INI" | head)"
note "the settings file is byte for byte as it was"

tone_mp3 "$music" 1 440 0.3
start_recording "$E2E_TMP/back.raw"
start_saver /s
music_window_shown
await_music "$E2E_TMP/back.raw" 440 15 || fail "the file is back, but its music was not heard"
xdotool key a
expect_saver_ended "the file back: a key"
stop_recording
echo PASS
