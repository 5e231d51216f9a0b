# Helpers of the bad-input tests on Linux (sourced after ../lib.sh, ../audio.sh and
# ../linux/saver_lib.sh). Each case runs the real program from a folder of its own, because the
# settings file lives beside the program.

# A copy of the program in a new folder; prints the folder.
new_app() {
  local dir="$E2E_TMP/app-$1"
  mkdir -p "$dir"
  cp "${BRISALO_PROGRAM:?}" "$dir/brisalo"
  echo "$dir"
}

# Lines in UTF-8, written in code page 932 with CR LF, as the settings file of FOLDER.
write_ini() {
  local folder=$1
  shift
  printf '%s\r\n' "$@" | iconv -f UTF-8 -t CP932 >"$folder/Brisalo.ini"
}

# What the folder holds, to the byte: names, kinds, modes, sizes and contents.
folder_state() {
  (cd "$1" && find . -printf '%p %y %m %s\n' | LC_ALL=C sort && find . -type f -exec sha256sum {} + | LC_ALL=C sort)
}

# expect_tree_drawn NAME SHOT: the saver is still drawing: a tree (pixels other than the
# light-blue background) is on the screen, looked at for up to 2 s; the last look is SHOT.
expect_tree_drawn() {
  local drawn=0 i
  tree_drawn() {
    screenshot "$2"
    drawn=$(colours "$2" | awk '!($2 == 128 && $3 == 128 && $4 == 255) { n += $1 } END { print n + 0 }')
    [ "$drawn" -ge 500 ]
  }
  WAIT_EVERY=0.2 wait_until 2 tree_drawn "$@" || true
  [ "$drawn" -ge 500 ] || fail "$1: no tree on the screen ($drawn pixels besides the background)"
}

# run_case NAME FOLDER MUSIC [ARGS...]: the saver started from FOLDER (arguments /s unless
# given; SAVER_ENV adds variables for the program alone) shows its window, keeps drawing trees,
# plays the test tone (MUSIC=yes) or nothing (no), ends on a key with status 0, shows the
# cursor again, and leaves FOLDER exactly as it was.
run_case() {
  local name=$1 folder=$2 music=$3
  shift 3
  [ $# -gt 0 ] || set -- /s
  folder_state "$folder" >"$E2E_TMP/$name.before"
  start_recording "$E2E_TMP/$name.raw"
  local program="$folder/brisalo"
  if [ -n "${SAVER_ENV:-}" ]; then
    # A launcher outside the folder that execs the program with these variables (same pid).
    program="$E2E_TMP/$name.launch"
    printf '#!/bin/sh\nexec env %s "%s" "$@"\n' "$SAVER_ENV" "$folder/brisalo" >"$program"
    chmod +x "$program"
  fi
  BRISALO="$program" start_saver "$@"
  music_window_shown
  # Music that is due opens within a few hundred milliseconds, later on a slow machine (or with
  # the plugin registry still to build): wait for it a while before the key. (Whether it came
  # is checked after the exit.)
  [ "$music" = yes ] && { await_music "$E2E_TMP/$name.raw" 523 10 || true; }
  pid_alive "$SAVER_PID" || fail "$name: the saver ended by itself; stderr: $(cat "$E2E_TMP/saver.err")"
  expect_tree_drawn "$name" "$E2E_TMP/$name.png"
  [ "$music" = no ] && listen_for_silence
  xdotool key space
  expect_saver_ended "$name"
  stop_recording
  local heard
  heard=$(segments "$E2E_TMP/$name.raw" 523 | awk '$1 != "silence"' | cut -d' ' -f1 | sort -u | tr '\n' ' ')
  case "$music" in
    yes) [ "$heard" = "523 " ] || fail "$name: the music was not heard (heard: '$heard'; runs: $(segments "$E2E_TMP/$name.raw" 523 | tr '\n' ';'))" ;;
    no) [ -z "$heard" ] || fail "$name: sound was heard where none should be: '$heard'" ;;
  esac
  folder_state "$folder" >"$E2E_TMP/$name.after"
  diff "$E2E_TMP/$name.before" "$E2E_TMP/$name.after" >"$E2E_TMP/$name.diff" ||
    fail "$name: the program's folder changed: $(cat "$E2E_TMP/$name.diff")"
  local listened=""
  [ "$music" = no ] && listened=" (listened $(silence_ms) ms after the window)"
  note "$name: ran, music $music$listened, ended on a key, folder unchanged"
}

# The test tone: two seconds of 523 Hz, an MP3 in a folder with a Japanese name.
make_song() {
  mkdir -p "$E2E_TMP/曲"
  SONG="$E2E_TMP/曲/song.mp3"
  tone_mp3 "$SONG" 2 523
}
