#!/usr/bin/env bash
# The settings dialog's owner under Wine, with the windows of a test program of ours:
#  - /c:HWND: the dialog is owned by the host (GetWindow GW_OWNER), the host is disabled while
#    the dialog is open and enabled after cancel;
#  - /c HWND: the same, enabled after save, which writes the file;
#  - /c:HWND with a folder in the settings file's place: the failed-save message, the host still
#    disabled behind it and after it; a second /c:HWND brings the dialog to the front
#    (GetForegroundWindow) and ends at once; the close box then enables the host;
#  - plain /c: owned by the foreground window.
set -euo pipefail
source "$(dirname "$0")/wine_lib.sh"
wine_dialog_tools
wine_setup
[ -f "$WINE_TOOLS/owner_host.exe" ] || wine_die "owner_host.exe is not built"
# No file beside the program: the settings are the user's.
INI="$WINE_USER_INI"

wine "$WINE_TOOLS/owner_host.exe" "Z:${WINE_TMP//\//\\}\\host.txt" >>"$WINE_TMP/host.out" 2>&1 &
WINE_PIDS+=($!)
wait_until 10 grep -q '^other=' "$WINE_TMP/host.txt" 2>/dev/null || true
HOST=$(sed -n 's/^host=//p' "$WINE_TMP/host.txt" | tr -d '\r')
OTHER=$(sed -n 's/^other=//p' "$WINE_TMP/host.txt" | tr -d '\r')
[ -n "$HOST" ] && [ -n "$OTHER" ] || wine_die "the host windows did not appear"

host_enabled() { wine_tool window "$HOST" && wine_tool_value enabled; }

# Starts the dialog with the arguments and waits until it is shown; DIALOG is its handle.
open_dialog() {
  wine_start "$@"
  APP=$WINE_PID
  wine_wait_window Brisalo 30 || wine_die "$*: no dialog shown ($WINE_SEEN)"
  DIALOG=$(wine_tool_value hwnd)
  OWNER=$(wine_tool_value owner_hwnd)
  wait_screen_still 10 || wine_die "$*: the screen does not settle after the opening"
}

# Clicks the save or cancel button of the dialog.
click_button() {
  wine_list_controls || wine_die "the dialog's controls could not be listed"
  wine_click_button "$1"
}

# 1. /c:HWND, then cancel.
open_dialog "/c:$HOST"
[ "$OWNER" = "$HOST" ] || wine_die "/c:$HOST: the dialog is owned by $OWNER, not the host $HOST"
[ "$(host_enabled)" = 0 ] || wine_die "/c:HWND: the host is enabled while the dialog is open"
click_button cancel
wine_expect_end "$APP" 30 Brisalo || wine_die "cancel did not end the program ($WINE_SEEN)"
[ "$(host_enabled)" = 1 ] || wine_die "the host stays disabled after cancel"
[ ! -e "$INI" ] || wine_die "cancel wrote the settings file"
echo "/c:HWND: owned by the host, the host disabled while open and enabled after cancel"

# 2. /c HWND, then save.
open_dialog /c "$HOST"
[ "$OWNER" = "$HOST" ] || wine_die "/c $HOST: the dialog is owned by $OWNER, not the host $HOST"
[ "$(host_enabled)" = 0 ] || wine_die "/c HWND: the host is enabled while the dialog is open"
click_button save
wine_expect_end "$APP" 30 Brisalo || wine_die "save did not end the program ($WINE_SEEN)"
[ "$(host_enabled)" = 1 ] || wine_die "the host stays disabled after save"
[ -f "$INI" ] || wine_die "save wrote no settings file"
echo "/c HWND: owned by the host, enabled again after save"

# 3. A failed save: the message over the dialog, the host disabled all along.
rm -f "$INI"
mkdir "$INI"
open_dialog "/c:$HOST"
click_button save
wait_until 10 eval '[ "$(xdotool search --onlyvisible --name "^Brisalo\$" 2>/dev/null | wc -l)" -ge 2 ]' || true
[ "$(xdotool search --onlyvisible --name '^Brisalo$' | wc -l)" -ge 2 ] || wine_die "no message after the failed save"
[ "$(host_enabled)" = 0 ] || wine_die "the host is enabled while the failed-save message is open"
xdotool key Return
wait_until 10 eval '[ "$(xdotool search --onlyvisible --name "^Brisalo\$" 2>/dev/null | wc -l)" -eq 1 ]' || true
wine_alive "$APP" || wine_die "the program ended with the failed-save message"
[ "$(host_enabled)" = 0 ] || wine_die "the host is enabled after the failed-save message, with the dialog still open"

# Makes the other window the foreground window (a loaded machine may need a second try).
activate_other() {
  other_in_front() { wine_tool activate "$OTHER" && [ "$(wine_tool_value foreground)" = "$OTHER" ]; }
  WAIT_EVERY=0.5 wait_until 2.5 other_in_front && return 0
  wine_die "the other window could not be made the foreground window: $(cat "$WINE_TMP/tool.out")"
}

# A second /c:HWND: the dialog comes to the front, and the second start ends at once.
activate_other
wine_start "/c:$HOST"
wine_wait_end "$WINE_PID" 30 || wine_die "a second /c:HWND did not end"
WAIT_EVERY=0.25 wait_until 10 eval 'wine_tool window "$DIALOG" && [ "$(wine_tool_value foreground)" = "$DIALOG" ]' || true
[ "$(wine_tool_value foreground)" = "$DIALOG" ] ||
  wine_die "the second start left the foreground at $(wine_tool_value foreground), not the dialog $DIALOG"
wine_alive "$APP" || wine_die "the second start ended the first dialog"
[ "$(xdotool search --onlyvisible --name '^Brisalo$' | wc -l)" -eq 1 ] || wine_die "the second start showed a window"
echo "a second /c:HWND brings the dialog to the front and ends"

# The close box: the host is enabled again.
wine_tool find Brisalo
IFS=, read -r _ OT OR _ <<<"$(wine_tool_value rect)"
xdotool mousemove $((OR - 10)) $((OT + 11))
wait_screen_still 3 || true
xdotool click 1
wine_expect_end "$APP" 30 Brisalo || wine_die "the close box did not end the program ($WINE_SEEN)"
[ "$(host_enabled)" = 1 ] || wine_die "the host stays disabled after the failed save and the close box"
echo "failed save: the host disabled behind the message, enabled after the dialog closed"

# 4. Plain /c: owned by the foreground window.
rmdir "$INI"
activate_other
open_dialog /c
[ "$OWNER" = "$OTHER" ] || wine_die "/c: the dialog is owned by $OWNER, not the foreground window $OTHER"
click_button cancel
wine_expect_end "$APP" 30 Brisalo || wine_die "cancel did not end the program ($WINE_SEEN)"
wine_tool window "$OTHER"
[ "$(wine_tool_value enabled)" = 1 ] || wine_die "the foreground window stays disabled after cancel"
echo "PASS: the settings dialog's owner under Wine"
