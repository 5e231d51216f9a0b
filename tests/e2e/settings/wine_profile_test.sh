#!/usr/bin/env bash
# The settings file against Wine's kernel32, in code page 932:
#  1. one script of reads and writes run through our Linux engine and through
#     GetPrivateProfileStringA / WritePrivateProfileStringA under Wine: the same answers and the
#     same files, byte for byte; every script also through the Windows build's profile functions
#     (the same engine over wide paths and code page 932), which must match the Linux build in
#     every answer and every byte;
#  2. writes into files in a loose layout: the same answers, the same files once the layout is
#     normalised, and our files exactly as expected;
#  3. the differences we keep on purpose, one line each, each checked on both sides;
#  4. the exact bytes of a new file with the three keys as the Windows build writes it;
#  5. a settings file written by the Linux build and read by the Windows build, and the other
#     way round, with the same settings as the result.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
fixtures=$here/fixtures
tools=${BRISALO_BUILD:?}/tests/settings
command -v wine >/dev/null || { echo "SKIP: wine is not installed" >&2; exit 77; }
command -v x86_64-w64-mingw32-g++ >/dev/null || { echo "SKIP: no MinGW compiler for the Windows test programs" >&2; exit 77; }
for t in profile_script settings_tool profile_script_kernel32.exe profile_script_win.exe settings_tool_win.exe; do
  [ -f "$tools/$t" ] || { echo "FAIL: $tools/$t is not built" >&2; exit 1; }
done
# shellcheck source=../windows/wine_lib.sh
. "$here/../windows/wine_lib.sh"

work=$(mktemp -d)
cleanup() {
  local rc=$?
  set +e
  if [ -d "$work/prefix" ]; then
    WINEPREFIX=$work/prefix wineserver -k >/dev/null 2>&1
    WINEPREFIX=$work/prefix wineserver -w >/dev/null 2>&1
  fi
  [ -n "${KEEP:-}" ] && echo "kept $work" >&2 || rm -rf "$work"
  exit "$rc"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

export WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
template=$(wine_template)
export HOME=$work/home XDG_RUNTIME_DIR=$work/run WINEPREFIX=$work/prefix
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
cp -a "$template" "$WINEPREFIX"
unset DISPLAY
# Code page 932 for Wine's ANSI functions.
mkdir -p "$work/locale"
localedef -i ja_JP -f UTF-8 "$work/locale/ja_JP.UTF-8" 2>/dev/null || [ -d "$work/locale/ja_JP.UTF-8" ] ||
  { echo "FAIL: could not make the ja_JP.UTF-8 locale" >&2; exit 1; }
export LOCPATH=$work/locale LANG=ja_JP.UTF-8
unset LC_ALL

winpath() { printf 'Z:%s' "${1//\//\\}"; }
# Wine's output goes to a file, never a pipe (its helpers would hold the pipe open).
win() { wine "$@" >>"$work/wine.log" 2>&1; }

# The Windows build's profile functions run the script too, on their own copies ($work/NAME/ours):
# the same engine as Linux, so the same answers and files byte for byte, differences on purpose
# included.
run_ours() {  # NAME SCRIPT
  local d=$work/$1
  win "$tools/profile_script_win.exe" "$(winpath "$d/ours")" "$(winpath "$2")" "$(winpath "$d/ours.out")" ||
    fail "$1: the Windows build's script run failed (see $work/wine.log)"
  diff -u "$d/lin.out" "$d/ours.out" >"$d/ours.diff" || fail "$1: the Windows build answers differently from Linux:
$(cat "$d/ours.diff")"
  diff -r "$d/lin" "$d/ours" >"$d/ours-files.diff" || fail "$1: the Windows build's files differ from Linux's:
$(cat "$d/ours-files.diff")"
}

# Runs a script on fresh copies of the fixtures on each side: $work/NAME/{lin,win,ours}, win
# being kernel32.
run_script() {  # NAME SCRIPT
  local d=$work/$1 side
  for side in lin win ours; do
    mkdir -p "$d/$side"
    cp "$fixtures"/*.ini "$d/$side/"
    mkdir "$d/$side/folder"
  done
  "$tools/profile_script" "$d/lin" "$2" "$d/lin.out" || fail "$1: the Linux script run failed"
  win "$tools/profile_script_kernel32.exe" "$(winpath "$d/win")" "$(winpath "$2")" "$(winpath "$d/win.out")" ||
    fail "$1: the Wine script run failed (see $work/wine.log)"
  [ -s "$d/lin.out" ] && [ -s "$d/win.out" ] || fail "$1: a script run printed nothing"
  diff -u "$d/win.out" "$d/lin.out" >"$d/answers.diff" || fail "$1: different answers:
$(cat "$d/answers.diff")"
  run_ours "$1" "$2"
}

# The layout Wine writes: blanks around lines, names and values dropped, blank lines dropped,
# CR LF ends.
normalise() {
  LC_ALL=C awk '{
    sub(/\r$/, ""); gsub(/^[ \t]+|[ \t]+$/, "")
    if ($0 == "") next
    if ($0 ~ /^\[.*\]/) { s = substr($0, 2); sub(/\][^\]]*$/, "", s); gsub(/^[ \t]+|[ \t]+$/, "", s); print "[" s "]"; next }
    i = index($0, "=")
    if (i > 0 && $0 !~ /^;/) { k = substr($0, 1, i - 1); v = substr($0, i + 1)
      gsub(/^[ \t]+|[ \t]+$/, "", k); gsub(/^[ \t]+|[ \t]+$/, "", v); print k "=" v; next }
    print
  }' "$1"
}

# 1. The same answers and the same files.
run_script same "$fixtures/same.script"
diff -r "$work/same/win" "$work/same/lin" >"$work/same/files.diff" || fail "files differ after the common script:
$(cat "$work/same/files.diff")"
echo "common script: $(wc -l <"$work/same/lin.out") answers and $(ls "$work/same/lin" | wc -l) files compared"

# 2. Loose layouts.
run_script apart "$fixtures/apart.script"
for f in spacing.ini quotes_lf.ini; do
  cmp -s "$work/apart/lin/$f" "$fixtures/expected/$f" || fail "$f: our file is not the expected one"
  diff <(normalise "$work/apart/win/$f") <(normalise "$work/apart/lin/$f") >"$work/apart/$f.diff" ||
    fail "$f: the files differ beyond layout:
$(cat "$work/apart/$f.diff")"
done
echo "differs on purpose: Wine rewrites every line of a file it writes (blanks, blank lines, LF ends); ours changes only the line it writes and keeps the others byte for byte"

# 3. The other differences on purpose.
d=$work/purpose
mkdir -p "$d/lin" "$d/win" "$d/ours"
printf '[S]\r\n;k=5\r\n' | tee "$d/lin/comment.ini" "$d/ours/comment.ini" >"$d/win/comment.ini"
cat >"$d/script" <<'EOF'
write|Section|BGM区分| 2|blank.ini
write|Section|t|x  |blank.ini
read|Section|BGM区分||256|blank.ini
read|Section|t||256|blank.ini
write|A|k|a\x0d\x0a[Evil]\x0d\x0ab=c|break.ini
read|Evil|b|d|256|break.ini
read|S|;k|d|256|comment.ini
write|S|k|〜 and ¥|chars.ini
read|S|k|d|256|chars.ini
EOF
"$tools/profile_script" "$d/lin" "$d/script" "$d/lin.out" || fail "differences: the Linux script run failed"
win "$tools/profile_script_kernel32.exe" "$(winpath "$d/win")" "$(winpath "$d/script")" "$(winpath "$d/win.out")" ||
  fail "differences: the Wine script run failed"
run_ours purpose "$d/script"
answer() { sed -n "s/^$2: //p" "$1"; }
expect_answer() {  # FILE LINE EXPECTED WHAT
  local got
  got=$(answer "$1" "$2")
  [ "$got" = "$3" ] || fail "$4: got '$got', expected '$3'"
}
expect_bytes() {  # FILE PRINTF-TEXT WHAT
  cmp -s "$1" <(printf "$2") || fail "$3: $(od -c "$1" 2>/dev/null | head -3)"
}
kubun=$'BGM\x8b\xe6\x95\xaa'
expect_bytes "$d/lin/blank.ini" "[Section]\r\n$kubun= 2\r\nt=x  \r\n" "our value with blanks around it"
expect_bytes "$d/win/blank.ini" "[Section]\r\n$kubun=2\r\nt=x  \r\n" "Wine's value with blanks around it"
for side in lin win; do
  expect_answer "$d/$side.out" 3 "read 1 [2]" "$side reads the blank-led value"
  expect_answer "$d/$side.out" 4 "read 1 [x]" "$side reads the blank-ended value"
done
echo "differs on purpose: a written value keeps its leading blank (\" 2\"); Wine drops it (\"2\"); both read back the same"
expect_answer "$d/lin.out" 5 "write failed" "our write of a value with a line break"
[ ! -e "$d/lin/break.ini" ] || fail "our refused write left a file"
expect_answer "$d/lin.out" 6 "read 1 [d]" "our read after the refused write"
expect_answer "$d/win.out" 5 "write ok" "Wine's write of a value with a line break"
expect_answer "$d/win.out" 6 "read 1 [c]" "Wine's read of the injected section"
echo "differs on purpose: a text with a line break is refused (the write fails, the file stays); Wine writes it and the break starts lines of its own"
expect_answer "$d/lin.out" 7 "read 1 [d]" "our read of a comment as a key"
expect_answer "$d/win.out" 7 "read 1 [5]" "Wine's read of a comment as a key"
expect_answer "$d/lin.out" 8 "write failed" "our write of characters outside code page 932"
[ ! -e "$d/lin/chars.ini" ] || fail "our refused write left a file"
expect_answer "$d/win.out" 8 "write ok" "Wine's write of characters outside code page 932"
expect_answer "$d/win.out" 9 "read 7 [? and \\]" "Wine's read of characters outside code page 932"
echo "differs on purpose: a text that would not come back the same from code page 932 (\"〜\", \"¥\") is refused; Wine stores a stand-in (\"?\", \"\\\")"
echo "differs on purpose: a comment line (\";k=5\") is never a key for us; Wine reads it as the key \";k\""

# 4. A new file with the three keys, written by the Windows build.
mkdir -p "$work/music" "$work/winapp" "$work/linapp"
music_name='曲ｻｸﾗ.mp3'
: >"$work/music/$music_name"
printf '%s' "C:\\Music\\$music_name" >"$work/music/path.txt"
win "$tools/settings_tool_win.exe" save "$(winpath "$work/winapp")" 2 0 "@$(winpath "$work/music/path.txt")" ||
  fail "the Windows build could not save"
path_hex=$(printf '%s' "C:\\Music\\$music_name" | iconv -f UTF-8 -t CP932 | od -An -v -tx1 | tr -d ' \n')
expected_hex="5b53656374696f6e5d0d0a"       # [Section]
expected_hex+="42474d8be695aa3d20320d0a"     # BGM区分= 2
expected_hex+="42474dd8cbdfb0c43d20300d0a"   # BGMﾘﾋﾟｰﾄ= 0
expected_hex+="42474dcca7b2d93d${path_hex}0d0a"
actual_hex=$(od -An -v -tx1 "$work/winapp/Brisalo.ini" 2>/dev/null | tr -d ' \n')
[ "$actual_hex" = "$expected_hex" ] || fail "Windows build's new file: got $actual_hex, expected $expected_hex"

# 5. Written by one build, read by the other. The music file is named relative to the current
# folder, which both builds share, so that the path means the same file on both.
cd "$work/music"
printf '%s' "$music_name" >"$work/music/name.txt"
load_both() {  # FOLDER WHAT: both builds load the same file and must agree
  local folder=$1 lin win_out
  "$tools/settings_tool" load "$folder" "$work/load.lin" || fail "$2: the Linux build could not load"
  win "$tools/settings_tool_win.exe" load "$(winpath "$folder")" "$(winpath "$work/load.win")" ||
    fail "$2: the Windows build could not load"
  # The program folder is written in each platform's own form.
  lin=$(sed "s|^BgmDir=$folder\$|BgmDir=(program folder)|" "$work/load.lin")
  win_out=$(tr -d '\r' <"$work/load.win" | sed "s|^BgmDir=$(winpath "$folder" | sed 's/\\/\\\\/g')\$|BgmDir=(program folder)|")
  [ "$lin" = "$win_out" ] || fail "$2: Linux read
$lin
Windows read
$win_out"
  [ "$lin" = "$3" ] || fail "$2: both read
$lin
expected
$3"
}
rm -f "$work/linapp/Brisalo.ini"
"$tools/settings_tool" save "$work/linapp" 2 3 "@$work/music/name.txt" || fail "the Linux build could not save"
load_both "$work/linapp" "written on Linux" "BgmMode=2
BgmRepeat=3
BgmFile=$music_name
BgmDir="
printf '%s' "gone.mp3" >"$work/music/gone.txt"
"$tools/settings_tool" save "$work/linapp" 2 -5 "@$work/music/gone.txt" || fail "the Linux build could not save"
load_both "$work/linapp" "written on Linux, music file missing" "BgmMode=0
BgmRepeat=-5
BgmFile=
BgmDir=(program folder)"
rm -f "$work/winapp/Brisalo.ini"
win "$tools/settings_tool_win.exe" save "$(winpath "$work/winapp")" 1 7 "@$(winpath "$work/music/name.txt")" ||
  fail "the Windows build could not save"
load_both "$work/winapp" "written on Windows" "BgmMode=1
BgmRepeat=7
BgmFile=$music_name
BgmDir="
echo "settings written on either platform read the same on both"

[ "$failures" -eq 0 ] || exit 1
echo "settings file against Wine: all checks passed"
