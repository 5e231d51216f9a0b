#!/usr/bin/env bash
# The preview: `brisalo /p <id>` embeds the picture in a host window of another program, exactly
# over the host's area, leaves the cursor and the settings file alone, and ends with its host.
# Without a session bus it starts no program (no D-Bus autolaunch that would outlive it); with
# one it uses that bus. Handles that name no window end the program at once.
. "$(dirname "$0")/../lib.sh"
e2e_init
start_xvfb 1024x768x24
command -v strace >/dev/null || { echo "strace is not installed" >&2; exit 77; }
preview_host() { "$E2E_TOOLS/preview_host" "$@"; }

# The program runs from a folder of its own that holds a settings file: the preview must not
# open it (the file would choose music, which a preview never plays).
PROG="$E2E_TMP/prog"
mkdir -p "$PROG"
cp "$BRISALO" "$PROG/brisalo"
printf '[Section]\r\nBGM\x8b\xe6\x95\xaa=2\r\n' >"$PROG/Brisalo.ini"
PICTURE="$BRISALO_SOURCE/assets/generated/preview.bmp"

# The picture itself: 152 x 112, one tree on the saver's light-blue ground, a dark trunk rising
# from the bottom centre into red and yellow foliage.
[ "$(identify -format '%wx%h' "$PICTURE")" = 152x112 ] || fail "the picture is $(identify -format '%wx%h' "$PICTURE")"
read -r ground red yellow < <(colours "$PICTURE" | awk '
  $2 == 128 && $3 == 128 && $4 == 255 { g += $1 }
  $2 > 180 && $3 < 90 && $4 < 90 { r += $1 }
  $2 > 180 && $3 > 180 && $4 < 90 { y += $1 }
  END { print g + 0, r + 0, y + 0 }')
[ "$ground" -ge 5000 ] && [ "$red" -ge 300 ] && [ "$yellow" -ge 300 ] ||
  fail "the picture has $ground ground, $red red and $yellow yellow pixels"
for corner in 0,0 151,0 0,111 151,111; do
  [ "$(pixel "$PICTURE" "${corner%,*}" "${corner#*,}")" = "128 128 255" ] || fail "the corner $corner is not ground"
done
for y in 96 100 104 108 111; do
  read -r r g b <<<"$(pixel "$PICTURE" 76 "$y")"
  [ "$r" -lt 60 ] && [ "$g" -lt 60 ] && [ "$b" -lt 60 ] || fail "no trunk at 76,$y ($r $g $b)"
done

# Starts a host window of W x H at X, Y; sets HOST_ID, HOST_PID and the fd HOST_IN (write
# "destroy" to it to destroy the host).
start_host() {
  local w=$1 h=$2 x=$3 y=$4 n=$5
  mkfifo "$E2E_TMP/host$n.in"
  preview_host window "$w" "$h" "$x" "$y" <"$E2E_TMP/host$n.in" >"$E2E_TMP/host$n.out" &
  HOST_PID=$!
  track_pid "$HOST_PID"
  exec {HOST_IN}>"$E2E_TMP/host$n.in"
  wait_file "$E2E_TMP/host$n.out" 5 || true
  HOST_ID=$(head -n1 "$E2E_TMP/host$n.out")
  [ -n "$HOST_ID" ] || fail "the host window did not appear"
}

# Waits until the screen area equals the picture stretched to it (ImageMagick's -sample picks the
# same source pixel for every screen pixel as a plain stretching blit).
wait_picture() {
  local w=$1 h=$2 x=$3 y=$4 why=$5
  convert "$PICTURE" -sample "${w}x${h}!" "$E2E_TMP/expected.png"
  local diff=""
  picture_shown() {
    screenshot "$E2E_TMP/shot.png"
    convert "$E2E_TMP/shot.png" -crop "${w}x${h}+${x}+${y}" +repage "$E2E_TMP/area.png"
    diff=$(compare -metric AE "$E2E_TMP/area.png" "$E2E_TMP/expected.png" null: 2>&1 || true)
    [ "$diff" = 0 ]
  }
  WAIT_EVERY=0.1 wait_until 8 picture_shown && return 0
  cp "$E2E_TMP/shot.png" "${TMPDIR:-/tmp}/preview-failed.png" 2>/dev/null || true
  fail "$why: $diff pixels differ from the stretched picture (screenshot kept as preview-failed.png)"
}

# A session bus of the test's own; BUS_ADDRESS and BUS_SOCKET name it.
start_session_bus() {
  command -v dbus-daemon >/dev/null || { echo "dbus-daemon is not installed" >&2; exit 77; }
  BUS_SOCKET="$E2E_TMP/bus"
  dbus-daemon --session --nofork --address="unix:path=$BUS_SOCKET" >/dev/null 2>&1 &
  track_pid "$!"
  local i
  for i in $(seq 1 100); do [ -S "$BUS_SOCKET" ] && break; sleep 0.05; done
  [ -S "$BUS_SOCKET" ] || fail "the test's session bus did not start"
  BUS_ADDRESS="unix:path=$BUS_SOCKET"
}

# The preview in a host of W x H at X, Y (test number N, interface scale S), without a session
# bus (BUS "none": no address, nothing at $XDG_RUNTIME_DIR/bus) or with the test's own ("own").
run_preview_in() {
  local w=$1 h=$2 x=$3 y=$4 n=$5 scale=${6:-1} bus=${7:-none}
  note "host ${w}x${h} at $x,$y, interface scaled by $scale, session bus: $bus"
  start_host "$w" "$h" "$x" "$y" "$n"
  local bus_env=(-u DBUS_SESSION_BUS_ADDRESS)
  [ "$bus" = own ] && bus_env=("DBUS_SESSION_BUS_ADDRESS=$BUS_ADDRESS")
  env "${bus_env[@]}" QT_SCALE_FACTOR="$scale" strace -f -qq -e trace=%file,connect -o "$E2E_TMP/trace$n" \
    "$PROG/brisalo" /p "$HOST_ID" >"$E2E_TMP/preview$n.out" 2>"$E2E_TMP/preview$n.err" &
  local pid=$!
  track_pid "$pid"

  # One child of the host, titled as the preview form, at the host's origin and of its size.
  local kids=""
  preview_embedded() {
    kids=$(preview_host children "$HOST_ID")
    case "$kids" in *" 1 Preview Window") return 0 ;; esac
    pid_alive "$pid" || fail "the preview ended: $(cat "$E2E_TMP/preview$n.err")"
    return 1
  }
  wait_until 5 preview_embedded || true
  [ "$(echo "$kids" | wc -l)" = 1 ] || fail "the host has these children: $kids"
  [ "$(echo "$kids" | cut -d' ' -f2-)" = "0 0 $w $h 1 Preview Window" ] || fail "the preview window is $kids"
  wait_picture "$w" "$h" "$x" "$y" "${w}x${h}"

  if [ "$n" = 1 ]; then
    # Over the preview the cursor stays as it was; keys and clicks change nothing.
    xdotool mousemove $((x + w / 2)) $((y + h / 2))
    [ "$(x11probe cursor-visible)" = 1 ] || fail "the cursor is hidden over the preview"
    xdotool click 1 key a key Escape mousemove $((x + 5)) $((y + 5))
    stays_for 0.3 pid_alive "$pid" || fail "input ended the preview"
    wait_picture "$w" "$h" "$x" "$y" "after input"
  fi

  echo destroy >&"$HOST_IN"
  wait_pid_end "$pid" 3 || fail "the preview outlived its host"
  local rc
  exit_status "$pid"
  rc=$EXIT_STATUS
  [ "$rc" = 0 ] || fail "exit status $rc after the host went: $(cat "$E2E_TMP/preview$n.err")"
  exec {HOST_IN}>&-

  grep -q 'brisalo' "$E2E_TMP/trace$n" || fail "the trace of file calls is empty"
  if grep -i 'brisalo\.ini' "$E2E_TMP/trace$n" >&2; then fail "the preview looked at the settings file"; fi
  # Only the program itself runs: no helper (dbus-launch above all) is started.
  [ "$(grep -c 'execve(' "$E2E_TMP/trace$n")" = 1 ] ||
    fail "the preview started other programs: $(grep 'execve(' "$E2E_TMP/trace$n" | tail -n +2 | cut -c1-200)"
  if [ "$bus" = own ]; then
    grep -q "connect(.*\"$BUS_SOCKET\".* = 0" "$E2E_TMP/trace$n" || fail "the preview did not use the session bus that exists"
  fi
}

run_preview_in 152 112 200 150 1
run_preview_in 301 97 40 500 2
# Qt scales its widgets on high-resolution screens; the preview still covers the host's pixels.
run_preview_in 152 112 600 150 3 2
start_session_bus
run_preview_in 152 112 200 150 4 1 own

# Handles that name no window: the program ends by itself, having mapped no window.
mkfifo "$E2E_TMP/watch.in"
preview_host watch <"$E2E_TMP/watch.in" >"$E2E_TMP/watch.out" &
WATCH_PID=$!
track_pid "$WATCH_PID"
exec {WATCH_IN}>"$E2E_TMP/watch.in"
wait_file "$E2E_TMP/watch.out" 5 || true
for args in "/p" "/p 0" "/p 99999999"; do
  note "$args"
  # shellcheck disable=SC2086
  "$PROG/brisalo" $args >"$E2E_TMP/none.out" 2>"$E2E_TMP/none.err" &
  pid=$!
  track_pid "$pid"
  wait_pid_end "$pid" 5 || fail "$args: still running"
  exit_status "$pid"
  rc=$EXIT_STATUS
  [ "$rc" = 0 ] || fail "$args: exit status $rc: $(cat "$E2E_TMP/none.err")"
done
exec {WATCH_IN}>&-
wait_pid_end "$WATCH_PID" 5 || fail "the map watch did not end"
[ "$(cat "$E2E_TMP/watch.out")" = ready ] || fail "a window was mapped: $(cat "$E2E_TMP/watch.out")"
echo "PASS"
