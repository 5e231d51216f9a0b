#!/usr/bin/env bash
# Where Brisalo.scr keeps its settings under Wine, run as an ordinary user with the program in a
# folder that user cannot write to (as in the Windows folder):
#  - no file beside the program: 設定 creates %APPDATA%\Brisalo\Brisalo.ini with its folder, in
#    the exact bytes, and the next start shows what it holds;
#  - a file beside the program (a portable copy): that file is read and written, and the one in
#    %APPDATA% is left alone.
set -euo pipefail
source "$(dirname "$0")/wine_lib.sh"
source "$(dirname "$0")/../dialog/dialog_lib.sh"
command -v setpriv >/dev/null && getent passwd nobody >/dev/null || { echo "SKIP: no ordinary user to run as" >&2; exit 77; }
wine_dialog_tools
wine_setup
E2E_TMP=$WINE_TMP
wine_japanese_locale

# Wine and its prefix belong to the user; the program's folder stays root's.
user=(setpriv --reuid=nobody --regid="$(id -gn nobody)" --clear-groups)
wineserver -k >/dev/null 2>&1 || true
wineserver -w >/dev/null 2>&1 || true
# The prefix names root's folder of the wineserver: the user's server makes its own.
rm -f "$WINEPREFIX/wineserver"
chown -R nobody: "$HOME" "$XDG_RUNTIME_DIR" "$WINEPREFIX"
chown -R root: "$WINE_APP_DIR"
chmod 755 "$WINE_APP_DIR"
chmod 1777 "$WINE_TMP"
wine() { "${user[@]}" /usr/bin/wine "$@"; }
wineserver() { "${user[@]}" /usr/bin/wineserver "$@"; }
"${user[@]}" touch "$WINE_APP_DIR/probe" 2>/dev/null && wine_die "the program's folder is writable by the user"

BESIDE="$WINE_APP_DIR/Brisalo.ini"
USER_DIR="$WINEPREFIX/drive_c/users/nobody/AppData/Roaming/Brisalo"
USER_INI="$USER_DIR/Brisalo.ini"
mkdir -p "$WINEPREFIX/drive_c/music"
: >"$WINEPREFIX/drive_c/music/tone.mp3"
music='C:\music\tone.mp3'

# The music source's CD label, in the panel (at 40, 40 pixels, 43 x 13).
click_cd() {
  local left top
  IFS=, read -r left top _ _ <<<"$(wine_field BrisaloPanel 3)"
  xdotool mousemove $((left + 50)) $((top + 46))
  wait_screen_still 3 || true
  xdotool click 1
  wait_screen_still 3 || true
}
save() {
  wine_click_button save
  wine_expect_end "$APP" 30 Brisalo || wine_die "設定 did not end the program ($WINE_SEEN)"
}

# 1. Nothing beside the program and no folder of the user's yet: the first save makes both.
[ ! -e "$USER_DIR" ] || wine_die "the prefix has a folder of the program's already"
wine_open_dialog
click_cd
# Track 4: the edit field of the combo box, which the pointer gives the focus.
IFS=, read -r l t r b <<<"$(wine_field ComboBox 3)"
xdotool mousemove $(((l + r) / 2 - 5)) $(((t + b) / 2))
wait_screen_still 3 || true
xdotool click 1
xdotool key End shift+Home
xdotool type 4
wait_screen_still 3 || true
save
[ ! -e "$BESIDE" ] || wine_die "the save wrote beside the program"
[ -d "$USER_DIR" ] || wine_die "no folder %APPDATA%\\Brisalo: $(find "$WINEPREFIX/drive_c/users/nobody/AppData/Roaming" -maxdepth 2)"
expect_ini_bytes "$USER_INI" ' 1' ' 4' '' || wine_die "%APPDATA%\\Brisalo\\Brisalo.ini: $(od -c "$USER_INI")"
echo "the first save wrote %APPDATA%\\Brisalo\\Brisalo.ini, exact bytes"

# 2. The next start reads it: the CD source, track 4.
wine_open_dialog
[ "$(wine_field ComboBox 4)" = 4 ] || wine_die "the track box shows '$(wine_field ComboBox 4)', not 4"
[ "$(wine_field ComboBox 2)" = 1 ] || wine_die "the track box is disabled although the source is the CD"
wine_click_button cancel
wine_expect_end "$APP" 30 Brisalo || wine_die "ｷｬﾝｾﾙ did not end the program ($WINE_SEEN)"
echo "the next start reads it"

# 3. A portable copy: the program in a folder of the user's with a file beside it, which is read
# and written; the user's file stays as it was.
ini_bytes ' 1' ' 9' "$music" >"$BESIDE"
chown -R nobody: "$WINE_APP_DIR"
cp "$USER_INI" "$WINE_TMP/user-before.ini"
wine_open_dialog
[ "$(wine_field ComboBox 4)" = 9 ] || wine_die "with a file beside the program the track box shows '$(wine_field ComboBox 4)', not 9"
save
expect_ini_bytes "$BESIDE" ' 1' ' 9' "$music" || wine_die "the file beside the program: $(od -c "$BESIDE")"
cmp -s "$USER_INI" "$WINE_TMP/user-before.ini" || wine_die "the save with a file beside the program changed the user's"
echo "a file beside the program is read and written; the user's is left alone"
