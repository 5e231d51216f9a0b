#!/usr/bin/env bash
# The saver ends when another program's window takes the foreground (SetForegroundWindow from a
# program of the test's), with the saver switch and with no arguments; its own activation when it
# appears ends nothing. The end is the process ending; its time is printed.
set -euo pipefail
source "$(dirname "$0")/wine_lib.sh"
wine_setup
[ -f "$WINE_TOOLS/owner_host.exe" ] || wine_die "owner_host.exe is not built"

wine "$WINE_TOOLS/owner_host.exe" "Z:${WINE_TMP//\//\\}\\host.txt" >>"$WINE_TMP/host.out" 2>&1 &
WINE_PIDS+=($!)
wait_until 30 grep -q '^other=' "$WINE_TMP/host.txt" 2>/dev/null || true
OTHER=$(sed -n 's/^other=//p' "$WINE_TMP/host.txt" | tr -d '\r')
[ -n "$OTHER" ] || wine_die "the other program's windows did not appear"
now_ms() { date +%s%3N; }

for args in "/s" ""; do
  name="'${args}'"
  read -r -a argv <<<"$args"
  xdotool mousemove 512 300
  wine_start "${argv[@]}"
  wine_wait_window Talvane_Main 30 || wine_die "$name: no saver window ($WINE_SEEN)"
  saver=$(wine_tool_value hwnd)
  saver_in_front() {
    wine_tool window "$saver" || true  # (a start of the tool that fails on a loaded machine is one look less)
    [ "$(wine_tool_value foreground)" = "$saver" ]
  }
  WAIT_EVERY=0.1 wait_until 10 saver_in_front || true
  [ "$(wine_tool_value foreground)" = "$saver" ] ||
    wine_die "$name: the saver did not become the foreground window ($(tr '\r\n' '  ' <"$WINE_TMP/tool.out"))"
  stays_for 1 wine_alive "$WINE_PID" || wine_die "$name: the saver ended by itself once shown"
  start=$(now_ms)
  wine_tool activate "$OTHER" || wine_die "$name: the other window could not be brought to the foreground"
  wine_expect_end "$WINE_PID" 5 || wine_die "$name: the saver kept running behind another window ($WINE_SEEN)"
  echo "ok: $name ends $(( WINE_ENDED_NS / 1000000 - start )) ms after another window took the foreground"
done
echo "PASS: another window in the foreground ends the saver"
