#!/usr/bin/env bash
# The settings file on Linux, on a real disk: the exact bytes of a new file, the reading back,
# the file checks of the music path, and the writer's replacement of the file (mode, link,
# a failing disk that must leave the old file whole).
set -euo pipefail
tools=${BRISALO_BUILD:?}/tests/settings
tool=$tools/settings_tool
[ -x "$tool" ] || { echo "FAIL: $tool is not built" >&2; exit 1; }

umask 022
work=$(mktemp -d)
trap 'umount "$work/mnt" 2>/dev/null || true; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

app=$work/app
mkdir -p "$app" "$work/music"
: > "$work/music/曲ｻｸﾗ.mp3"
music=$work/music/曲ｻｸﾗ.mp3

# A new file with the three keys in the dialog's order: section header, the key bytes in code
# page 932, values as written (a leading blank for numbers that are not negative), CR LF.
"$tool" save "$app" 2 0 "$music" || fail "saving into a new file failed"
music_cp932=$(printf '%s' "$music" | iconv -f UTF-8 -t CP932 | od -An -v -tx1 | tr -d ' \n')
expected_hex="5b53656374696f6e5d0d0a"            # [Section] CR LF
expected_hex+="42474d8be695aa3d20320d0a"          # BGM区分= 2
expected_hex+="42474dd8cbdfb0c43d20300d0a"        # BGMﾘﾋﾟｰﾄ= 0
expected_hex+="42474dcca7b2d93d${music_cp932}0d0a" # BGMﾌｧｲﾙ=path
actual_hex=$(od -An -v -tx1 "$app/Brisalo.ini" | tr -d ' \n')
[ "$actual_hex" = "$expected_hex" ] || fail "new file bytes: got $actual_hex, expected $expected_hex"
# The half-width katakana of the path stay half-width (one byte each).
[[ $music_cp932 == *8bc8bbb8d7* ]] || fail "music path not in half-width katakana: $music_cp932"
[ "$(ls -A "$app")" = "Brisalo.ini" ] || fail "files besides the settings file: $(ls -A "$app")"
[ "$(stat -c %a "$app/Brisalo.ini")" = 644 ] || fail "mode of a new file under umask 022: $(stat -c %a "$app/Brisalo.ini")"

load() { "$tool" load "$1" "$work/out" && cat "$work/out"; }
expect_load() {  # FOLDER EXPECTED WHAT
  local got
  got=$(load "$1") || { fail "$3: load failed"; return; }
  [ "$got" = "$2" ] || fail "$3: got
$got
expected
$2"
}
expect_load "$app" "BgmMode=2
BgmRepeat=0
BgmFile=$music
BgmDir=$work/music" "reading back the new file"

# The music path as the platform's file check sees it.
write_raw() {  # FOLDER then the lines in UTF-8, written in code page 932 with CR LF
  local folder=$1
  shift
  mkdir -p "$folder"
  printf '%s\r\n' "$@" | iconv -f UTF-8 -t CP932 > "$folder/Brisalo.ini"
}
mkfifo "$work/music/pipe.wav"
check_music() {  # NAME PATH EXPECTED_MODE EXPECTED_FILE EXPECTED_DIR
  local folder=$work/case_$1
  write_raw "$folder" "[Section]" "BGM区分= 2" "BGMﾘﾋﾟｰﾄ= 4" "BGMﾌｧｲﾙ=$2"
  expect_load "$folder" "BgmMode=$3
BgmRepeat=4
BgmFile=$4
BgmDir=$5" "music file $1"
}
check_music file "$music" 2 "$music" "$work/music"
check_music folder "$work/music" 0 "" "$work/case_folder"
check_music missing "$work/music/gone.mp3" 0 "" "$work/case_missing"
check_music trailing_slash "$music/" 2 "$music/" "$music"
check_music missing_folder "$work/nowhere/a.mp3" 0 "" "$work/case_missing_folder"
# A path of 140 Japanese characters (more than 255 bytes in code page 932) is read whole.
long_dir=$work/music/$(printf '春夏秋冬%.0s' $(seq 15))/$(printf '桜梅菊藤%.0s' $(seq 15))
mkdir -p "$long_dir"
long=$long_dir/$(printf '曲目名前%.0s' $(seq 5)).mp3
: >"$long"
[ "$(printf '%s' "$long" | iconv -f UTF-8 -t CP932 | wc -c)" -gt 255 ] || fail "the long path is not beyond 255 bytes"
check_music long_japanese "$long" 2 "$long" "$long_dir"
# A named pipe opens without waiting for a writer: the load returns.
check_music pipe "$work/music/pipe.wav" 2 "$work/music/pipe.wav" "$work/music"

# No file at all, and a file that is a folder: defaults and the program folder.
mkdir -p "$work/empty" "$work/dir/Brisalo.ini"
expect_load "$work/empty" "BgmMode=0
BgmRepeat=0
BgmFile=
BgmDir=$work/empty" "no settings file"
expect_load "$work/dir" "BgmMode=0
BgmRepeat=0
BgmFile=
BgmDir=$work/dir" "settings file is a folder"
if "$tool" save "$work/dir" 1 0 ""; then fail "writing over a folder reported success"; fi
if "$tool" save "$work/nowhere" 1 0 ""; then fail "writing into a missing folder reported success"; fi
[ ! -e "$work/nowhere" ] || fail "a missing folder was created"

# Rewriting keeps the file's permissions, writes through a symbolic link and leaves no
# temporary file behind.
chmod 640 "$app/Brisalo.ini"
"$tool" save "$app" 1 3 "" || fail "rewriting failed"
[ "$(stat -c %a "$app/Brisalo.ini")" = 640 ] || fail "mode after rewrite: $(stat -c %a "$app/Brisalo.ini")"
expect_load "$app" "BgmMode=1
BgmRepeat=3
BgmFile=
BgmDir=$app" "after rewriting"
[ "$(ls -A "$app")" = "Brisalo.ini" ] || fail "files left after rewriting: $(ls -A "$app")"
mkdir -p "$work/linked" "$work/real"
cp "$app/Brisalo.ini" "$work/real/settings.ini"
ln -s "$work/real/settings.ini" "$work/linked/Brisalo.ini"
"$tool" save "$work/linked" 0 5 "" || fail "writing through a link failed"
[ -L "$work/linked/Brisalo.ini" ] || fail "the symbolic link was replaced by a file"
grep -q $'BGM\x8b\xe6\x95\xaa= 0\r' "$work/real/settings.ini" || fail "the linked file was not written"

# A music path that code page 932 cannot hold would be stored as another path: its write is
# refused (the save reports failure) and the key keeps its old value.
if "$tool" save "$app" 2 0 "$work/music/song😀.mp3"; then fail "a path outside code page 932 was saved"; fi
grep -q $'^BGM\xcc\xa7\xb2\xd9=\r$' "$app/Brisalo.ini" || fail "the refused music path changed its key: $(od -c "$app/Brisalo.ini")"

# A disk that fails while the new content is written: the write reports failure, the old file
# is whole and no temporary file stays.
if command -v strace >/dev/null; then
  cp "$app/Brisalo.ini" "$work/before.ini"
  if strace -f -o /dev/null -e trace=write -e inject=write:error=ENOSPC:when=1 \
      "$tool" save "$app" 2 9 "$music" 2>/dev/null; then
    fail "a write that hit a full disk reported success"
  fi
  cmp -s "$app/Brisalo.ini" "$work/before.ini" || fail "a failed write changed the settings file"
  [ "$(ls -A "$app")" = "Brisalo.ini" ] || fail "files left after a failed write: $(ls -A "$app")"
else
  echo "note: strace missing, the full-disk case is not run" >&2
fi

# Files as editors save them: UTF-8 with or without a byte-order mark is read by its keys, and
# the next save writes the file back in code page 932.
for mark in with without; do
  folder=$work/utf8_$mark
  mkdir -p "$folder"
  { [ "$mark" = with ] && printf '\xef\xbb\xbf'
    printf '[Section]\r\nBGM区分= 2\r\nBGMﾘﾋﾟｰﾄ= 0\r\nBGMﾌｧｲﾙ=%s\r\n' "$music"; } >"$folder/Brisalo.ini"
  expect_load "$folder" "BgmMode=2
BgmRepeat=0
BgmFile=$music
BgmDir=$work/music" "UTF-8 $mark a byte-order mark"
  "$tool" save "$folder" 2 0 "$music" || fail "saving over UTF-8 $mark a mark failed"
  printf '[Section]\r\nBGM区分= 2\r\nBGMﾘﾋﾟｰﾄ= 0\r\nBGMﾌｧｲﾙ=%s\r\n' "$music" | iconv -f UTF-8 -t CP932 >"$work/want.ini"
  cmp -s "$folder/Brisalo.ini" "$work/want.ini" || fail "UTF-8 $mark a mark, saved: $(od -c "$folder/Brisalo.ini" | head)"
done

# A file over 1 MB is no settings file: read as if absent and left as it is by a load; the
# user's save replaces it with a settings file.
big=$work/big
mkdir -p "$big"
write_raw "$big" "[Section]" "BGM区分= 1" "BGMﾘﾋﾟｰﾄ= 7"
head -c $((1024 * 1024)) /dev/zero | tr '\0' ';' >>"$big/Brisalo.ini"
cp "$big/Brisalo.ini" "$work/big_before.ini"
expect_load "$big" "BgmMode=0
BgmRepeat=0
BgmFile=
BgmDir=$big" "a file over 1 MB"
cmp -s "$big/Brisalo.ini" "$work/big_before.ini" || fail "a load changed the file over 1 MB"
"$tool" save "$big" 1 2 "" || fail "saving over the file over 1 MB failed"
[ "$(stat -c %s "$big/Brisalo.ini")" -lt 200 ] || fail "the save kept the large file's content"
expect_load "$big" "BgmMode=1
BgmRepeat=2
BgmFile=
BgmDir=$big" "the settings saved over the large file"
# Exactly 1 MB is still read.
write_raw "$big" "[Section]" "BGM区分= 1" "BGMﾘﾋﾟｰﾄ= 7"
head -c $((1024 * 1024 - $(stat -c %s "$big/Brisalo.ini"))) /dev/zero | tr '\0' ';' >>"$big/Brisalo.ini"
expect_load "$big" "BgmMode=1
BgmRepeat=7
BgmFile=
BgmDir=$big" "a file of exactly 1 MB"

# Each cause of a failed save is told apart. save_cause FOLDER CAUSE WHAT [COMMAND PREFIX...]
save_cause() {
  local folder=$1 cause=$2 what=$3
  shift 3
  if "$@" "$tool" save "$folder" 2 0 "$music" 2>"$work/cause.err"; then fail "$what: the save reported success"; return; fi
  grep -qx "failed: $cause" "$work/cause.err" || fail "$what: $(cat "$work/cause.err"), not $cause"
}
mkdir -p "$work/ro_file"
write_raw "$work/ro_file" "[Section]"
chmod 444 "$work/ro_file/Brisalo.ini"
save_cause "$work/ro_file" read-only "a file marked read-only"
cmp -s "$work/ro_file/Brisalo.ini" <(printf '[Section]\r\n') || fail "the read-only file was changed"
save_cause "$work/dir" "folder in the way" "a folder named Brisalo.ini"
if [ "$(id -u)" = 0 ]; then
  mounted=$work/mnt
  mkdir -p "$mounted"
  if mount -t tmpfs -o size=64k tmpfs "$mounted" 2>/dev/null; then
    mkdir -p "$mounted/full" "$mounted/ro" "$mounted/private"
    write_raw "$mounted/full" "[Section]"
    dd if=/dev/zero of="$mounted/filler" bs=4k 2>/dev/null || true
    save_cause "$mounted/full" "disk full" "a full disk"
    rm -f "$mounted/filler"
    write_raw "$mounted/ro" "[Section]"
    mount -o remount,ro "$mounted"
    save_cause "$mounted/ro" read-only "a read-only drive"
    mount -o remount,rw "$mounted"
    # The folder and the file are root's: an ordinary user may read them, not write them.
    write_raw "$mounted/private" "[Section]"
    chmod 755 "$mounted" "$mounted/private"
    chmod 644 "$mounted/private/Brisalo.ini"
    chmod 755 "$work" "$work/music"
    save_cause "$mounted/private" "no permission" "a folder of another user" setpriv --reuid=nobody --regid=nogroup --clear-groups
    umount "$mounted"
  else
    echo "note: no tmpfs could be mounted: the full and read-only drives are not tried" >&2
  fi
else
  mkdir -p "$work/private"
  write_raw "$work/private" "[Section]"
  chmod 555 "$work/private"
  save_cause "$work/private" "no permission" "a folder without write permission"
  chmod 755 "$work/private"
fi

[ "$failures" -eq 0 ] || exit 1
echo "settings file on Linux: all checks passed"
