#!/usr/bin/env bash
# Soak: runs the saver with a looping MP3 for a given time on a private X server and a private
# PulseAudio, and samples its resident memory, open descriptors and threads every few seconds.
#   bench/soak.sh [--wine] SECONDS [INTERVAL_SECONDS]
# Prints one line per sample, "soak T_S RSS_KB FDS THREADS", then a summary line
# "soak-summary start_rss_kb=.. end_rss_kb=.. growth_kb=.. fds=A->B threads=A->B heard=yes|no".
# RSS growth is taken between the first sample after a warm-up minute (or a tenth of the run,
# whichever is shorter) and the last one, so the one-off growth of the first trees and of the
# first pass of the music does not count as a leak.
# BRISALO (the Linux program) and BRISALO_SCR (the Windows build) default to the build trees.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=${BRISALO_SOURCE:-$(cd "$here/.." && pwd)}
BENCH_ROOT=$root
wine_mode=0
if [ "${1:-}" = --wine ]; then wine_mode=1; shift; fi
duration=${1:?usage: bench/soak.sh [--wine] SECONDS [INTERVAL]}
interval=${2:-5}
export BRISALO_BUILD=${BRISALO_BUILD:-$root/build/linux}
BRISALO=${BRISALO:-$BRISALO_BUILD/brisalo}
BRISALO_SCR=${BRISALO_SCR:-$root/build/windows/Brisalo.scr}

. "$root/tests/e2e/lib.sh"
. "$root/tests/e2e/audio.sh"
. "$root/bench/bench_lib.sh"
e2e_init
start_xvfb
start_pulse

# A 4-second tone and a second of silence: the loop timer restarts the file every 5 s, so an
# hour runs the open-play-end-restart path about 700 times.
tone_mp3 "$E2E_TMP/song.mp3" 4 523 1

ini() {  # the settings file in code page 932, as the dialog writes it
  printf '[Section]\r\nBGM区分= 2\r\nBGMﾘﾋﾟｰﾄ= 0\r\nBGMﾌｧｲﾙ=%s\r\n' "$1" | iconv -f UTF-8 -t CP932
}

xdotool mousemove 10 10
if [ "$wine_mode" = 1 ]; then
  bench_wine_app
  cp "$E2E_TMP/song.mp3" "$APP/song.mp3"
  ini 'C:\Brisalo\song.mp3' >"$APP/Brisalo.ini"
else
  bench_linux_app
  ini "$E2E_TMP/song.mp3" >"$APP/Brisalo.ini"
fi
app=$APP
"${PROGRAM[@]}" /s >"$E2E_TMP/saver.out" 2>"$E2E_TMP/saver.err" &
pid=$!  # under Wine the launcher execs into the Windows process itself
track_pid "$pid"
cp "$app/Brisalo.ini" "$E2E_TMP/ini.before"
wait_window Talvane_Main 30 >/dev/null || fail "no saver window shown (the saver $(pid_alive "$pid" && echo runs || echo ended))"
sleep 3
pid_alive "$pid" || fail "the saver ended at start: $(cat "$E2E_TMP/saver.err")"

sample() {
  local rss fds threads
  rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status")
  threads=$(awk '/^Threads:/ { print $2 }' "/proc/$pid/status")
  fds=$(ls "/proc/$pid/fd" | wc -l)
  echo "$rss $fds $threads"
}

warm=$(( duration / 10 < 60 ? duration / 10 : 60 ))
start=$(date +%s)
base=""
first=""
while :; do
  now=$(( $(date +%s) - start ))
  pid_alive "$pid" || fail "the saver ended during the soak at ${now}s: $(tail -c 2000 "$E2E_TMP/saver.err")"
  s=$(sample)
  echo "soak $now $s"
  [ "$now" -lt "$warm" ] || echo "$s" >>"$E2E_TMP/samples"
  [ -n "$first" ] || first=$s
  if [ -z "$base" ] && [ "$now" -ge "$warm" ]; then base=$s; fi
  [ "$now" -lt "$duration" ] || break
  sleep "$interval"
done
last=$s

# Is the music still heard at the end? Three seconds of the sink, checked for sound.
start_recording "$E2E_TMP/tail.raw"
sleep 6
stop_recording
heard=no
segments "$E2E_TMP/tail.raw" 523 | awk '$1 == 523 { f = 1 } END { exit !f }' && heard=yes

# A key ends it; the settings file is left as it was.
xdotool key space
wait_pid_end "$pid" 10 || fail "the saver did not end on a key after the soak ($(xdotool search --onlyvisible --name '^Talvane_Main$' >/dev/null 2>&1 && echo its window still shows || echo its window is gone))"
cmp -s "$app/Brisalo.ini" "$E2E_TMP/ini.before" || fail "the settings file changed during the soak"

read -r r0 f0 t0 <<<"$base"
read -r r1 f1 t1 <<<"$last"
read -r rf ff tf <<<"$first"
# Descriptors and threads come and go with the music (a device opened again, its threads), so
# they are compared as the highest count of the first and of the last quarter after the warm-up.
quarters=$(awk '{ r[NR] = $0 } END {
  q = int(NR / 4); if (q < 1) q = 1
  for (i = 1; i <= q; i++) { split(r[i], a, " "); if (a[2] > fe) fe = a[2]; if (a[3] > te) te = a[3] }
  for (i = NR - q + 1; i <= NR; i++) { split(r[i], a, " "); if (a[2] > fl) fl = a[2]; if (a[3] > tl) tl = a[3] }
  printf "fds_max=%d->%d threads_max=%d->%d", fe, fl, te, tl }' "$E2E_TMP/samples")
echo "soak-summary first_rss_kb=$rf start_rss_kb=$r0 end_rss_kb=$r1 growth_kb=$((r1 - r0)) fds=$f0->$f1 threads=$t0->$t1 $quarters heard=$heard"
