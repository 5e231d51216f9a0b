# Shared by the Windows tests: a private X display, a private Wine prefix (copied from one made
# once per build tree), Brisalo.scr installed in it, and clean-up of everything they start.
# Source it, then call wine_setup. Skips (exit 77) only when Wine or the build is not there.

# The virtual display and screenshots; the check that nothing outlives the test.
. "$(dirname "${BASH_SOURCE[0]}")/../../../scripts/lib/display.sh"
. "$(dirname "${BASH_SOURCE[0]}")/../outlivers.sh"

wine_die() { echo "FAIL: $*" >&2; exit 1; }

wine_cleanup() {
  local rc=$? pid
  set +e
  for pid in "${WINE_PIDS[@]}"; do kill "$pid" 2>/dev/null; done
  if [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ]; then
    wineserver -k >/dev/null 2>&1
    wineserver -w >/dev/null 2>&1
  fi
  # Nothing that the test's programs started may still run before the display goes.
  if [ -n "${WINE_TMP:-}" ] && ! expect_no_outlivers "$WINE_TMP/home" "${XVFB_PID:-}"; then
    if [ "$rc" = 0 ] || [ "$rc" = 77 ]; then rc=1; fi
  fi
  if [ -n "${XVFB_PID:-}" ]; then
    kill "$XVFB_PID" 2>/dev/null
    wait "$XVFB_PID" 2>/dev/null
  fi
  [ -n "${WINE_KEEP:-}" ] && echo "kept $WINE_TMP" >&2 || rm -rf "$WINE_TMP"
  exit "$rc"
}

# The prefix takes about 20 s to make; later tests of the same build copy it in well under one.
wine_template() {
  local template="$BRISALO_BUILD/wine-template"
  local lock="$BRISALO_BUILD/wine-template.lock"
  (
    flock 9
    if [ ! -f "$template/ready" ]; then
      rm -rf "$template"
      mkdir -p "$template/home" "$template/run"
      chmod 700 "$template/run"
      HOME="$template/home" XDG_RUNTIME_DIR="$template/run" WINEPREFIX="$template/prefix" \
        wine wineboot -i >"$template/wineboot.log" 2>&1 || exit 1
      HOME="$template/home" XDG_RUNTIME_DIR="$template/run" WINEPREFIX="$template/prefix" wineserver -w
      touch "$template/ready"
    fi
  ) 9>"$lock" || wine_die "could not make a Wine prefix (see $template/wineboot.log)"
  echo "$template/prefix"
}

wine_setup() {
  command -v wine >/dev/null || { echo "SKIP: wine is not installed" >&2; exit 77; }
  command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is not installed" >&2; exit 77; }
  [ -n "${BRISALO_SCR:-}" ] && [ -f "$BRISALO_SCR" ] || { echo "SKIP: no Brisalo.scr built" >&2; exit 77; }
  : "${BRISALO_BUILD:?}"
  WINE_TOOLS="$(dirname "$BRISALO_SCR")/tools"
  WINE_PIDS=()
  WINE_TMP="$(mktemp -d)"
  trap wine_cleanup EXIT
  export WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
  local template
  template="$(wine_template)" || exit 1
  export HOME="$WINE_TMP/home" XDG_RUNTIME_DIR="$WINE_TMP/run" WINEPREFIX="$WINE_TMP/prefix"
  mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  cp -a "$template" "$WINEPREFIX"
  # There is no window manager on the test display: Wine is told so. Otherwise it waits two
  # seconds for a window manager's answer whenever a full-screen window goes, with the window
  # still on the screen.
  printf '\n[Software\\\\Wine\\\\X11 Driver] 0\n"Managed"="N"\n' >>"$WINEPREFIX/user.reg"

  if [ -n "${WINE_MONITORS:-}" ]; then
    # Two monitors, "PRIMARY_MODE SECOND_MODE WHERE", on Xorg's dummy driver.
    local rc=0
    # shellcheck disable=SC2086
    xorg_monitors_start "$WINE_TMP" $WINE_MONITORS || rc=$?
    [ "$rc" = 77 ] && exit 77
    [ "$rc" = 0 ] || wine_die "no X server with two monitors"
  else
    xvfb_start "$WINE_TMP" "${WINE_SCREEN:-1024x768x24}" || wine_die "no virtual display"
  fi

  # The program lives in a folder of its own on drive C, as a user would install it.
  WINE_APP_DIR="$WINEPREFIX/drive_c/Brisalo"
  mkdir -p "$WINE_APP_DIR"
  cp "$BRISALO_SCR" "$WINE_APP_DIR/Brisalo.scr"
  WINE_SCR='C:\Brisalo\Brisalo.scr'
  # Where the settings go while no file lies beside the program: %APPDATA%\Brisalo.
  WINE_USER_INI="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Brisalo/Brisalo.ini"
}

# Starts Brisalo.scr with the given arguments in the background; its Unix pid is WINE_PID (the
# Windows process itself: the wine launcher execs into it). Output goes to files, never a pipe.
wine_start() {
  wine "$WINE_SCR" "$@" >>"$WINE_TMP/scr.out" 2>>"$WINE_TMP/scr.err" &
  WINE_PID=$!
  WINE_PIDS+=("$WINE_PID")
}

# Runs our tool program in the foreground; its output is in $WINE_TMP/tool.out.
wine_tool() {
  wine "$WINE_TOOLS/wintool.exe" "$@" >"$WINE_TMP/tool.out" 2>>"$WINE_TMP/tool.err"
}

# True while the process runs.
wine_alive() { kill -0 "$1" 2>/dev/null; }

# Waits up to SECONDS for the process to end; true when it did, and WINE_STATUS is then its exit
# status (139 when Wine itself crashed on the way out).
wine_wait_end() {
  local pid=$1 seconds=$2
  WINE_STATUS=
  wine_ended() {
    wine_alive "$pid" && return 1
    WINE_STATUS=0
    wait "$pid" 2>/dev/null || WINE_STATUS=$?
  }
  WAIT_EVERY=0.05 wait_until "$seconds" wine_ended
}

# What a user would see of the window with the title: "absent", "hidden" (it exists, but
# IsWindowVisible is false), "unmapped" (visible to Windows, not yet on the X display) or
# "shown". Input sent before "shown" can be lost: Wine delivers it to the window under the
# pointer on the X display.
wine_window_state() {
  local title=$1
  wine_tool find "$title" || { echo absent; return; }
  [ "$(wine_tool_value visible)" = 1 ] || { echo hidden; return; }
  xdotool search --onlyvisible --name "^${title}\$" >/dev/null 2>&1 || { echo unmapped; return; }
  echo shown
}

# Waits up to SECONDS until the window with the title is shown (see wine_window_state); true
# when it is. While the program last started still runs and its window is not there yet, it is
# given up to twice as long again: on two cores beside a CPU hog a Wine start was seen to take
# over 30 s. Otherwise WINE_SEEN says what was there at the end, and how the program stood.
wine_wait_window() {
  local title=$1 seconds=$2 deadline late state
  deadline=$(( $(date +%s) + seconds ))
  late=$(( deadline + 2 * seconds ))
  while :; do
    state=$(wine_window_state "$title")
    [ "$state" = shown ] && return 0
    if [ "$(date +%s)" -ge "$deadline" ]; then
      [ "$state" = absent ] && [ -n "${WINE_PID:-}" ] && wine_alive "$WINE_PID" && [ "$(date +%s)" -lt "$late" ] || break
    fi
    sleep 0.1
  done
  WINE_SEEN="the window '$title' was $state after $(( $(date +%s) - deadline + seconds )) s; the program $(wine_program_state)"
  echo "$WINE_SEEN" >&2
  return 1
}

# "running" or "ended" for the last program started, with the end of its error output; while it
# runs, every process of the prefix too, with its state, CPU seconds and threads (a start that
# hangs then shows where it waits).
wine_program_state() {
  if [ -n "${WINE_PID:-}" ] && wine_alive "$WINE_PID"; then
    echo -n "running; the prefix's processes:"
    local pid
    for pid in $(grep -lzxF "WINEPREFIX=$WINEPREFIX" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3); do
      awk -v tick="$(getconf CLK_TCK)" -v comm="$(cat "/proc/$pid/comm" 2>/dev/null)" \
        '{ printf " %s(%s %s %.1f s, %d threads)", comm, $1, $3, ($14 + $15) / tick, $20 }' "/proc/$pid/stat" 2>/dev/null
    done
  else
    local status=0
    [ -z "${WINE_PID:-}" ] || wait "$WINE_PID" 2>/dev/null || status=$?
    # 127: reaped before, by a wait that knew its status.
    if [ "$status" = 127 ]; then echo -n ended; else echo -n "ended with status $status"; fi
  fi
  [ -s "$WINE_TMP/scr.err" ] && echo -n "; its errors: $(tail -c 300 "$WINE_TMP/scr.err" | tr '\n' ' ')"
  echo
}

# Waits up to SECONDS until no window has the title; true when none is left. Under Wine the
# window of a program that has ended can still be found for a moment on a loaded machine, until
# the wineserver sees the end: a program started meanwhile takes it for a running instance and
# ends at once, so the next start waits for this.
wine_wait_gone() {
  local title=$1 seconds=$2
  WAIT_EVERY=0.1 wait_until "$seconds" eval '[ "$(wine_window_state "$title")" = absent ]'
}

# Waits up to SECONDS for the program to end after an input that must end it, then up to 10 s
# more for its window (the title, the saver's unless given) to go (see wine_wait_gone); true when
# both did, and WINE_ENDED_NS is then the moment the end was seen. Otherwise says what was seen:
# whether it still runs and what became of its window.
wine_expect_end() {
  local pid=$1 seconds=$2 title=${3:-Talvane_Main}
  if wine_wait_end "$pid" "$seconds"; then
    WINE_ENDED_NS=$(date +%s%N)
    wine_wait_gone "$title" 10 && return 0
    WINE_SEEN="ended, but the window '$title' stayed for 10 s"
  else
    WINE_SEEN="still running after $seconds s; the window '$title' is $(wine_window_state "$title")"
  fi
  echo "$WINE_SEEN" >&2
  return 1
}

# A key of the tool's output ("visible" from "visible=1").
wine_tool_value() { sed -n "s/^$1=//p" "$WINE_TMP/tool.out" | tr -d '\r'; }

# The whole screen as a PNG.
wine_screenshot() { screenshot "$1"; }

# Pixel counts of a region of a picture: "count r g b" lines (ImageMagick's histogram).
wine_histogram() {
  local png=$1 geometry=$2
  convert "$png" -crop "$geometry" +repage -depth 8 -format %c histogram:info:- |
    sed -n 's/^ *\([0-9]*\): *( *\([0-9]*\), *\([0-9]*\), *\([0-9]*\).*/\1 \2 \3 \4/p'
}

# Checks a screenshot of the saver on a 1024 x 768 screen: light-blue background (most of the
# screen), the black trunk 10 pixels wide rising 100 pixels from the middle of the bottom edge,
# and branches (colours with no blue, not black) above it. Prints why when it does not hold.
wine_check_tree_picture() {
  local png=$1 most trunk branches
  most=$(wine_histogram "$png" 1024x768+0+0 | sort -rn | head -1 | cut -d' ' -f2-)
  [ "$most" = "128 128 255" ] || { echo "the most common colour is ($most), not the background"; return 1; }
  # The trunk's middle 8 columns, from the bottom edge up to 95 pixels above it.
  trunk=$(wine_histogram "$png" 8x95+508+673 | awk '$2!=0||$3!=0||$4!=0{n+=$1} END{print n+0}')
  [ "$trunk" -eq 0 ] || { echo "$trunk trunk pixels are not black"; return 1; }
  branches=$(wine_histogram "$png" 1024x668+0+0 | awk '$4==0&&($2!=0||$3!=0){n+=$1} END{print n+0}')
  [ "$branches" -ge 200 ] || { echo "only $branches branch pixels above the trunk"; return 1; }
  echo "background, trunk and $branches branch pixels"
}

# Takes screenshots until one shows a tree with branches (a tree may just have been cleared).
wine_expect_tree() {
  local png=$1 why=""
  tree_shown() { wine_screenshot "$png"; why=$(wine_check_tree_picture "$png"); }
  WAIT_EVERY=0.3 wait_until 3 tree_shown && { echo "$why"; return 0; }
  echo "no tree on the screen: $why" >&2
  return 1
}

# Runs the following Wine processes with the Japanese system locale (ANSI code page 932). The
# locale is compiled once per build tree into a folder of its own.
wine_japanese_locale() { wine_locale ja_JP; }

# Runs the following Wine processes with the system locale NAME (ja_JP: code page 932, en_US:
# 1252, zh_CN: 936). Each locale is compiled once per build tree into a folder of its own. A
# wineserver already running keeps the locale it started with: stop it first (wineserver -k).
wine_locale() {
  local name=$1 dir="$BRISALO_BUILD/locale"
  (
    flock 9
    mkdir -p "$dir"
    [ -d "$dir/$name.UTF-8" ] || localedef -i "$name" -f UTF-8 "$dir/$name.UTF-8" >/dev/null 2>&1 ||
      [ -d "$dir/$name.UTF-8" ]
  ) 9>"$BRISALO_BUILD/locale.lock" || wine_die "could not compile the $name.UTF-8 locale"
  export LOCPATH="$dir" LANG=$name.UTF-8
  unset LC_ALL
}

# The settings dialog's tests: xdotool, and dlgtool_win.exe, which the Linux tree builds with
# the settings test programs. Skips (exit 77) without them.
wine_dialog_tools() {
  command -v xdotool >/dev/null || { echo "SKIP: xdotool is not installed" >&2; exit 77; }
  WINE_DLGTOOL=${BRISALO_BUILD:?}/tests/settings/dlgtool_win.exe
  [ -f "$WINE_DLGTOOL" ] || { echo "SKIP: no MinGW build of the test programs" >&2; exit 77; }
}

# Lists the child windows of the dialog "Brisalo" into $WINE_TMP/controls, one line each:
# CLASS|ENABLED|LEFT,TOP,RIGHT,BOTTOM|TEXT.
wine_list_controls() {
  wine "$WINE_DLGTOOL" Brisalo "Z:${WINE_TMP//\//\\}\\controls" >>"$WINE_TMP/dlgtool.log" 2>&1
}
# wine_field CLASS N: field N (3 the rectangle, 4 the text) of the first control of CLASS in that list.
wine_field() { grep "^$1|" "$WINE_TMP/controls" | head -n 1 | cut -d'|' -f"$2"; }

# wine_open_dialog [WHAT]: starts the program's settings dialog (APP its process) and lists its
# controls; failures name WHAT. (A dialog ended before it, through wine_expect_end, is gone.)
wine_open_dialog() {
  local what=${1:+$1: }
  wine_start /c
  APP=$WINE_PID
  wine_wait_window Brisalo 30 || wine_die "${what}no settings dialog ($WINE_SEEN)"
  wait_screen_still 10 || wine_die "${what}the screen does not settle after the opening"
  wine_list_controls || wine_die "${what}the dialog's controls could not be listed"
}

# Clicks "save" (the left skin button of the bottom row) or "cancel" (the right one) of the
# dialog as wine_list_controls last listed it.
wine_click_button() {
  local row l t r b
  row=$(grep '^BrisaloSkin|' "$WINE_TMP/controls" | cut -d'|' -f3 | sort -t, -k2,2nr -k1,1n | head -n 2 |
    sed -n "$([ "$1" = save ] && echo 1 || echo 2)p")
  IFS=, read -r l t r b <<<"$row"
  xdotool mousemove $(((l + r) / 2)) $(((t + b) / 2))
  wait_screen_still 3 || true  # the button shows that it saw the cursor arrive
  xdotool click 1
}

# The sound helpers of the Linux tests (../audio.sh: a private PulseAudio and recordings), on
# this test's folder and clean-up.
wine_use_audio() {
  E2E_TMP=$WINE_TMP
  track_pid() { WINE_PIDS+=("$1"); }
  fail() { wine_die "$*"; }
  note() { echo "-- $*" >&2; }
  source "$(dirname "${BASH_SOURCE[0]}")/../audio.sh"
}
