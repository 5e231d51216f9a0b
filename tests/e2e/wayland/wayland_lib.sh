# Helpers of the Wayland tests: a private sway, its outputs, its seat's keys and pointer,
# and screenshots of one output (sourced after ../lib.sh; call e2e_init first).
# sway refuses to run as root: run as root (as here), the compositors run as "nobody", each in a
# runtime folder of its own, and the program and the tools reach them by the socket's full path.

# Starts the desktop: a headless sway as the screens (one output, WIDTHxHEIGHT), and on it the
# desktop's own sway with COUNT outputs, each a window of the first, side by side: an output of
# the desktop can then be unplugged (its window closed: unplug_output) as a real one is, which
# the headless outputs of sway 1.7 cannot. Exports WAYLAND_DISPLAY and SWAYSOCK of the desktop,
# and the program's own HOME and XDG_RUNTIME_DIR. start_sway WIDTHxHEIGHT COUNT
start_sway() {
  command -v sway >/dev/null && command -v swaymsg >/dev/null && command -v grim >/dev/null &&
    command -v wtype >/dev/null || { echo "sway, grim or wtype is not installed" >&2; exit 77; }
  [ -f /usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqwayland-generic.so ] ||
    { echo "Qt's Wayland platform is not installed" >&2; exit 77; }
  AS_SWAY_USER=()
  if [ "$(id -u)" = 0 ]; then
    command -v setpriv >/dev/null && getent passwd nobody >/dev/null || { echo "no ordinary user to run sway as" >&2; exit 77; }
    chmod 755 "$E2E_TMP"
    AS_SWAY_USER=(setpriv --reuid=nobody --regid="$(id -gn nobody)" --clear-groups)
  fi
  # No bar, no borders, no focus following the pointer: nothing of the compositor's own on the
  # outputs.
  printf 'output HEADLESS-1 resolution %s position 0 0\ndefault_border none\nfocus_follows_mouse no\n' "$1" >"$E2E_TMP/screens.conf"
  printf 'default_border none\ndefault_floating_border none\nfocus_follows_mouse no\n' >"$E2E_TMP/desktop.conf"
  chmod 644 "$E2E_TMP/screens.conf" "$E2E_TMP/desktop.conf"
  SCREENS_RUN="$E2E_TMP/screens-run"
  run_sway "$SCREENS_RUN" "$E2E_TMP/screens.conf" WLR_BACKENDS=headless WLR_HEADLESS_OUTPUTS=1
  SCREENS_SOCK=$SWAYSOCK
  DESKTOP_RUN="$E2E_TMP/desktop-run"
  run_sway "$DESKTOP_RUN" "$E2E_TMP/desktop.conf" WLR_BACKENDS=wayland WLR_WL_OUTPUTS="$2" \
    WAYLAND_DISPLAY="$SCREENS_RUN/wayland-1"
  export SWAYSOCK WAYLAND_DISPLAY="$DESKTOP_RUN/wayland-1"
  unset DISPLAY
  export HOME="$E2E_TMP/home" XDG_RUNTIME_DIR="$E2E_TMP/run"
  mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  wait_outputs "$2" || fail "the desktop has not $2 outputs: $(output_names)"
}

# run_sway RUNTIME_DIR CONFIG [VARIABLE=VALUE...]: a sway of its own; sets SWAYSOCK.
run_sway() {
  local run=$1 conf=$2
  shift 2
  mkdir -p "$run" "$run.home"
  chmod 700 "$run"
  [ ${#AS_SWAY_USER[@]} -eq 0 ] || chown nobody: "$run" "$run.home"
  "${AS_SWAY_USER[@]}" env -i HOME="$run.home" PATH="$PATH" XDG_RUNTIME_DIR="$run" WLR_RENDERER=pixman \
    WLR_LIBINPUT_NO_DEVICES=1 "$@" sway -c "$conf" >"$run.log" 2>&1 &
  local pid=$! i
  track_pid "$pid"
  sway_answers() {
    SWAYSOCK=$(ls "$run"/sway-ipc.*.sock 2>/dev/null | head -n1 || true)
    [ -n "$SWAYSOCK" ] && [ -S "$run/wayland-1" ] && SWAYSOCK=$SWAYSOCK swaymsg -t get_version >/dev/null 2>&1 && return 0
    pid_alive "$pid" || fail "sway did not start: $(tail -n 20 "$run.log")"
    return 1
  }
  wait_until 5 sway_answers && return 0
  fail "sway does not answer: $(tail -n 20 "$run.log")"
}

# Unplugs an output of the desktop: its window on the screens is closed. unplug_output NAME
unplug_output() { SWAYSOCK=$SCREENS_SOCK swaymsg "[title=\"wlroots - $1\"] kill" >/dev/null || fail "cannot unplug $1"; }

# Plugs in a new output; prints its name.
plug_output() {
  local before name i
  before=$(output_names)
  swayc create_output
  new_output() {
    name=$(output_names | tr ' ' '\n' | grep -vxF -f <(echo "$before" | tr ' ' '\n') | head -n1 || true)
    [ -n "$name" ]
  }
  wait_until 5 new_output && { echo "$name"; return 0; }
  fail "no new output"
}

output_names() { swaymsg -t get_outputs -r | python3 -c 'import json,sys; print(" ".join(o["name"] for o in json.load(sys.stdin) if o["active"]))'; }

swayc() { swaymsg "$@" >/dev/null || fail "swaymsg $* refused"; }

# The number of active outputs.
output_count() { swaymsg -t get_outputs -r | python3 -c 'import json,sys; print(sum(1 for o in json.load(sys.stdin) if o["active"]))'; }

# Waits until COUNT outputs are active. wait_outputs COUNT [TIMEOUT]
wait_outputs() {
  local want=$1 timeout=${2:-5}
  wait_until "$timeout" eval '[ "$(output_count)" = "$want" ]'
}

# The saver's windows as "OUTPUT FULLSCREEN VISIBLE WIDTHxHEIGHT", one a line, for the title.
windows_titled() {
  swaymsg -t get_tree -r | python3 -c '
import json, sys
def walk(n, out):
    if n.get("type") == "output": out = n["name"]
    if n.get("name") == sys.argv[1] and n.get("type") in ("con", "floating_con"):
        r = n["rect"]
        print(out, n.get("fullscreen_mode"), n.get("visible"), "%dx%d" % (r["width"], r["height"]))
    for c in n.get("nodes", []) + n.get("floating_nodes", []): walk(c, out)
walk(json.load(sys.stdin), "")' "$1"
}

# Waits until every active output shows a full-screen window of this title. wait_covered TITLE [TIMEOUT]
wait_covered() {
  local title=$1 timeout=${2:-10} outputs shown
  every_output_covered() {
    outputs=$(output_count)
    shown=$(windows_titled "$title" | awk '$2 == 1 && $3 == "True"' | awk '{print $1}' | sort -u | wc -l)
    [ "$shown" = "$outputs" ] && [ "$outputs" -gt 0 ]
  }
  WAIT_EVERY=0.05 wait_until "$timeout" every_output_covered
}

# A screenshot of one output in its own pixels. output_shot NAME FILE
output_shot() { grim -o "$1" "$2" || fail "grim could not capture $1"; }

# Counts the pixels of a PNG that are neither the saver's light blue nor black.
tree_pixels() {
  colours "$1" | awk '!(($2 == 128 && $3 == 128 && $4 == 255) || ($2 == 0 && $3 == 0 && $4 == 0)) { n += $1 } END { print n + 0 }'
}

# The share (percent) of the saver's light blue in a PNG.
blue_share() {
  colours "$1" | awk '{ all += $1 } $2 == 128 && $3 == 128 && $4 == 255 { blue += $1 } END { printf "%d\n", all ? 100 * blue / all : 0 }'
}

# Starts the saver on the compositor and waits until it covers every output; sets SAVER_PID.
start_wayland_saver() {
  "$BRISALO" "$@" >"$E2E_TMP/saver.out" 2>"$E2E_TMP/saver.err" &
  SAVER_PID=$!
  track_pid "$SAVER_PID"
  wait_covered Talvane_Main 10 && return 0
  local state=running
  if ! pid_alive "$SAVER_PID"; then
    exit_status "$SAVER_PID"
    state="ended with status $EXIT_STATUS"
  fi
  fail "the saver does not cover every output ($(windows_titled Talvane_Main | tr '\n' ';')); $state; stderr: $(tail -n 20 "$E2E_TMP/saver.err")"
}

# A pointer device on the desktop (a headless compositor has none): started before the program
# so that its windows have the pointer from the start, and kept for the test.
VIRTUAL_POINTER="${BRISALO_BUILD:-}/tests/e2e/wayland/tools/virtual_pointer"
start_pointer() {
  mkfifo "$E2E_TMP/pointer.in"
  "$VIRTUAL_POINTER" <"$E2E_TMP/pointer.in" >"$E2E_TMP/pointer.out" 2>"$E2E_TMP/pointer.err" &
  track_pid $!
  exec 7>"$E2E_TMP/pointer.in"
  POINTER_LINES=0
  wait_until 5 grep -qx ready "$E2E_TMP/pointer.out" && return 0
  fail "no pointer device: $(cat "$E2E_TMP/pointer.err")"
}

# pointer LINE: one line to the device (see tools/virtual_pointer.c), once the compositor has it.
pointer() {
  echo "$*" >&7
  POINTER_LINES=$((POINTER_LINES + 1))
  WAIT_EVERY=0.01 wait_until 2.5 grep -qx "done $POINTER_LINES" "$E2E_TMP/pointer.out" && return 0
  fail "the pointer did not take \"$*\": $(cat "$E2E_TMP/pointer.err")"
}

# The desktop's extent in logical pixels: "WIDTH HEIGHT".
desktop_extent() {
  swaymsg -t get_outputs -r | python3 -c '
import json, sys
o = [x["rect"] for x in json.load(sys.stdin) if x["active"]]
print(max(r["x"] + r["width"] for r in o), max(r["y"] + r["height"] for r in o))'
}

# The pointer moved to X,Y in the desktop's logical pixels.
pointer_to() {
  pointer move "$1" "$2" $(desktop_extent)
}

