#!/usr/bin/env bash
# The Win32 backend's timers under Wine: ids from 1 in the order made, ticks in the event loop,
# and wakes that never come before their moment (tests/e2e/timer_contract.sh, the same for both).
set -euo pipefail
source "$(dirname "$0")/wine_lib.sh"
. "$(dirname "$0")/../timer_contract.sh"
wine_setup
probe="$WINE_TOOLS/timer_probe.exe"
[ -f "$probe" ] || wine_die "timer_probe.exe is not built"
timeout 60 wine "$probe" >"$WINE_TMP/report" 2>>"$WINE_TMP/probe.err" || wine_die "timer_probe.exe failed: $(tail -c 600 "$WINE_TMP/probe.err")"
why=$(check_timer_report "$WINE_TMP/report") || wine_die "$why ($(tr '\r\n' '  ' <"$WINE_TMP/report"))"
echo "PASS: $(tr '\r\n' '  ' <"$WINE_TMP/report")"
