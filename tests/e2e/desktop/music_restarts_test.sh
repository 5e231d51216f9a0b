#!/usr/bin/env bash
# The daemon restarts its hack over and over (SIGTERM, then at once a new --root): the new one
# starts while the old one still holds the music, waits for its turn, and plays as soon as the
# old one has gone. Twenty times in a row: after every restart the music is heard at the sink
# within 2 s of the SIGTERM, and never from two at once.
here=$(dirname "$0")
. "$here/../lib.sh"
. "$here/../audio.sh"
. "$here/desktop_lib.sh"
e2e_init
[ -x "${BRISALO:-}" ] || { echo "BRISALO is not built" >&2; exit 77; }
start_xvfb 800x600x24
start_pulse
prog_with_tone 4

start_hack() {
  "$PROG/brisalo" --root >>"$E2E_TMP/hack.log" 2>&1 &
  HACK=$!
  track_pid "$HACK"
}

# Waits until the pid plays (a stream of its own at the sink) while no other brisalo does; false
# after MS milliseconds. Every look checks that at most one plays.
plays_alone_within() {
  local pid=$1 ms=$2 players
  local deadline=$(( $(now_ms) + ms ))
  while :; do
    players=$(streams_of $(hack_pids) | sort -u)
    [ "$(echo "$players" | sed '/^$/d' | wc -l)" -le 1 ] || fail "two play at once: $(echo $players)"
    [ "$(streams_of $(hack_pids) | wc -l)" -le 1 ] || fail "$(streams_of $(hack_pids) | wc -l) streams at once"
    [ "$players" = "$pid" ] && return 0
    [ "$(now_ms)" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

start_recording "$E2E_TMP/restarts.raw"
start_hack
plays_alone_within "$HACK" 15000 || fail "the first hack does not play: $(cat "$E2E_TMP/hack.log")"
worst=0
for i in $(seq 1 20); do
  old=$HACK
  kill -TERM "$old"
  start_hack
  t0=$(now_ms)
  if ! plays_alone_within "$HACK" 2000; then
    # Whether it comes late (a slow machine) or never (a turn that was missed) tells the fault.
    state="the old one $(pid_alive "$old" && echo still runs || echo has ended)"
    late=never
    plays_alone_within "$HACK" 15000 && late="after $(( $(now_ms) - t0 )) ms"
    fail "restart $i: the new hack does not play within 2 s ($state; it played $late): $(tail -n 5 "$E2E_TMP/hack.log")"
  fi
  took=$(( $(now_ms) - t0 ))
  [ "$took" -le "$worst" ] || worst=$took
  wait_pid_end "$old" 5 || fail "restart $i: the old hack does not end"
  # It keeps playing, alone, for a while: no second player comes late.
  WAIT_EVERY=0.05 stays_for 0.5 plays_alone_within "$HACK" 0 || fail "restart $i: the new hack stopped playing"
done
note "the new hack played at most $worst ms after the SIGTERM"
kill -TERM "$HACK"
wait_pid_end "$HACK" 5 || fail "the last hack does not end"
sleep 0.5  # silence after the end: only a span of recording can show it
stop_recording
segments "$E2E_TMP/restarts.raw" 440 >"$E2E_TMP/restarts.runs"
require_sound "$E2E_TMP/restarts.raw"
# Heard all along: between the first tone and the last no silence of 2 s or more.
gaps=$(awk '$1 == "440" { if (seen && gap >= 2000) bad = bad " " gap; seen = 1; gap = 0; next }
  seen { gap += $3 - $2 } END { print bad }' "$E2E_TMP/restarts.runs")
[ -z "$gaps" ] || fail "silent for 2 s or more between restarts:$gaps ms"
note "heard: $(tr '\n' ';' <"$E2E_TMP/restarts.runs")"
echo PASS
