# Shared by the two timer tests (sourced after the platform's own library): checks the probe's
# report in $1 against the one contract of both backends.
check_timer_report() {
  local report=$1 key want got
  for key in first_timer=1 second_timer=2 wake_timer=3 no_timer_enabled=0 idle_was_off=1 idle_now_on=1 wakes=10; do
    want=${key#*=}
    got=$(sed -n "s/^${key%%=*}=//p" "$report" | tr -d '\r')
    [ "$got" = "$want" ] || { echo "${key%%=*} is '$got', not $want"; return 1; }
  done
  got=$(sed -n 's/^ticks=//p' "$report" | tr -d '\r')
  [ "${got:-0}" -ge 1 ] || { echo "the 20 ms timer never ticked in the event loop"; return 1; }
  got=$(sed -n 's/^earliest_ns=//p' "$report" | tr -d '\r')
  [ "${got:--1}" -ge 0 ] || { echo "a wake came ${got#-} ns before its moment"; return 1; }
  return 0
}
