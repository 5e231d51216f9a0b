#!/usr/bin/env bash
# The Win32 backend's system services under the Japanese code page: the argument text after a
# quoted or plain program path, and the program folder, also when a character of the program's
# name ends in the byte of a backslash (0x5C, as 表 and ソ do in code page 932).
set -euo pipefail
source "$(dirname "$0")/wine_lib.sh"
wine_setup
wine_japanese_locale
probe="$WINE_TOOLS/platform_probe.exe"
[ -f "$probe" ] || wine_die "platform_probe.exe is not built"

# Unix folder under drive C | the program's file name | arguments | expected argument text | expected folder
cases=(
  "ソフト|表示.exe|/s|/s|C:\\ソフト"
  "My Savers|Brisalo.scr|/p 1234|/p 1234|C:\\My Savers"
  "|表.exe|/c:99|/c:99|C:\\"
  "表示 ソフト|ソ.scr|/S 表示|/S 表示|C:\\表示 ソフト"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r folder name args expect_args expect_folder <<<"$entry"
  unix_dir="$WINEPREFIX/drive_c${folder:+/$folder}"
  mkdir -p "$unix_dir"
  cp "$probe" "$unix_dir/$name"
  windows_path="C:\\${folder:+$folder\\}$name"
  read -r -a argv <<<"$args"
  wine "$windows_path" "${argv[@]}" >"$WINE_TMP/probe.out" 2>>"$WINE_TMP/probe.err" ||
    wine_die "$windows_path did not run: $(cat "$WINE_TMP/probe.err")"
  got_args=$(sed -n 's/^command_line=//p' "$WINE_TMP/probe.out" | tr -d '\r')
  got_folder=$(sed -n 's/^program_folder=//p' "$WINE_TMP/probe.out" | tr -d '\r')
  [ "$got_args" = "$expect_args" ] || wine_die "$windows_path $args: argument text '$got_args', expected '$expect_args'"
  [ "$got_folder" = "$expect_folder" ] || wine_die "$windows_path: program folder '$got_folder', expected '$expect_folder'"
  echo "ok: $windows_path $args -> '$got_args' in '$got_folder'"
done

# Wine is of the NT family; its screen is the virtual display's, at 96 dots per inch.
value() { sed -n "s/^$1=//p" "$WINE_TMP/probe.out" | tr -d '\r'; }
[ "$(value is_windows_nt)" = 1 ] || wine_die "the version query does not report the NT family"
[ "$(value screen)" = 1024x768 ] || wine_die "screen size $(value screen)"
[ "$(value twips_per_pixel)" = 15x15 ] || wine_die "twips per pixel $(value twips_per_pixel)"
# Seconds since local midnight, as the local clock of this machine has them (a minute's leeway).
expected=$(( $(date +%s) - $(date -d 'today 00:00' +%s) ))
awk -v got="$(value clock_seconds)" -v want="$expected" \
  'BEGIN { d = got - want; if (d < 0) d = -d; if (d > 60 && d < 86340) exit 1 }' ||
  wine_die "clock $(value clock_seconds) s, the local time is $expected s after midnight"
echo "PASS: argument text, program folder, version, screen and clock"
