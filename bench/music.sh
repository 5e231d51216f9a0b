#!/usr/bin/env bash
# What the background music costs the program while it plays, side by side in one run: brisalo /s
# with a looping MP3, with a looping WAV and with no music, each on an Xvfb of its own, all at the
# same time, at one private PulseAudio server with a null sink. With BEFORE naming another
# build's folder, the same three of that build run beside them.
#   bench/music.sh [SECONDS]                        (30 unless given)
#   BEFORE=/other/checkout/build/linux bench/music.sh
#   bench/music.sh --wine [SECONDS]                 Brisalo.scr under Wine: music against none
# Wake-ups: voluntary context switches of each thread over SECONDS (from /proc/PID/task/*/status),
# a second; the music's threads are those the program has beside its main thread and Qt's own
# (QXcbEventQueue, QDBusConnection). CPU: utime + stime of the same threads, % of one core.
# Under Wine the music's share is the whole process with music less the same without.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
wine=0
[ "${1:-}" = --wine ] && { wine=1; shift; }
seconds=${1:-30}
export BRISALO_BUILD=${BRISALO_BUILD:-$root/build/linux}
BRISALO_SCR=${BRISALO_SCR:-$root/build/windows/Brisalo.scr}
BENCH_ROOT=$root
. "$root/tests/e2e/lib.sh"
. "$root/tests/e2e/audio.sh"
. "$root/bench/bench_lib.sh"
e2e_init
start_xvfb
start_pulse
hz=$(getconf CLK_TCK)
tone_mp3 "$E2E_TMP/tone.mp3" 40 440 1
tone_wav "$E2E_TMP/tone.wav" 4 440 1

# thread_table PID: "TID COMM WAKEUPS TICKS" for each thread of the process.
thread_table() {
  local t
  for t in /proc/"$1"/task/*; do
    printf '%s %s %s %s\n' "${t##*/}" "$(tr ' ' _ <"$t/comm" 2>/dev/null)" \
      "$(awk '/^voluntary_ctxt_switches/ { print $2 }' "$t/status" 2>/dev/null)" \
      "$(awk '{ print $14 + $15 }' "$t/stat" 2>/dev/null)"
  done 2>/dev/null | sort
}

# summary PID BEFORE_TABLE AFTER_TABLE: main thread's wake-ups, the music threads' wake-ups and CPU,
# and the threads' names.
summary() {
  join <(sort "$2") <(sort "$3") | awk -v main="$1" -v s="$seconds" -v hz="$hz" '
    { w = ($6 - $3) / s; c = ($7 - $4) / hz / s * 100 }
    $1 == main { mw = w; next }
    $2 == "QXcbEventQueue" || $2 == "QDBusConnection" { qw += w; next }
    { tw += w; tc += c; names = names sprintf(" %s %.1f", $2, w) }
    END { printf "main %5.1f  Qt %4.1f  music threads %6.1f wake-ups/s  %5.2f %% CPU  (%s )\n", mw, qw, tw, tc, names }'
}

if [ "$wine" = 1 ]; then
  bench_wine_app
  cp "$E2E_TMP/tone.mp3" "$APP/tone.mp3"
  cp "$E2E_TMP/tone.wav" "$APP/tone.wav"
  echo "== Brisalo.scr under Wine, $seconds s each, one after another: the whole process"
  for kind in none mp3 wav; do
    case $kind in
      none) music_ini "$APP/Brisalo.ini" 0 0 "" ;;
      *) music_ini "$APP/Brisalo.ini" 2 0 "C:\\Brisalo\\tone.$kind" ;;
    esac
    "${PROGRAM[@]}" /s >/dev/null 2>&1 &
    pid=$!
    track_pid "$pid"
    wait_window Talvane_Main 60 >/dev/null || fail "Brisalo.scr showed no window"
    sleep 3
    thread_table "$pid" >"$E2E_TMP/w0"
    sleep "$seconds"
    thread_table "$pid" >"$E2E_TMP/w1"
    join "$E2E_TMP/w0" "$E2E_TMP/w1" | awk -v s="$seconds" -v hz="$hz" -v k="$kind" '
      { w += ($6 - $3) / s; c += ($7 - $4) / hz / s * 100; n++ }
      END { printf "%-5s %3d threads  %6.1f wake-ups/s  %5.2f %% CPU\n", k, n, w, c }'
    kill "$pid" 2>/dev/null || true
    wait_pid_end "$pid" 10 || kill -9 "$pid" 2>/dev/null || true
  done
  exit 0
fi

builds=(now)
declare -A program_of=([now]="$BRISALO_BUILD/brisalo")
if [ -n "${BEFORE:-}" ]; then
  builds=(before now)
  program_of[before]="$BEFORE/brisalo"
fi
declare -A pid_of
keys=()
for b in "${builds[@]}"; do
  for kind in mp3 wav none; do
    k=$b-$kind
    mkdir -p "$E2E_TMP/$k"
    cp "${program_of[$b]}" "$E2E_TMP/$k/brisalo"
    case $kind in
      none) music_ini "$E2E_TMP/$k/Brisalo.ini" 0 0 "" ;;
      *) music_ini "$E2E_TMP/$k/Brisalo.ini" 2 0 "$E2E_TMP/tone.$kind" ;;
    esac
    xvfb_start "$E2E_TMP/$k" 1024x768x24 || fail "no virtual display for $k"
    track_pid "$XVFB_PID"
    "$E2E_TMP/$k/brisalo" /s >/dev/null 2>&1 &
    pid_of[$k]=$!
    track_pid $!
    keys+=("$k")
  done
done
sleep 4  # past the start: windows shown, the music playing
for k in "${keys[@]}"; do thread_table "${pid_of[$k]}" >"$E2E_TMP/$k.t0"; done
sleep "$seconds"
for k in "${keys[@]}"; do thread_table "${pid_of[$k]}" >"$E2E_TMP/$k.t1"; done
echo "== brisalo /s, $seconds s, all at once (threads' voluntary context switches a second)"
for k in "${keys[@]}"; do
  pid_alive "${pid_of[$k]}" || fail "$k ended early"
  printf '%-12s %s\n' "$k" "$(summary "${pid_of[$k]}" "$E2E_TMP/$k.t0" "$E2E_TMP/$k.t1")"
done
