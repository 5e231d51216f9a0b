#!/usr/bin/env bash
# The Linux backend's timers: ids from 1 in the order made, ticks in the event loop, and wakes
# that never come before their moment (tests/e2e/timer_contract.sh, the same for both backends).
set -euo pipefail
. "$(dirname "$0")/../lib.sh"
. "$(dirname "$0")/../timer_contract.sh"
e2e_init
start_xvfb 1024x768x24
probe="$E2E_TOOLS/timer_probe"
[ -x "$probe" ] || fail "timer_probe is not built"
timeout 30 "$probe" >"$E2E_TMP/report" 2>"$E2E_TMP/probe.err" || fail "timer_probe failed: $(cat "$E2E_TMP/probe.err")"
why=$(check_timer_report "$E2E_TMP/report") || fail "$why ($(tr '\n' ' ' <"$E2E_TMP/report"))"
echo "PASS: $(tr '\n' ' ' <"$E2E_TMP/report")"
