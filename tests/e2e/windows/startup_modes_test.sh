#!/usr/bin/env bash
# Start-up under Wine: an empty command line draws with the cursor visible; while a saver runs or
# the settings dialog is open, every further start ends at once; letters that select no mode end
# at once. Only the program's own windows count: beside windows of another program titled
# "Brisalo" and "Talvane_Main", /s, /c and /p run as usual. Twenty starts at the same instant
# leave one, and a saver killed with SIGKILL does not stop the next start.
set -euo pipefail
source "$(dirname "$0")/wine_lib.sh"
wine_setup

# Letters that select no mode (on the NT family the password change is no mode either).
for args in "/x" "-x" "s" "/a 1234"; do
  read -r -a argv <<<"$args"
  wine_start "${argv[@]}"
  wine_wait_end "$WINE_PID" 10 || wine_die "'$args' did not end at once"
  wine_tool find Talvane_Main && wine_die "'$args' left a saver window"
  echo "ok: '$args' ends at once"
done

# The host window of a settings program for the preview; HOST_ID is its handle. Made before the
# saver runs: a window that appears over the saver may end it.
HOST_OUT="$WINE_TMP/host.out"
PREVIEW_HOST_OUT="Z:${HOST_OUT//\//\\}" wine "$WINE_TOOLS/preview_host.exe" host 152 112 100 100 >>"$WINE_TMP/tool.log" 2>&1 &
WINE_PIDS+=("$!")
wait_until 30 grep -q '^host=' "$HOST_OUT" 2>/dev/null || true
HOST_ID=$(sed -n 's/^host=//p' "$HOST_OUT" 2>/dev/null | tr -d '\r')
[ -n "$HOST_ID" ] || wine_die "the preview host did not appear: $(tail -c 600 "$WINE_TMP/tool.log" 2>/dev/null | tr '\n' ' ')"
# True once the host holds a shown preview.
preview_shown() {
  local out="$WINE_TMP/query.out"
  : >"$out"
  PREVIEW_HOST_OUT="Z:${out//\//\\}" wine "$WINE_TOOLS/preview_host.exe" query "$HOST_ID" >>"$WINE_TMP/tool.log" 2>&1 || true
  [ "$(sed -n 's/^visible=//p' "$out" | tr -d '\r')" = 1 ]
}

# Waits up to SECONDS until the process shows its window with exactly this title (a window of
# another program may have the title too); false when it does not, or ends.
wait_own_window() {
  local pid=$1 title=$2 seconds=$3
  own_window_shown() {
    xdotool search --all --onlyvisible --pid "$pid" --name "^${title}\$" >/dev/null 2>&1 && return 0
    wine_alive "$pid" || return 2
    return 1
  }
  # (An ended program ends the wait at once: it shows nothing any more.)
  WAIT_EVERY=0.1 wait_until "$seconds" eval 'own_window_shown; [ $? != 1 ]' && own_window_shown
}

# Ends the process and waits for it and for its window (of the program's own class) to go.
end_own() {
  local pid=$1 title=$2 class=$3 i
  kill "$pid" 2>/dev/null || true
  wine_wait_end "$pid" 20 || wine_die "the program $pid did not end"
  WAIT_EVERY=0.1 wait_until 10 eval '! wine_tool find "$title" "$class"' && return 0
  wine_die "the window '$title' of the ended program stayed"
}

xdotool mousemove 512 300
wine_start
first=$WINE_PID
wine_wait_window Talvane_Main 30 || wine_die "an empty command line shows no saver window"
wine_expect_tree "$WINE_TMP/empty.png" || wine_die "an empty command line draws no tree"
wine_tool cursor
[ "$(wine_tool_value cursor_showing)" = 1 ] || wine_die "the cursor is hidden with an empty command line"
echo "ok: an empty command line draws with the cursor visible"

for args in "/s" "" "/S" "/c" "/p $HOST_ID"; do
  read -r -a argv <<<"$args"
  wine_start "${argv[@]}"
  wine_wait_end "$WINE_PID" 10 || wine_die "a second start '$args' beside the running saver did not end (the first $(wine_alive "$first" && echo runs || echo ended))"
  wine_alive "$first" || wine_die "the second start '$args' ended the first saver"
  echo "ok: a second start '$args' ends at once"
done

xdotool key Escape
wine_expect_end "$first" 10 || wine_die "the first saver did not end on a key ($WINE_SEEN)"

wine_start /c
dialog=$WINE_PID
wait_own_window "$dialog" Brisalo 30 || wine_die "/c shows no dialog ($(wine_program_state))"
for args in "/s" "" "/c" "/p $HOST_ID"; do
  read -r -a argv <<<"$args"
  wine_start "${argv[@]}"
  wine_wait_end "$WINE_PID" 10 || wine_die "a start '$args' beside the open dialog did not end"
  wine_alive "$dialog" || wine_die "the start '$args' ended the dialog"
  wine_tool find Talvane_Main BrisaloSaver && wine_die "a start '$args' beside the dialog made a saver window"
done
end_own "$dialog" Brisalo BrisaloDialog
echo "ok: every start beside the open dialog ends at once"

# A saver killed with SIGKILL: the next start runs.
wine_start /s
wait_own_window "$WINE_PID" Talvane_Main 30 || wine_die "/s shows no saver ($(wine_program_state))"
kill -9 "$WINE_PID"
wine_wait_end "$WINE_PID" 10 || wine_die "the saver did not end on SIGKILL"
WAIT_EVERY=0.1 wait_until 10 eval '! wine_tool find Talvane_Main BrisaloSaver' || true
wine_start /s
wait_own_window "$WINE_PID" Talvane_Main 30 || wine_die "after a saver killed with SIGKILL, /s shows no saver ($(wine_program_state))"
end_own "$WINE_PID" Talvane_Main BrisaloSaver
echo "ok: a saver killed with SIGKILL does not stop the next start"

# Windows of another program with the program's titles.
for title in Brisalo Talvane_Main; do
  wine "$WINE_TOOLS/wintool.exe" titled "$title" >>"$WINE_TMP/tool.log" 2>&1 &
  WINE_PIDS+=("$!")
  WAIT_EVERY=0.1 wait_until 30 wine_tool find "$title" WintoolTitled || true
  wine_tool find "$title" WintoolTitled || wine_die "the window of another program titled $title did not appear"
done
wine_start /s
wait_own_window "$WINE_PID" Talvane_Main 30 || wine_die "/s beside windows of another program titled Brisalo and Talvane_Main shows no saver ($(wine_program_state))"
end_own "$WINE_PID" Talvane_Main BrisaloSaver
wine_start /c
wait_own_window "$WINE_PID" Brisalo 30 || wine_die "/c beside windows of another program shows no dialog ($(wine_program_state))"
end_own "$WINE_PID" Brisalo BrisaloDialog
wine_start /p "$HOST_ID"
shown=no
WAIT_EVERY=0.2 wait_until 30 eval 'preview_shown || ! wine_alive "$WINE_PID"' || true
preview_shown && shown=yes
[ "$shown" = yes ] || wine_die "/p beside windows of another program shows no preview ($(wine_program_state))"
end_own "$WINE_PID" "Preview Window" BrisaloPreview
echo "ok: /s, /c and /p run beside windows of another program titled Brisalo and Talvane_Main"

# Twenty starts at the same instant, savers and dialogs, beside those windows: one stays.
pids=()
for i in $(seq 20); do
  args=$([ $((i % 2)) = 0 ] && echo /s || echo /c)
  wine "$WINE_SCR" "$args" >>"$WINE_TMP/scr.out" 2>>"$WINE_TMP/scr.err" &
  pids+=("$!")
  WINE_PIDS+=("$!")
done
# The losers end at once; the winner shows its window (slowly, twenty Wine starts on two cores).
one_shown() {
  alive=()
  for pid in "${pids[@]}"; do wine_alive "$pid" && alive+=("$pid"); done
  [ "${#alive[@]}" = 1 ] && { wait_own_window "${alive[0]}" Talvane_Main 1 || wait_own_window "${alive[0]}" Brisalo 1; }
}
WAIT_EVERY=0.2 wait_until 120 one_shown || true
# A late second window shows within this time.
WAIT_EVERY=0.2 stays_for 1 one_shown || true
alive=()
for pid in "${pids[@]}"; do wine_alive "$pid" && alive+=("$pid"); done
[ "${#alive[@]}" = 1 ] || wine_die "${#alive[@]} of twenty starts at the same instant still run"
wine_tool find Talvane_Main BrisaloSaver && saver=1 || saver=0
wine_tool find Brisalo BrisaloDialog && dialog=1 || dialog=0
[ $((saver + dialog)) = 1 ] || wine_die "twenty starts left $saver saver windows and $dialog dialogs"
kill "${alive[0]}"
for pid in "${pids[@]}"; do wine_wait_end "$pid" 20 || wine_die "a start of the twenty did not end"; done
echo "ok: twenty starts at the same instant leave one"
echo "PASS: start-up modes under Wine"
