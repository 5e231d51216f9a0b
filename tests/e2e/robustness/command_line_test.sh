# Bad command lines for the real program on Linux. Defined outcomes: a preview or password-change
# switch whose handle is huge, negative, not a number or empty ends at once with status 0 and
# shows no window (no host window can be found for it; the password change belongs to the
# Windows 9x family only); a saver switch followed by any amount of text, or by bytes that are
# no valid text, runs the saver, which ends on a key; a slash with any other letter is an unknown
# option (usage on standard error, status 2); a text that is no option and has no mode ends at once.
. "$(dirname "$0")/../lib.sh"
. "$(dirname "$0")/../linux/saver_lib.sh"
e2e_init
start_xvfb
app="$E2E_TMP/app"
mkdir -p "$app"
[ -x "${BRISALO:-}" ] || { echo "the Linux program is not built" >&2; exit 77; }
cp "$BRISALO" "$app/brisalo"
BRISALO="$app/brisalo"
: >"$app/Brisalo.ini"

digits=$(printf '9%.0s' $(seq 5000))
long=$(head -c 120000 /dev/zero | tr '\0' x)
many=()
for i in $(seq 3000); do many+=("x$i"); done

ends_at_once() {  # WHAT ARGS...: ends by itself, status 0, no window of ours left
  local what=$1
  shift
  expect_ends_at_once "$what" "$@"
  [ "$(x11probe count Talvane_Main)" = 0 ] && [ "$(x11probe count 'Preview Window')" = 0 ] ||
    fail "$what: a window is left"
  note "$what: ended at once"
}
unknown_option() {  # WHAT ARGS...: status 2 at once, the usage on standard error, no window
  local what=$1 rc=0
  shift
  timeout 10 "$BRISALO" "$@" >/dev/null 2>"$E2E_TMP/unknown.err" || rc=$?
  [ "$rc" = 2 ] || fail "$what: exit status $rc, not 2"
  grep -q '^Usage: brisalo' "$E2E_TMP/unknown.err" || fail "$what: no usage on standard error"
  [ "$(x11probe count Talvane_Main)" = 0 ] || fail "$what: a window is left"
  note "$what: an unknown option"
}
runs_saver() {  # WHAT ARGS...
  local what=$1
  shift
  start_saver "$@"
  expect_saver_running "$what"
  xdotool key space
  expect_saver_ended "$what"
  note "$what: ran the saver, ended on a key"
}

for switch in /p /a; do
  ends_at_once "$switch beyond 64 bits" "$switch" 99999999999999999999999
  ends_at_once "$switch of 5000 digits" "$switch" "$digits"
  ends_at_once "$switch beyond 32 bits" "$switch" 4294967296
  ends_at_once "$switch negative" "$switch" -5
  ends_at_once "$switch most negative" "$switch:-2147483649"
  ends_at_once "$switch not a number" "$switch" abc
  ends_at_once "$switch with an exponent" "$switch" 1e400
  ends_at_once "$switch empty" "$switch"
  ends_at_once "$switch blank" "$switch "
  ends_at_once "$switch non-ASCII" "$switch" $'\xff\xfe\x81'
done
unknown_option "unknown letter" /x
unknown_option "letter of several bytes" $'/\xe5\x8c\xba'
unknown_option "full-width s" $'/\xef\xbd\x93'
unknown_option "stray bytes" $'/\xff\xfe'
ends_at_once "one character" s
unknown_option "120000 characters after /x" "/x$long"
runs_saver "120000 characters after /s" "/s$long"
runs_saver "3000 arguments after /s" /s "${many[@]}"
runs_saver "stray bytes after /s" $'/s\xff\xfe'
runs_saver "a first character of two bytes" $'\xc3\x9fs'
runs_saver "a stray first byte" $'\xffs'
runs_saver "a first character of three bytes" '曲s'
