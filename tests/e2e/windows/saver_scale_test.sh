#!/usr/bin/env bash
# /s under Wine at 144 dpi (LogPixels): the saver covers the screen's physical pixels and draws
# its tree at them; WM_DPICHANGED, as when the system counts the window on a monitor of another
# scale, leaves the cover as it is (the suggested rectangle is the window scaled down).
set -euo pipefail
source "$(dirname "$0")/wine_lib.sh"
wine_setup
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1
wineserver -k >/dev/null 2>&1 || true
wineserver -w >/dev/null 2>&1 || true

xdotool mousemove 20 20
wine_start /s
wine_wait_window Talvane_Main 30 || wine_die "no saver window ($WINE_SEEN)"
saver=$(wine_tool_value hwnd)
[ "$(wine_tool_value rect)" = 0,0,1024,768 ] || wine_die "at 144 dpi the saver covers $(wine_tool_value rect)"
wine_expect_tree "$WINE_TMP/before.png" >/dev/null || wine_die "at 144 dpi the saver draws no tree at the screen's pixels"

wine_tool dpichanged "$saver" 96 0 0 683 512 || wine_die "WM_DPICHANGED was not delivered"
[ "$(wine_tool_value rect)" = 0,0,1024,768 ] || wine_die "after WM_DPICHANGED the saver covers $(wine_tool_value rect)"
wine_alive "$WINE_PID" || wine_die "WM_DPICHANGED ended the saver"
wine_expect_tree "$WINE_TMP/after.png" >/dev/null || wine_die "after WM_DPICHANGED the saver draws no tree over the screen"
xdotool key a
wine_expect_end "$WINE_PID" 10 || wine_die "a key did not end the saver ($WINE_SEEN)"
echo "PASS: at 144 dpi and after WM_DPICHANGED the saver covers the screen's 1024 x 768 pixels"
