#!/usr/bin/env bash
# The real Brisalo.scr under Wine with a settings file written by the Linux build: its settings
# dialog shows what the file holds; the source is changed to no music and saved, and the Linux
# build reads that file back with the new source and the old track.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tools=${BRISALO_BUILD:?}/tests/settings
# shellcheck source=../windows/wine_lib.sh
. "$here/../windows/wine_lib.sh"
command -v xdotool >/dev/null || { echo "SKIP: xdotool is not installed" >&2; exit 77; }
[ -f "$tools/dlgtool_win.exe" ] || { echo "SKIP: no MinGW build of the test programs" >&2; exit 77; }
wine_setup
wine_japanese_locale

music_name='曲ｻｸﾗ.mp3'
mkdir -p "$WINEPREFIX/drive_c/Music"
: >"$WINEPREFIX/drive_c/Music/$music_name"
music="C:\\Music\\$music_name"
printf '%s' "$music" >"$WINE_TMP/path.txt"

# Written by the Linux build: the audio CD with track 5, and a music file that exists.
"$tools/settings_tool" save "$WINE_APP_DIR" 1 5 "@$WINE_TMP/path.txt" || wine_die "the Linux build could not save"

wine_start /c
controls=$WINE_TMP/controls
controls_listed() {
  wine "$tools/dlgtool_win.exe" Brisalo "Z:${controls//\//\\}" >>"$WINE_TMP/dlgtool.log" 2>&1 &&
    grep -q '^Edit|.*Music' "$controls" 2>/dev/null
}
WAIT_EVERY=0.25 wait_until 20 controls_listed || wine_die "the settings dialog did not appear"
# Its controls exist before it shows; the clicks below need it shown.
wine_wait_window Brisalo 30 || wine_die "the settings dialog was not shown ($WINE_SEEN)"
field() { grep "^$1|" "$controls" | head -n 1 | cut -d'|' -f"$2"; }
# The file box is the wide edit; the combo box holds an edit of its own.
file_box() { grep '^Edit|' "$controls" | awk -F'|' '{ split($3, r, ","); print r[3] - r[1] "|" $4 }' | sort -t'|' -k1,1nr | head -n 1 | cut -d'|' -f2-; }
[ "$(file_box)" = "$music" ] || wine_die "the file box shows '$(file_box)', not '$music'"
[ "$(field ComboBox 4)" = "5" ] || wine_die "the track box shows '$(field ComboBox 4)', not 5"
[ "$(field ComboBox 2)" = "1" ] || wine_die "the track box is disabled although the source is the CD"
echo "the Windows build shows the Linux build's settings: source CD, track 5, $music"

snapshot() { wine "$tools/dlgtool_win.exe" Brisalo "Z:${controls//\//\\}" >>"$WINE_TMP/dlgtool.log" 2>&1; }
click() {
  xdotool mousemove "$1" "$2"
  wait_screen_still 3 || true  # a skin button shows that it saw the cursor arrive
  xdotool click 1
  wait_screen_still 3 || true
}

# No music: a press on the label "無し" (at 40, 60 pixels in the panel, 23 x 13).
IFS=, read -r left top _ _ <<<"$(field BrisaloPanel 3)"
click $((left + 51)) $((top + 66))
snapshot || wine_die "the dialog went away"
[ "$(field ComboBox 2)" = "0" ] || wine_die "the track box is still enabled after choosing no music"

# The save button: the left one of the two skin buttons on the bottom row.
IFS=, read -r left top right bottom <<<"$(grep '^BrisaloSkin|' "$controls" | cut -d'|' -f3 | sort -t, -k2,2nr -k1,1n | head -n 1)"
click $(((left + right) / 2)) $(((top + bottom) / 2))
wine_expect_end "$WINE_PID" 15 Brisalo || wine_die "the dialog did not end after saving ($WINE_SEEN)"

kubun=$'BGM\x8b\xe6\x95\xaa' repeat=$'BGM\xd8\xcb\xdf\xb0\xc4' file=$'BGM\xcc\xa7\xb2\xd9'
path_cp932=$(printf '%s' "$music" | iconv -f UTF-8 -t CP932)
# The same engine as on Linux: the numbers keep their leading blank, the bytes are the Linux build's.
cmp -s "$WINE_APP_DIR/Brisalo.ini" <(printf '[Section]\r\n%s= 0\r\n%s= 5\r\n%s=%s\r\n' "$kubun" "$repeat" "$file" "$path_cp932") ||
  wine_die "the file saved by the Windows build: $(od -c "$WINE_APP_DIR/Brisalo.ini" | head -5)"

"$tools/settings_tool" load "$WINE_APP_DIR" "$WINE_TMP/load.lin" || wine_die "the Linux build could not load"
# The Windows path names no file on Linux: it is forgotten there; the source and track stay.
expected="BgmMode=0
BgmRepeat=5
BgmFile=
BgmDir=$WINE_APP_DIR"
[ "$(cat "$WINE_TMP/load.lin")" = "$expected" ] || wine_die "the Linux build read
$(cat "$WINE_TMP/load.lin")"
echo "the Linux build reads the settings saved by the Windows build: no music, track 5"
