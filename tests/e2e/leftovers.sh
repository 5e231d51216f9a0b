#!/usr/bin/env bash
# Run once after the end-to-end tests of a run: no process that one of them started is left
# behind (the program, a D-Bus autolaunch, a sound server, Wine's server, a tool). Every process
# a test starts inherits BRISALO_E2E_RUN=<build tree>|<test> from ctest; those of this build tree
# still running a while after the last test are named, ended, and fail this check. Tests of
# other build trees running at the same time carry another mark and are left alone.
#   leftovers.sh BUILD_TREE
set -u
build=${1:?usage: leftovers.sh BUILD_TREE}
mark="BRISALO_E2E_RUN=$build|"

# "PID TEST" for every live process with the mark (zombies have no environment left to read).
leftovers() {
  local file pid test
  for file in $(grep -alzF "$mark" /proc/[0-9]*/environ 2>/dev/null); do
    pid=${file#/proc/}
    pid=${pid%/environ}
    [ "$pid" = $$ ] && continue
    test=$({ tr '\0' '\n' <"$file"; } 2>/dev/null | grep -m1 -F "$mark" || true)
    [ -n "$test" ] && echo "$pid ${test#"$mark"}"
  done
}

# A test's clean-up may still be ending what it started (Wine's server stays a few seconds after
# its last program): they are given 15 s.
found=""
for _ in $(seq 75); do
  found=$(leftovers)
  [ -z "$found" ] && { echo "PASS: no process of the end-to-end tests is left"; exit 0; }
  sleep 0.2
done

echo "FAIL: processes started by end-to-end tests outlived them:" >&2
while read -r pid test; do
  echo "  $test: pid $pid: $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | cut -c1-200)" >&2
done <<<"$found"
# Ended, so that they neither hold resources nor show up in the next run's check.
while read -r pid _; do kill -9 "$pid" 2>/dev/null; done <<<"$found"
exit 1
