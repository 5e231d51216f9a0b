#!/usr/bin/env bash
# The preview under Wine. Brisalo.scr /p <hwnd> makes its window a child of a host window of
# another process, at the host's origin and of its size, leaves the cursor and the settings file
# alone, takes no activation when it is shown or clicked, and ends when the host is destroyed;
# handles that name no window end it at once. Wine 8
# draws no window of one process inside another's, so the picture's pixels are checked with the
# preview embedded in the host's own process.
set -euo pipefail
source "$(dirname "$0")/wine_lib.sh"
wine_setup
command -v inotifywait >/dev/null || { echo "SKIP: inotifywait is not installed" >&2; exit 77; }
PICTURE="$BRISALO_SOURCE/assets/generated/preview.bmp"
HOST_TOOL="$WINE_TOOLS/preview_host.exe"

# A settings file beside the program, which the preview must never open.
printf '[Section]\r\nBGM\x8b\xe6\x95\xaa=2\r\n' >"$WINE_APP_DIR/Brisalo.ini"

# Starts the host tool (host or embed) for W x H at X, Y; sets HOST_PID, HOST_OUT, HOST_CMD and
# HOST_ID.
start_host() {
  local mode=$1 w=$2 h=$3 x=$4 y=$5 n=$6
  HOST_OUT="$WINE_TMP/host$n.out"
  HOST_CMD="$WINE_TMP/host$n.cmd"
  : >"$HOST_OUT"
  PREVIEW_HOST_OUT=$(winpath "$HOST_OUT") PREVIEW_HOST_COMMAND=$(winpath "$HOST_CMD") \
    wine "$HOST_TOOL" "$mode" "$w" "$h" "$x" "$y" >>"$WINE_TMP/tool.log" 2>&1 &
  HOST_PID=$!
  WINE_PIDS+=("$HOST_PID")
  # A Wine start can take many seconds on a loaded machine: give it 30.
  host_up() { grep -q '^host=' "$HOST_OUT" 2>/dev/null || ! wine_alive "$HOST_PID"; }
  wait_until 30 host_up || true
  HOST_ID=$(sed -n 's/^host=//p' "$HOST_OUT" | tr -d '\r')
  [ -n "$HOST_ID" ] || wine_die "the host window did not appear (the host tool $(wine_alive "$HOST_PID" && echo runs || echo ended); $(tail -c 300 "$WINE_TMP/tool.log" | tr '\n' ' '))"
}

# A Unix path as Wine's drive Z: names it.
winpath() { local p=$1; echo "Z:${p//\//\\}"; }

host_value() { sed -n "s/^$1=//p" "$2" | tr -d '\r'; }

query_preview() {
  local out="$WINE_TMP/query.out"
  : >"$out"
  PREVIEW_HOST_OUT=$(winpath "$out") wine "$HOST_TOOL" query "$HOST_ID" >>"$WINE_TMP/tool.log" 2>&1 || true
  QUERY="$out"
}

# A window of a third program, which stays the foreground window while the preview shows and is
# clicked.
wine "$WINE_TOOLS/owner_host.exe" "$(winpath "$WINE_TMP/other.txt")" >>"$WINE_TMP/tool.log" 2>&1 &
WINE_PIDS+=($!)
wait_until 30 grep -q '^other=' "$WINE_TMP/other.txt" 2>/dev/null || true
OTHER=$(host_value other "$WINE_TMP/other.txt")
[ -n "$OTHER" ] || wine_die "the third program's window did not appear"
foreground() { wine_tool window "$OTHER" && wine_tool_value foreground; }

# --- Brisalo.scr in a host of another process: parent, place, size, look, lifetime.
inotifywait -m -e open,access --format '%f' "$WINE_APP_DIR" >"$WINE_TMP/opened" 2>"$WINE_TMP/watch.err" &
WATCH_PID=$!
WINE_PIDS+=("$WATCH_PID")
# Its watch is set up before the first program starts.
wait_until 10 grep -q 'Watches established' "$WINE_TMP/watch.err" || wine_die "inotifywait set up no watch: $(cat "$WINE_TMP/watch.err")"

for size in "152 112 200 150 1" "301 97 40 500 2"; do
  read -r w h x y n <<<"$size"
  start_host host "$w" "$h" "$x" "$y" "$n"
  xdotool mousemove $((x + w / 2)) $((y + h / 2))
  [ "$n" = 1 ] && { wine_tool activate "$OTHER" || wine_die "the third window could not take the foreground"; }
  wine_start /p "$HOST_ID"
  scr=$WINE_PID
  preview_visible() {
    query_preview
    [ "$(host_value visible "$QUERY")" = 1 ] && return 0
    wine_alive "$scr" || wine_die "${w}x${h}: the preview ended: $(cat "$WINE_TMP/scr.err")"
    return 1
  }
  WAIT_EVERY=0.25 wait_until 30 preview_visible || true  # Wine starts slowly on a loaded machine
  [ "$(host_value found "$QUERY")" = 1 ] || wine_die "${w}x${h}: no window titled Preview Window in the host"
  for fact in parent_is_host=1 other_process=1 visible=1 child_style=1 caption_bar=0 border=0 toolwindow=1; do
    [ "$(host_value "${fact%=*}" "$QUERY")" = "${fact#*=}" ] || wine_die "${w}x${h}: expected $fact: $(cat "$QUERY")"
  done
  host_rect=$(host_value host_rect "$QUERY")
  [ "$host_rect" = "$x,$y,$((x + w)),$((y + h))" ] || wine_die "the host stands at $host_rect"
  [ "$(host_value rect "$QUERY")" = "$host_rect" ] || wine_die "${w}x${h}: the preview covers $(host_value rect "$QUERY")"
  if [ "$n" = 1 ]; then
    wine_tool cursor
    [ "$(wine_tool_value cursor_showing)" = 1 ] || wine_die "the cursor is hidden over the preview"
    # Shown and clicked, the preview activates nothing (a click on the host itself would).
    [ "$(foreground)" = "$OTHER" ] || wine_die "showing the preview took the foreground to $(foreground)"
    xdotool click 1
    WAIT_EVERY=0.1 stays_for 1 eval '[ "$(foreground)" = "$OTHER" ]' || wine_die "a click on the preview took the foreground to $(foreground)"
    echo "ok: shown and clicked, the preview leaves the foreground window in front"
  fi
  echo destroy >"$HOST_CMD"
  wine_wait_end "$scr" 15 || wine_die "${w}x${h}: the preview outlived its host"
  wine_wait_end "$HOST_PID" 15 || wine_die "the host tool did not end"
  echo "ok: ${w}x${h}: a child of the host at its place and size, ended with it"
done

# --- Handles that name no window end at once.
for args in "/p" "/p 0" "/p 99999999"; do
  read -r -a argv <<<"$args"
  wine_start "${argv[@]}"
  wine_wait_end "$WINE_PID" 10 || wine_die "'$args' did not end at once"
  echo "ok: '$args' ends at once"
done

kill "$WATCH_PID" 2>/dev/null || true
wait "$WATCH_PID" 2>/dev/null || true
grep -qx 'Brisalo.scr' "$WINE_TMP/opened" || wine_die "the file watch saw nothing (not even the program itself)"
if grep -qix 'Brisalo.ini' "$WINE_TMP/opened"; then wine_die "the preview opened the settings file"; fi
echo "ok: the settings file was never opened"

# --- The picture's pixels, with the preview in the host's own process. Sizes that are whole
# multiples of the picture's: how a stretch by an odd ratio picks its source pixels is the
# system's own (Wine's differs from ImageMagick's by one pixel here and there).
for size in "152 112 200 150 3" "456 224 40 500 4"; do
  read -r w h x y n <<<"$size"
  start_host embed "$w" "$h" "$x" "$y" "$n"
  convert "$PICTURE" -sample "${w}x${h}!" "$WINE_TMP/expected.png"
  diff=""
  picture_shown() {
    grep -q '^shown=1' "$HOST_OUT" || return 1
    wine_screenshot "$WINE_TMP/shot.png"
    convert "$WINE_TMP/shot.png" -crop "${w}x${h}+${x}+${y}" +repage "$WINE_TMP/area.png"
    diff=$(compare -metric AE "$WINE_TMP/area.png" "$WINE_TMP/expected.png" null: 2>&1 || true)
    [ "$diff" = 0 ]
  }
  # 30 s: Wine starts slowly on a loaded machine.
  WAIT_EVERY=0.25 wait_until 30 picture_shown || true
  [ "$diff" = 0 ] || wine_die "${w}x${h}: ${diff:-all} pixels differ from the stretched picture"
  echo destroy >"$HOST_CMD"
  wine_wait_end "$HOST_PID" 15 || wine_die "${w}x${h}: the event loop outlived the host"
  [ "$(host_value loop_ended "$HOST_OUT")" = 1 ] || wine_die "${w}x${h}: the event loop did not end: $(cat "$HOST_OUT")"
  echo "ok: ${w}x${h}: the picture stretched exactly over the host"
done
echo "PASS: the preview under Wine"
