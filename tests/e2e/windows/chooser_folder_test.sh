#!/usr/bin/env bash
# The file chooser of Brisalo.scr under Wine, with the program in the system folder as the
# installer puts it:
#  - with no music file stored it opens in the user's Music folder, not the program's;
#  - with a stored file that exists, in that file's folder; with one that is gone, in Music;
#  - it shows no "Open as read-only" box;
#  - a typed name that does not exist is refused: the chooser stays open and nothing is chosen.
set -euo pipefail
source "$(dirname "$0")/wine_lib.sh"
source "$(dirname "$0")/chooser_lib.sh"
wine_dialog_tools
wine_setup
wine_use_audio
C=$WINEPREFIX/drive_c
cp "$BRISALO_SCR" "$C/windows/system32/Brisalo.scr"
WINE_SCR='C:\windows\system32\Brisalo.scr'

chooser_user_folders
USER_INI="$(winepath -u "$PROFILE" 2>/dev/null)/AppData/Roaming/Brisalo/Brisalo.ini"
mkdir -p "$C/Tunes" "$(dirname "$USER_INI")"
: >"$C/Tunes/tone.mp3"

# No settings: the Music folder. No read-only box.
chooser_open "no music"
chooser_expect_folder "no music" "$MUSIC"
[ "$(wine_tool_value readonly_box)" = 0 ] || wine_die "the chooser shows an 'Open as read-only' box"
mkdir -p "$BRISALO_BUILD/e2e-screens"
wine_screenshot "$BRISALO_BUILD/e2e-screens/chooser_music_folder.png"

# A name that is not there: refused with the system's message over the chooser, which stays.
printf '%s' "$MUSIC\\none.mp3" >"$WINE_TMP/none.txt"
wine_tool choose "$CHOOSER_TITLE" "Z:${WINE_TMP//\//\\}\\none.txt" || wine_die "the chooser took no name: $(cat "$WINE_TMP/tool.out")"
refused=""
refusal_shown() { wine_tool chooser "$CHOOSER_TITLE" || true; [ -n "$(wine_tool_value message)" ]; }
WAIT_EVERY=0.25 wait_until 10 refusal_shown && refused=1
[ -n "$refused" ] || { wine_screenshot "$BRISALO_BUILD/e2e-screens/chooser_not_refused.png"; wine_die "a name that does not exist was not refused"; }
echo "refused with: $(wine_tool_value message)"
xdotool key Return
WAIT_EVERY=0.25 wait_until 10 eval 'wine_tool chooser "$CHOOSER_TITLE" && [ -z "$(wine_tool_value message)" ]' || true
wine_tool chooser "$CHOOSER_TITLE" || wine_die "the chooser went with the refusal"
chooser_close_all "refused name"
[ ! -e "$USER_INI" ] || wine_die "cancelling wrote $USER_INI"
echo "no music: the chooser opens in $MUSIC, has no read-only box and refuses a name that is not there"

# A stored file that exists: its folder.
music_ini "$USER_INI" 2 0 'C:\Tunes\tone.mp3'
chooser_open "stored file"
chooser_expect_folder "stored file" 'C:\Tunes'
chooser_close_all "stored file"
# A stored file that is gone: the Music folder again.
music_ini "$USER_INI" 2 0 'C:\Gone\tone.mp3'
chooser_open "missing file"
chooser_expect_folder "missing file" "$MUSIC"
chooser_close_all "missing file"
echo "PASS: the chooser opens in the stored file's folder, else in $MUSIC"
