#!/usr/bin/env bash
# The Windows installer under Wine, as an administrator uses it: a quiet install puts
# Brisalo.scr into the system folder, where it then runs as the saver and its dialog's file
# chooser opens in the user's Music folder or the stored file's; the uninstall entry names
# the product, its version, publisher and icon; the next version installed over it replaces it
# and leaves one entry; removal takes the files away and leaves a user's settings in
# %APPDATA%\Brisalo byte for byte. The older version's installer refuses to go back.
set -euo pipefail
here=$(dirname "$0")
source "$here/../windows/wine_lib.sh"
source "$here/../windows/chooser_lib.sh"
source "$here/release_lib.sh"
command -v unzip >/dev/null || { echo "SKIP: unzip is not installed" >&2; exit 77; }
command -v icotool >/dev/null || { echo "SKIP: icoutils is not installed" >&2; exit 77; }
wine_dialog_tools
wine_setup
wine_use_audio

msi="$RELEASE_DIST/Brisalo-$RELEASE_VERSION-windows-x64.msi"
newer="$RELEASE_NEWER_DIST/Brisalo-$RELEASE_NEWER_VERSION-windows-x64.msi"
for f in "$msi" "$newer"; do [ -f "$f" ] || wine_die "no installer $f"; done
# The Brisalo.scr that each installer should install: the one of its zip.
unzip -p "${msi%.msi}.zip" Brisalo.scr >"$WINE_TMP/scr-$RELEASE_VERSION"
unzip -p "${newer%.msi}.zip" Brisalo.scr >"$WINE_TMP/scr-$RELEASE_NEWER_VERSION"
SYSTEM_SCR="$WINEPREFIX/drive_c/windows/system32/Brisalo.scr"
LICENCE_DIR="$WINEPREFIX/drive_c/Program Files/Brisalo"

msiexec_quiet() {
  wine msiexec "$1" "Z:${2//\//\\}" /qn >>"$WINE_TMP/msiexec.log" 2>&1 ||
    wine_die "msiexec $1 $(basename "$2") ended with $?: $(tail -c 400 "$WINE_TMP/msiexec.log")"
}

# The uninstall entries named Brisalo, one line each: KEY|DisplayVersion|Publisher.
brisalo_entries() {
  wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s >"$WINE_TMP/uninstall.txt" 2>&1 || true
  tr -d '\r' <"$WINE_TMP/uninstall.txt" | awk -F'    ' '
    function flush() { if (v["DisplayName"] == "Brisalo") print key "|" v["DisplayVersion"] "|" v["Publisher"]; split("", v) }
    /^HKEY_/ { flush(); key = $0; next }
    NF >= 4 { v[$2] = $4 }
    END { flush() }'
}

# Exactly one uninstall entry, of this version, by the Brisalo developers.
expect_one_entry() {
  local version=$1 entries
  entries=$(brisalo_entries)
  [ "$(grep -c . <<<"$entries")" = 1 ] || wine_die "$(grep -c . <<<"$entries") uninstall entries for Brisalo: $entries"
  [ "$(cut -d'|' -f2- <<<"$entries")" = "$version|the Brisalo developers" ] ||
    wine_die "the uninstall entry says $entries, not version $version by the Brisalo developers"
}

[ ! -e "$SYSTEM_SCR" ] && [ -z "$(brisalo_entries)" ] || wine_die "the fresh prefix already has Brisalo"

# Install, for every user.
msiexec_quiet /i "$msi"
cmp -s "$SYSTEM_SCR" "$WINE_TMP/scr-$RELEASE_VERSION" || wine_die "no Brisalo.scr of $RELEASE_VERSION in the system folder"
cmp -s <(tr -d '\r' <"$LICENCE_DIR/LICENSE.txt") "$BRISALO_SOURCE/LICENSE" || wine_die "no licence in $LICENCE_DIR"
expect_one_entry "$RELEASE_VERSION"
# The icon of the entry, which the installed-programs list shows: the program's own.
wine reg query 'HKLM\Software\Classes\Installer\Products' /s >"$WINE_TMP/products.txt" 2>&1 || true
icon=$(tr -d '\r' <"$WINE_TMP/products.txt" | awk -F'    ' '
  /^HKEY_/ { if (name == "Brisalo") print icon; name = icon = ""; next }
  $2 == "ProductName" { name = $4 } $2 == "ProductIcon" { icon = $4 }
  END { if (name == "Brisalo") print icon }')
[ -n "$icon" ] || wine_die "the product has no icon: $(cat "$WINE_TMP/products.txt")"
cmp -s "$(winepath -u "$icon" 2>/dev/null)" "$BRISALO_SOURCE/assets/generated/brisalo.ico" || wine_die "the product's icon $icon is not Brisalo's"
# At every size the installed-programs list and Explorer ask for.
icon_sizes=$(icotool -l "$(winepath -u "$icon" 2>/dev/null)" 2>/dev/null | sed -n 's/.*--width=\([0-9]*\) .*/\1/p' | sort -n | tr '\n' ' ')
[ "$icon_sizes" = "16 20 24 32 40 48 64 256 " ] || wine_die "the product's icon has the sizes '$icon_sizes'"
echo "ok: $RELEASE_VERSION installed into the system folder, with its uninstall entry and icon"

# The installed saver runs from the system folder: shown, drawing, ended by a key.
WINE_SCR='C:\windows\system32\Brisalo.scr'
xdotool mousemove 512 300
wine_start /s
wine_wait_window Talvane_Main 30 || wine_die "the installed saver shows no window ($WINE_SEEN)"
wine_expect_tree "$WINE_TMP/installed.png" >/dev/null || wine_die "the installed saver draws no tree"
xdotool key a
wine_expect_end "$WINE_PID" 10 || wine_die "a key did not end the installed saver ($WINE_SEEN)"
echo "ok: the installed Brisalo.scr /s runs and a key ends it"

# The installed dialog's chooser: in the user's Music folder with no music set (never the
# system folder the program lies in), in the stored file's folder with one.
chooser_user_folders
chooser_open "installed, no music"
chooser_expect_folder "installed, no music" "$MUSIC"
chooser_close_all "installed, no music"
music_dir="$(winepath -u "$PROFILE" 2>/dev/null)/AppData/Roaming/Brisalo"
mkdir -p "$music_dir" "$WINEPREFIX/drive_c/Tunes"
: >"$WINEPREFIX/drive_c/Tunes/tone.mp3"
music_ini "$music_dir/Brisalo.ini" 2 0 'C:\Tunes\tone.mp3'
chooser_open "installed, a stored file"
chooser_expect_folder "installed, a stored file" 'C:\Tunes'
chooser_close_all "installed, a stored file"
rm -f "$music_dir/Brisalo.ini"
echo "ok: the installed dialog's chooser opens in $MUSIC, and in the stored file's folder"

# A user's settings, which neither the upgrade nor the removal may touch.
wine cmd /c 'echo %APPDATA%' >"$WINE_TMP/appdata.txt" 2>/dev/null
appdata=$(winepath -u "$(tr -d '\r\n' <"$WINE_TMP/appdata.txt")" 2>/dev/null)
[ -d "$appdata" ] || wine_die "no %APPDATA% folder: $(cat "$WINE_TMP/appdata.txt")"
mkdir -p "$appdata/Brisalo"
cp "$BRISALO_SOURCE/tests/e2e/settings/fixtures/canon.ini" "$appdata/Brisalo/Brisalo.ini"
touch -d '2026-01-02 03:04:05' "$appdata/Brisalo/Brisalo.ini"
settings_untouched() {
  cmp -s "$appdata/Brisalo/Brisalo.ini" "$BRISALO_SOURCE/tests/e2e/settings/fixtures/canon.ini" &&
    [ "$(stat -c %Y "$appdata/Brisalo/Brisalo.ini")" = "$(date -d '2026-01-02 03:04:05' +%s)" ]
}

# The next version over it: one entry, of the new version, and its Brisalo.scr.
msiexec_quiet /i "$newer"
expect_one_entry "$RELEASE_NEWER_VERSION"
cmp -s "$SYSTEM_SCR" "$WINE_TMP/scr-$RELEASE_NEWER_VERSION" || wine_die "the upgrade left another Brisalo.scr in the system folder"
settings_untouched || wine_die "the upgrade changed the user's settings file"
echo "ok: $RELEASE_NEWER_VERSION replaced $RELEASE_VERSION, with one uninstall entry"

# The older installer refuses to go back over the newer version, and changes nothing.
if wine msiexec /i "Z:${msi//\//\\}" /qn >>"$WINE_TMP/msiexec.log" 2>&1; then wine_die "the older installer installed over the newer version"; fi
expect_one_entry "$RELEASE_NEWER_VERSION"
cmp -s "$SYSTEM_SCR" "$WINE_TMP/scr-$RELEASE_NEWER_VERSION" || wine_die "the refused downgrade changed Brisalo.scr"
echo "ok: $RELEASE_VERSION refuses to replace $RELEASE_NEWER_VERSION"

# Removal by the product code of the entry, as Apps removes it: the files and the entry go, the
# user's settings stay.
key=$(brisalo_entries | cut -d'|' -f1)
code=${key##*\\}
[[ "$code" =~ ^\{[0-9A-F-]{36}\}$ ]] || wine_die "the uninstall entry's key $key names no product code"
wine msiexec /x "$code" /qn >>"$WINE_TMP/msiexec.log" 2>&1 ||
  wine_die "msiexec /x $code ended with $?: $(tail -c 400 "$WINE_TMP/msiexec.log")"
[ ! -e "$SYSTEM_SCR" ] || wine_die "Brisalo.scr is still in the system folder after the removal"
[ ! -e "$LICENCE_DIR" ] || wine_die "$LICENCE_DIR is still there after the removal"
[ -z "$(brisalo_entries)" ] || wine_die "an uninstall entry is left: $(brisalo_entries)"
settings_untouched || wine_die "the removal changed or removed the user's settings file"
echo "PASS: install, run, upgrade and removal under Wine"
