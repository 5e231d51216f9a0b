#!/usr/bin/env bash
# The memory of the saver and of its X server, beside two xscreensaver hacks on the same kind of
# server, in one run: brisalo /s, ccurve -root (one pixmap of the screen's size in the server) and
# sierpinski -root (draws straight into the window), each on a fresh Xvfb of each size
# (1024x768, 1920x1080, 3840x2160, and 7680x2160 as two RandR monitors of 3840x2160), one after
# another. With BEFORE naming another build's folder, that build's brisalo runs beside them.
#   bench/memory.sh [SECONDS]        (5 unless given: the drawing's time before the reading)
#   BEFORE=/other/checkout/build/linux bench/memory.sh
# RSS and PSS from /proc/PID/smaps_rollup, of the program and of the X server; their PSS summed
# counts memory that both map (the saver's MIT-SHM buffer) once. A fresh server for every reading:
# an X server keeps pages that an earlier client made it touch.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-5}
export BRISALO_BUILD=${BRISALO_BUILD:-$root/build/linux}
hacks=/usr/libexec/xscreensaver
. "$root/tests/e2e/lib.sh"
e2e_init
[ -x "$BRISALO_BUILD/brisalo" ] || fail "no Linux program at $BRISALO_BUILD/brisalo"
for h in ccurve sierpinski; do [ -x "$hacks/$h" ] || fail "$hacks/$h is missing (xscreensaver-data-extra)"; done

declare -A command_of
subjects=(brisalo)
mkdir -p "$E2E_TMP/now"
cp "$BRISALO_BUILD/brisalo" "$E2E_TMP/now/brisalo"  # its settings file beside it: the defaults
command_of[brisalo]="$E2E_TMP/now/brisalo /s"
if [ -n "${BEFORE:-}" ]; then
  mkdir -p "$E2E_TMP/before"
  cp "$BEFORE/brisalo" "$E2E_TMP/before/brisalo"
  command_of[before]="$E2E_TMP/before/brisalo /s"
  subjects=(before brisalo)
fi
command_of[ccurve]="$hacks/ccurve -root"
command_of[sierpinski]="$hacks/sierpinski -root"
subjects+=(ccurve sierpinski)

mb() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
rss_pss() { awk '/^Rss:/ { r = $2 } /^Pss:/ { p = $2 } END { print r + 0, p + 0 }' "/proc/$1/smaps_rollup"; }

# measure SIZE MONITORS NAME
measure() {
  local size=$1 monitors=$2 name=$3 dir="$E2E_TMP/x" pid w h
  mkdir -p "$dir"
  xvfb_start "$dir" "${size}x24" || fail "no virtual display at $size"
  track_pid "$XVFB_PID"
  export HOME="$E2E_TMP/home" XDG_RUNTIME_DIR="$E2E_TMP/run"
  mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  if [ "$monitors" = 2 ]; then
    w=${size%x*} h=${size#*x}
    xrandr --setmonitor left "$((w / 2))/600x$h/340+0+0" none >/dev/null
    xrandr --setmonitor right "$((w / 2))/600x$h/340+$((w / 2))+0" none >/dev/null
  fi
  ${command_of[$name]} >/dev/null 2>&1 &
  pid=$!
  track_pid "$pid"
  case $name in
    brisalo | before) wait_window Talvane_Main 30 >/dev/null || fail "$name showed no window at $size" ;;
  esac
  sleep "$seconds"
  read -r prss ppss < <(rss_pss "$pid")
  read -r xrss xpss < <(rss_pss "$XVFB_PID")
  printf '%-24s %-12s %8s %8s %8s %8s %9s\n' "$size x$monitors" "$name" "$(mb "$prss")" "$(mb "$ppss")" \
    "$(mb "$xrss")" "$(mb "$xpss")" "$(mb $((ppss + xpss)))"
  kill "$pid" 2>/dev/null || true
  wait_pid_end "$pid" 5 || kill -9 "$pid" 2>/dev/null || true
  kill "$XVFB_PID" 2>/dev/null || true
  wait_pid_end "$XVFB_PID" 5 || kill -9 "$XVFB_PID" 2>/dev/null || true
}

echo "== memory after ${seconds} s of drawing, MB (a fresh Xvfb for each; PSS summed counts shared memory once)"
printf '%-24s %-12s %8s %8s %8s %8s %9s\n' "screen, monitors" subject "prog RSS" "prog PSS" "X RSS" "X PSS" "PSS sum"
for screen in 1024x768:1 1920x1080:1 3840x2160:1 7680x2160:2; do
  for name in "${subjects[@]}"; do measure "${screen%:*}" "${screen#*:}" "$name"; done
done
