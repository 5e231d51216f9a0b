# Bad settings files under the real saver on Linux. Defined outcome for every case: the saver
# shows its window, keeps drawing, ends on a key with status 0, and its folder (settings file
# included) is left byte for byte as it was, since the saver never writes the file. The music
# column says what is heard: the keys that can still be read are used, anything else means no
# music. A file over 1 MB is no settings file at all, whatever it holds.
. "$(dirname "$0")/../lib.sh"
. "$(dirname "$0")/../audio.sh"
. "$(dirname "$0")/../linux/saver_lib.sh"
. "$(dirname "$0")/robust_lib.sh"
[ -x "${BRISALO:-}" ] || { echo "the Linux program is not built" >&2; exit 77; }
BRISALO_PROGRAM=$BRISALO
e2e_init
start_xvfb
start_pulse
make_song

header=$'[Section]\r\n'
keys() { printf '%s\r\n' "BGM区分= 2" "BGMﾘﾋﾟｰﾄ= 0" "BGMﾌｧｲﾙ=$1" | iconv -f UTF-8 -t CP932; }
garbage() { dd if="$BRISALO_PROGRAM" bs=4096 skip=25 count=16 status=none; }  # 64 KB with NULs
megabyte() { head -c 1048576 /dev/zero | tr '\0' x; }
long_line() { head -c 1040000 /dev/zero | tr '\0' x; }  # the file stays under 1 MB

# name | music | how the file is made (into $f)
cases=(
  "garbage|no|garbage >\$f"
  "garbage_around_keys|yes|{ garbage; printf '\r\n%s' \"\$header\"; keys \"\$SONG\"; garbage; } >\$f"
  "empty|no|: >\$f"
  "long_line_before_keys|yes|{ printf '%s' \"\$header\"; long_line; printf '\r\n'; keys \"\$SONG\"; } >\$f"
  "megabyte_line_before_keys|no|{ printf '%s' \"\$header\"; megabyte; printf '\r\n'; keys \"\$SONG\"; } >\$f"
  "megabyte_line_no_end|no|megabyte >\$f"
  "megabyte_music_path|no|{ printf '%s' \"\$header\"; keys \"\$SONG\$(megabyte)\"; } >\$f"
  "cut_in_key_character|yes|{ printf '%s' \"\$header\"; keys \"\$SONG\"; printf 'BGM\x8b'; } >\$f"
  "cut_in_path_character|no|{ printf '%s' \"\$header\"; keys \"\$E2E_TMP/曲\" | head -c -3; } >\$f"
  "invalid_cp932_line|yes|{ printf '%s\x85\x40\xff\xfe=\x81\x20\xa0\x80\r\n' \"\$header\"; keys \"\$SONG\"; } >\$f"
  "invalid_cp932_path|no|{ printf '%s' \"\$header\"; keys \"\$SONG\" | head -n 2; printf 'BGMﾌｧｲﾙ=%s/' \"\$E2E_TMP\" | iconv -f UTF-8 -t CP932; printf '\x85\x40\xfd\x81\x20.mp3\r\n'; } >\$f"
  "duplicate_sections_first_wins|yes|{ printf '%s' \"\$header\"; keys \"\$SONG\"; printf '%s' \"\$header\"; keys ''; } >\$f"
  "duplicate_keys_first_wins|yes|{ printf '%s' \"\$header\"; keys \"\$SONG\"; keys ''; } >\$f"
  "keys_in_other_case|yes|{ printf '[SECTION]\r\n'; keys \"\$SONG\" | sed 's/^BGM/bgm/'; } >\$f"
  "read_only|yes|{ printf '%s' \"\$header\"; keys \"\$SONG\"; } >\$f; chmod 0444 \$f; chmod 0555 \$app"
  "folder_in_its_place|no|mkdir \$f"
  "fifo_in_its_place|no|mkfifo \$f"
  "link_to_endless_device|no|ln -s /dev/zero \$f"
  "missing|no|:"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name music make <<<"$row"
  app=$(new_app "$name")
  f="$app/Brisalo.ini"
  eval "$make"
  run_case "$name" "$app" "$music"
  chmod 0755 "$app"
done
echo "all ${#cases[@]} settings files handled"
