#!/usr/bin/env bash
# Brisalo.scr under Wine with music files that the system's players choke on: a WAV whose
# format chunk claims 4 GB (it crashed the saver), WAVs with no samples, 10 ms of them or a false
# length, random bytes, half an MP3, 2 GB of nothing named .mp3 or after an MP3. With each the
# saver starts, draws, stays within 3 points of the savers beside it that play nothing (every
# process of its Wine prefix counted, the wineserver's too; the half MP3, which plays: near the
# whole one; see cpu_bound_holds) and ends on a key. The cases run side by side, each in a Wine
# prefix and on a display of its own. Then, with the 2 GB file, with an MP3 that has 2 GB of
# nothing in its middle (whose open takes Wine many seconds) and with a long real MP3: the
# trunk shows soon after the window, the long one is heard later, and a key half a second after
# the window takes it away at once (the process may wait 2 s more for the open). Every saver must
# end with status 0.
set -euo pipefail
source "$(dirname "$0")/../windows/wine_lib.sh"
wine_setup
wine_use_audio
source "$(dirname "$0")/music_files_lib.sh"
start_pulse

TEMPLATE=$(wine_template)
EXTRA_PREFIXES=()
cleanup_cases() {
  local rc=$? prefix pid stops=()
  set +e
  for pid in $(cat "$WINE_TMP"/*.pid 2>/dev/null); do kill "$pid" 2>/dev/null; done
  for prefix in "${EXTRA_PREFIXES[@]}"; do
    WINEPREFIX=$prefix timeout 20 wineserver -k >/dev/null 2>&1 &
    stops+=("$!")
  done
  for pid in "${stops[@]}"; do wait "$pid"; done
  (exit "$rc")
  wine_cleanup
}
trap cleanup_cases EXIT

mapfile -t FILES < <(make_odd_music "$WINE_TMP/odd")

# new_case NAME FILE: a Wine prefix with the program and FILE as its music, and a display of its
# own; sets CASE_PREFIX and CASE_DISPLAY.
new_case() {
  local name=$1 file=$2
  CASE_PREFIX=$WINE_TMP/$name/prefix
  mkdir -p "$WINE_TMP/$name"
  cp -a "$TEMPLATE" "$CASE_PREFIX"
  printf '\n[Software\\\\Wine\\\\X11 Driver] 0\n"Managed"="N"\n' >>"$CASE_PREFIX/user.reg"
  EXTRA_PREFIXES+=("$CASE_PREFIX")
  mkdir -p "$CASE_PREFIX/drive_c/Brisalo"
  cp "$BRISALO_SCR" "$CASE_PREFIX/drive_c/Brisalo/Brisalo.scr"
  ln -s "$file" "$CASE_PREFIX/drive_c/Brisalo/${file##*/}"
  music_ini "$CASE_PREFIX/drive_c/Brisalo/Brisalo.ini" 2 0 "C:\\Brisalo\\${file##*/}"
  local display=$DISPLAY xvfb=$XVFB_PID
  # Its output not on ours: a server left behind would hold the test's output open.
  xvfb_start "$WINE_TMP/$name" 1024x768x24 >/dev/null || fail "$name: no virtual display"
  WINE_PIDS+=("$XVFB_PID")
  CASE_DISPLAY=$DISPLAY
  DISPLAY=$display XVFB_PID=$xvfb
}

# In a case's subshell: starts the saver and waits until its window is shown.
case_start() {
  local name=$1
  WINE_TMP=$WINE_TMP/$name
  xdotool mousemove 512 300
  wine_start /s
  echo "$WINE_PID" >"$WINE_TMP.pid"
  wine_wait_window Talvane_Main 30 || fail "$name: no saver window ($WINE_SEEN)"
}

# Ends a case's saver with a key: its window goes within 3 s, KEY_MS says when; the process then
# ends with status 0, after waiting up to 2 s more for an open that still runs (a large file).
case_key_ends() {
  local name=$1 sent deadline
  sent=$(date +%s%N)
  deadline=$(( sent + 3000000000 ))
  xdotool key space
  # Off the screen is what the user sees: the X display is asked, which answers at once.
  while xdotool search --onlyvisible --name '^Talvane_Main$' >/dev/null 2>&1; do
    [ "$(date +%s%N)" -lt "$deadline" ] ||
      fail "$name: a key did not take the saver's window away within 3 s: $(wine_program_state)"
    sleep 0.02
  done
  KEY_MS=$(( ($(date +%s%N) - sent) / 1000000 ))
  wine_expect_end "$WINE_PID" 6 || fail "$name: the saver did not end after its window went ($WINE_SEEN)"
  [ "$WINE_STATUS" = 0 ] || fail "$name: the saver ended with status $WINE_STATUS: $(wine_program_state)"
}

# One row of the table, run in a subshell of its own: the share of a core goes to NAME.cpu.
odd_file_case() {
  local name=$1
  case_start "$name"
  sleep 2  # the start-up's own work is not the level at which the saver runs
  CPU_SHARE_PARTS=$WINE_TMP.parts cpu_share 20 prefix_pids "$WINEPREFIX" >"$WINE_TMP.cpu"
  wine_alive "$WINE_PID" || fail "$name: the saver ended by itself: $(wine_program_state)"
  wine_expect_tree "$WINE_TMP/tree.png" >/dev/null || fail "$name: no tree drawn"
  case_key_ends "$name"
  echo "ok: $name: drew, $(cat "$WINE_TMP.cpu") % of a core over 20 s ($(head -4 "$WINE_TMP.parts" | paste -sd' ')), a key took its window away in $KEY_MS ms"
}

pids=()
for file in "${FILES[@]}" "${MUSIC_BESIDE[@]}"; do
  name=${file//./_}
  new_case "$name" "$WINE_TMP/odd/$file"
  (trap - EXIT; export WINEPREFIX=$CASE_PREFIX DISPLAY=$CASE_DISPLAY; odd_file_case "$name") >"$WINE_TMP/$name.log" 2>&1 &
  pids+=("$!")
done
odd_cases_judged "$WINE_TMP/" "$WINE_TMP/" "${pids[@]}"

# The window and the drawing do not wait for the music: the trunk (black, 10 pixels wide, at the
# bottom's middle) soon after the window, and a key half a second after the window.
long_mp3 "$WINE_TMP/long.mp3" 10 750
note "long MP3: $(( $(stat -c %s "$WINE_TMP/long.mp3") / 1000000 )) MB"
# Real frames, nothing up to 2 GB, real frames again: it passes the players' check, and Wine's
# open reads on through the whole file.
cp "$WINE_TMP/odd/whole.mp3" "$WINE_TMP/holed.mp3"
truncate -s 2G "$WINE_TMP/holed.mp3"
cat "$WINE_TMP/odd/whole.mp3" >>"$WINE_TMP/holed.mp3"

# The trunk's middle columns black, beside them the light-blue background (a window not yet
# painted is black all over).
trunk_shown() {
  screenshot "$1"
  [ "$(wine_histogram "$1" 8x95+508+673 | awk '$2 != 0 || $3 != 0 || $4 != 0 { n += $1 } END { print n + 0 }')" = 0 ] &&
    [ "$(wine_histogram "$1" 40x40+450+728 | awk '$2 == 128 && $3 == 128 && $4 == 255 { n += $1 } END { print n + 0 }')" -ge 1440 ]
}

start_case() {
  local name=$1
  case_start "$name"
  local shown i
  shown=$(date +%s%N)
  WAIT_EVERY=0.05 wait_until 5 trunk_shown "$WINE_TMP/trunk.png" || true
  trunk_shown "$WINE_TMP/trunk.png" || fail "$name: no trunk within several seconds of the window"
  local ms=$(( ($(date +%s%N) - shown) / 1000000 ))
  if [ "$name" = start-long ]; then
    WAIT_EVERY=0.2 wait_until 30 tone_in "$REC" 523 ||
      fail "$name: the MP3 was never heard"
    local heard_after=", the music heard $(( ($(date +%s%N) - shown) / 1000000 )) ms after the window"
  fi
  [ "$ms" -le 3000 ] || fail "$name: the trunk showed $ms ms after the window"
  case_key_ends "$name"
  echo "ok: $name: the trunk showed $ms ms after the window${heard_after:-}; a key took its window away in $KEY_MS ms"
}

early_key_case() {
  local name=$1
  # A registry of GStreamer's plugins of its own, made anew: Wine's first look at its decoders
  # keeps the open running when the key comes, where Wine once crashed on the way out.
  export GST_REGISTRY=$WINE_TMP/$name/gst-registry.bin
  case_start "$name"
  sleep 0.5  # the key comes while the open runs, as it was found to
  case_key_ends "$name"
  echo "ok: $name: a key 0.5 s after the window took the saver's window away in $KEY_MS ms"
}

REC=$WINE_TMP/long.raw
start_recording "$REC"
pids=()
names=()
for row in "sparse|$WINE_TMP/odd/sparse.mp3" "holed|$WINE_TMP/holed.mp3" "long|$WINE_TMP/long.mp3"; do
  IFS='|' read -r name file <<<"$row"
  for kind in start early_key; do
    new_case "$kind-$name" "$file"
    (trap - EXIT; export WINEPREFIX=$CASE_PREFIX DISPLAY=$CASE_DISPLAY; "${kind}_case" "$kind-$name") >"$WINE_TMP/$kind-$name.log" 2>&1 &
    pids+=("$!")
    names+=("$kind-$name")
  done
done
failed=0
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || failed=1
  cat "$WINE_TMP/${names[$i]}.log"
done
stop_recording
[ "$failed" = 0 ] || fail "a large MP3 held the saver up (see above)"
echo "PASS: odd music files under Wine"
