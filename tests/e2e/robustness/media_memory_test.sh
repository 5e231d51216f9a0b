# The bus filter of the Linux media pipelines lets end-of-stream and errors through and releases
# every message it drops. A dropped message that stayed referenced cost about 20 KB on every
# restart of the looping MP3 (12 MB an hour in the soak); now each message has only the
# reference of whoever posted it left, dropped or passed.
. "$(dirname "$0")/../lib.sh"
probe="${BRISALO_BUILD:?}/tests/e2e/robustness/tools/bus_filter_probe"
[ -x "$probe" ] || fail "$probe is not built"
e2e_init
export GST_REGISTRY="$BRISALO_BUILD/gst-registry-tests.bin"
out=$("$probe" | tr '\n' ';')
[ "$out" = "state 1;application 1;eos 1;" ] || fail "references left after the bus: $out (expected 1 each)"
