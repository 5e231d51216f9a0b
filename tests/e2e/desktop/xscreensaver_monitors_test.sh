#!/usr/bin/env bash
# The real XScreenSaver daemon on two monitors (Xorg's dummy driver) runs one brisalo for each:
# a tree grows on each monitor, the music plays once, and the deactivation ends both.
here=$(dirname "$0")
. "$here/../lib.sh"
. "$here/../audio.sh"
. "$here/desktop_lib.sh"
e2e_init
[ "$(id -u)" = 0 ] || { echo "Xorg needs root here" >&2; exit 77; }
declare -F start_xorg_monitors >/dev/null || { echo "lib.sh has no two-monitor X server" >&2; exit 77; }
start_xorg_monitors 1024x768 800x600 right-of
start_pulse
user_setup

user_program_with_mp3

start_daemon "brisalo --root"
start_recording "$E2E_TMP/during.raw"
daemon_command -activate
HACKS=$(wait_hacks 2 15) || fail "the daemon did not start two brisalo: $(hack_pids | tr '\n' ' ') $(cat "$E2E_TMP/daemon.log")"
[ "$(echo "$HACKS" | wc -l)" = 2 ] || fail "not one hack a monitor: $(echo $HACKS)"

# A tree on each monitor: the primary at 0,0 (1024 x 768), the second at 1024,0 (800 x 600).
for area in "1024 768 0 0" "800 600 1024 0"; do
  tree_on_monitor() {
    read -r ground tree < <(saver_pixels $area)
    [ "$ground" -gt 50000 ] && [ "$tree" -gt 300 ]
  }
  WAIT_EVERY=0.3 wait_until 10 tree_on_monitor || fail "no tree on the monitor $area ($ground ground, $tree tree pixels)"
done

# Both keep running, and exactly one of them plays.
WAIT_EVERY=0.1 stays_for 3 eval '[ "$(hack_pids | sort)" = "$(echo "$HACKS" | sort)" ]' || fail "the hacks were restarted: $(echo $HACKS) became $(hack_pids | tr '\n' ' ')"
players=$(streams_of $HACKS | sort -u)
[ "$(echo "$players" | sed '/^$/d' | wc -l)" = 1 ] || fail "sound streams from $(echo $players | wc -w) hacks: $(echo $players)"
[ "$(streams_of $HACKS | wc -l)" = 1 ] || fail "$(streams_of $HACKS | wc -l) sound streams"

# shellcheck disable=SC2086
deactivate_and_wait_hacks $HACKS
sleep 1  # silence after the end: only a span of recording can show it
stop_recording
segments "$E2E_TMP/during.raw" 440 >"$E2E_TMP/during.runs"
note "heard: $(tr '\n' ';' <"$E2E_TMP/during.runs")"
require_sound "$E2E_TMP/during.raw"
# One player: the tone's runs and pauses alternate cleanly; two would overlap into other sound.
awk '$1 == "?" { exit 1 }' "$E2E_TMP/during.runs" || fail "more than the one tone was heard"
tail -n1 "$E2E_TMP/during.runs" | awk '{ exit !($1 == "silence" && $3 - $2 >= 600) }' || fail "not silent after the end"
echo PASS
