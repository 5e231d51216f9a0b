#!/usr/bin/env bash
# Brisalo.scr as a file: a native 64-bit GUI program that imports only system libraries, whose
# version resource, icon and manifest read back through the Windows version and resource APIs,
# and its icon images through icoutils; the settings dialog's title bar shows the small one.
set -euo pipefail
source "$(dirname "$0")/wine_lib.sh"
wine_setup

dump="$WINE_TMP/objdump.txt"
x86_64-w64-mingw32-objdump -p "$BRISALO_SCR" >"$dump" || objdump -p "$BRISALO_SCR" >"$dump"
grep -q 'Magic.*020b' "$dump" || wine_die "not a PE32+ (64-bit) file"
grep -qE 'Subsystem[[:space:]]+00000002' "$dump" || wine_die "not a GUI-subsystem program"

# Every imported library must be one that ships with Windows; nothing of the toolchain.
system_dlls='^(kernel32|user32|gdi32|msvcrt|winmm|msimg32|comdlg32|shell32|advapi32|comctl32|ole32|oleaut32|oleacc|version)\.dll$'
imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' "$dump" | tr 'A-Z' 'a-z' | tr -d '\r')
[ -n "$imports" ] || wine_die "no import table found"
for dll in $imports; do
  [[ "$dll" =~ $system_dlls ]] || wine_die "imports a library that is not part of Windows: $dll"
done

size=$(stat -c %s "$BRISALO_SCR")
[ "$size" -le $((2 * 1024 * 1024)) ] || wine_die "Brisalo.scr is $size bytes, more than 2 MB"

wine_tool resources "$WINE_SCR" || wine_die "the resources could not be read: $(cat "$WINE_TMP/tool.out")"
out="$WINE_TMP/tool.out"
expect() {
  local got
  got=$(wine_tool_value "$1")
  [ "$got" = "$2" ] || wine_die "$1 is '$got', expected '$2'"
}
expect FileVersion "1.00"
expect ProductVersion "1.00"
expect ProductName "Brisalo (Screen Saver)"
expect OriginalFilename "Brisalo.scr"
# Who made it, under which licence: the year as LICENSE has it.
year=$(sed -n 's/^Copyright (c) \(.*\) the Brisalo developers$/\1/p' "$BRISALO_SOURCE/LICENSE")
[ -n "$year" ] || wine_die "LICENSE names no year of the Brisalo developers"
expect CompanyName "the Brisalo developers"
expect LegalCopyright "Copyright (c) $year the Brisalo developers. MIT License."

# The icon at every size Windows asks for at 100 to 200 %, and 256 for Explorer's large views,
# stored as PNG.
sizes=$(tr -d '\r' <"$out" | sed -n 's/^icon=100:\([0-9]*\)x\1x32$/\1/p' | sort -n | tr '\n' ' ')
[ "$sizes" = "16 20 24 32 40 48 64 256 " ] || wine_die "the icon under id 100 has the sizes '$sizes': $(grep '^icon=' "$out")"
command -v wrestool >/dev/null && command -v icotool >/dev/null || wine_die "no icoutils: run scripts/install-deps"
wrestool -x -t 14 -n 100 "$BRISALO_SCR" >"$WINE_TMP/icon.ico" || wine_die "wrestool could not read the icon group"
icotool -l "$WINE_TMP/icon.ico" 2>/dev/null >"$WINE_TMP/icons.txt"
[ "$(grep -c -- '--bit-depth=32' "$WINE_TMP/icons.txt")" = 8 ] || wine_die "not eight 32-bit images: $(cat "$WINE_TMP/icons.txt")"
# Each image is the resource of the group's entry; the 256 one's bytes begin with PNG's signature.
png_name=$(sed -n 's/.*--index=\([0-9]*\) --width=256 .*/\1/p' "$WINE_TMP/icons.txt")
icon32_name=$(sed -n 's/.*--index=\([0-9]*\) --width=32 .*/\1/p' "$WINE_TMP/icons.txt")
wrestool -x --raw -t 3 -n "$png_name" "$BRISALO_SCR" >"$WINE_TMP/icon256.png"
[ "$(head -c 8 "$WINE_TMP/icon256.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
  wine_die "the 256 x 256 image is not stored as PNG"
[ "$(identify -format '%wx%h %[channels]' "$WINE_TMP/icon256.png" 2>/dev/null)" = "256x256 srgba" ] ||
  wine_die "the 256 x 256 PNG reads as $(identify "$WINE_TMP/icon256.png" 2>&1)"
mkdir -p "$BRISALO_BUILD/e2e-screens"
cp "$WINE_TMP/icon256.png" "$BRISALO_BUILD/e2e-screens/icon_256.png"
# The 32 x 32 image keeps the bytes (header, pixels and mask) of the one icon the program had.
wrestool -x --raw -t 3 -n "$icon32_name" "$BRISALO_SCR" >"$WINE_TMP/icon32.bin"
[ "$(sha256sum <"$WINE_TMP/icon32.bin" | cut -d' ' -f1)" = 0e5871c20a24bad7a0a9b737f2a78e3e60fa1509ca04e92d67eab278de04ad11 ] ||
  wine_die "the 32 x 32 icon's pixels changed"

manifest=$(sed -n '/^manifest<</,/^manifest>>/p' "$out")
# The scale of each monitor: per-monitor v2 where the system has it, else per monitor (v1), and
# on Windows 8.1 per monitor through the older element.
for needle in 'Microsoft.Windows.Common-Controls' 'version="6.0.0.0"' \
  '<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true/pm</dpiAware>' \
  '<dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">PerMonitorV2, PerMonitor</dpiAwareness>' \
  '{35138b9a-5d96-4fbd-8e2d-a2440225f93a}' '{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}' \
  '{1f676c76-80e1-4239-95bb-83d0f6d0da78}' '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}' \
  '<longPathAware xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">true</longPathAware>'; do
  grep -qF -- "$needle" <<<"$manifest" || wine_die "the manifest lacks $needle"
done
# The settings dialog's title bar shows the 16 x 16 image drawn for its size (not the 32 x 32
# shrunk): found there pixel for pixel, on the caption's colour.
icotool -x -w 16 -o "$WINE_TMP/icon16.png" "$WINE_TMP/icon.ico" 2>/dev/null || wine_die "no 16 x 16 image to extract"
wine_start /c
wine_wait_window Brisalo 30 || wine_die "no settings dialog ($WINE_SEEN)"
wine_tool find Brisalo || wine_die "the dialog could not be found"
IFS=, read -r DL DT _ _ <<<"$(wine_tool_value rect)"
found=""
icon_in_title() {
  wine_screenshot "$WINE_TMP/title.png"
  caption=$(convert "$WINE_TMP/title.png" -format "%[pixel:p{$((DL + 30)),$((DT + 4))}]" info:)
  convert "$WINE_TMP/icon16.png" -background "$caption" -alpha remove "$WINE_TMP/icon16_on.png"
  convert "$WINE_TMP/title.png" -crop "40x24+$DL+$DT" +repage "$WINE_TMP/title_bar.png"
  differ=$(compare -metric AE -subimage-search "$WINE_TMP/title_bar.png" "$WINE_TMP/icon16_on.png" null: 2>&1 | cut -d' ' -f1 || true)
  [ "$differ" = 0 ]
}
WAIT_EVERY=0.25 wait_until 5 icon_in_title && found=1
[ -n "$found" ] || { cp "$WINE_TMP/title_bar.png" "$BRISALO_BUILD/e2e-screens/title_icon_failed.png"; wine_die "the dialog's title bar does not show the 16 x 16 icon (e2e-screens/title_icon_failed.png)"; }
echo "PASS: imports $(echo $imports), $size bytes, version resource, icons and manifest as expected"
