#!/usr/bin/env bash
# brisalo --xscreensaver-add puts Brisalo in the user's list of the real XScreenSaver daemon (the
# programs of ~/.xscreensaver, which xscreensaver-settings shows): a file made from the system's
# defaults when there is none, and an existing file with every other line kept byte for byte. The
# daemon runs the new entry when asked for it by its number, and not before; a second run
# changes nothing.
here=$(dirname "$0")
. "$here/../lib.sh"
. "$here/desktop_lib.sh"
e2e_init
DEFAULTS=/etc/X11/app-defaults/XScreenSaver
[ -r "$DEFAULTS" ] || { echo "no XScreenSaver defaults" >&2; exit 77; }
start_xvfb 800x600x24
user_setup
mkdir -p "$E2E_TMP/bin"
cp "$BRISALO" "$E2E_TMP/bin/brisalo"
chmod 755 "$E2E_TMP/bin" "$E2E_TMP/bin/brisalo"
USER_PATH="$E2E_TMP/bin:/usr/bin:/bin"
FILE="$USER_HOME/.xscreensaver"

start_daemon true

# add EXPECTED_WORD: runs the command as the user; its message must have the word.
add() {
  as_user brisalo --xscreensaver-add >"$E2E_TMP/add.out" 2>&1 || fail "--xscreensaver-add failed: $(cat "$E2E_TMP/add.out")"
  grep -q "$1" "$E2E_TMP/add.out" || fail "--xscreensaver-add said \"$(cat "$E2E_TMP/add.out")\", not \"$1\""
}

# The daemon asked for entry N (counted from 1) runs brisalo, or (with "none") does not.
select_runs() {
  local n=$1 want=$2
  daemon_command -select "$n"
  if [ "$want" = brisalo ]; then
    HACK=$(wait_hacks 1 20) || fail "entry $n of the daemon's list does not run brisalo: $(tail -n 5 "$E2E_TMP/daemon.log")"
    deactivate_and_wait_hacks $HACK
  else
    WAIT_EVERY=0.1 stays_for 3 eval '[ -z "$(hack_pids)" ]' || fail "entry $n ran brisalo before it was added"
    daemon_command -deactivate
    local gfx
    for gfx in $(ps -eo pid=,comm= | awk '$2 == "xscreensaver-gf" { print $1 }'); do wait_pid_end "$gfx" 60 || true; done
  fi
}

# 1. No file: made from the system's list, Brisalo last.
rm -f "$FILE"
add created
system_entries=$(awk '/^\*programs:/ { on = 1 } on && /\\n/ { n++ } on && !/\\$/ { exit } END { print n }' "$DEFAULTS")
user_entries=$(awk '/^programs:/ { on = 1 } on && /\\n/ { n++ } on && !/\\$/ { exit } END { print n }' "$FILE")
[ "$user_entries" = $((system_entries + 1)) ] || fail "the new list has $user_entries entries, the system's $system_entries"
awk '/^\*programs:/ { on = 1 } on { print } on && !/\\$/ { exit }' "$DEFAULTS" | sed '1s/^\*//; $s/$/\\/' >"$E2E_TMP/system-list"
awk '/^programs:/ { on = 1 } on { print } on && !/\\$/ { exit }' "$FILE" | head -n -1 >"$E2E_TMP/user-list"
cmp -s "$E2E_TMP/system-list" "$E2E_TMP/user-list" || fail "the new list is not the system's: $(diff "$E2E_TMP/system-list" "$E2E_TMP/user-list" | head -n 5)"
cp "$FILE" "$E2E_TMP/made"
add "nothing changed"
cmp -s "$FILE" "$E2E_TMP/made" || fail "a second run changed the new file"
select_runs $((system_entries + 1)) brisalo

# 2. The user's own file, as xscreensaver-settings writes it, with settings after the list.
printf '%s\n' \
  '# XScreenSaver Preferences File' \
  '# Written by xscreensaver-settings 6.06 for nobody.' \
  '' \
  'timeout:	0:30:00' 'cycle:		0:00:00' 'lock:		False' 'mode:		one' 'selected:	1' \
  'splash:		False' 'fade:		False' 'unfade:		False' 'dpmsEnabled:	False' 'grabDesktopImages:	False' \
  'programs:								      \' \
  '				true					    \n\' \
  '- GL: 				false					    \n\' \
  '  "Nothing"			true -q					    \n' \
  '' '' \
  'pointerHysteresis:	10' 'authWarningSlack:	20' >"$FILE"
[ ${#AS_USER[@]} -eq 0 ] || chown nobody: "$FILE"
chmod 640 "$FILE"
cp "$FILE" "$E2E_TMP/before"
select_runs 4 none
add "added"
# Every line as it was, the last entry joined to the new one by its continuation only.
sed 's/^\(  "Nothing".*\\n\)$/\1\\/' "$E2E_TMP/before" >"$E2E_TMP/expected"
awk '{ print } /"Nothing"/ { printf "\t\t\t\tbrisalo --root\t\t\t\t    \\n\n" }' "$E2E_TMP/expected" >"$E2E_TMP/expected.2"
cmp -s "$FILE" "$E2E_TMP/expected.2" || fail "the file changed beyond the entry: $(diff "$E2E_TMP/expected.2" "$FILE")"
[ "$(stat -c %a "$FILE")" = 640 ] || fail "the file's permissions became $(stat -c %a "$FILE")"
cp "$FILE" "$E2E_TMP/added"
add "nothing changed"
cmp -s "$FILE" "$E2E_TMP/added" || fail "a second run changed the file"
select_runs 4 brisalo
[ -z "$(find "$USER_HOME" -maxdepth 1 -name '.xscreensaver.*')" ] || fail "a temporary file was left beside the file"
echo PASS
