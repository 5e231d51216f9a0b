#!/usr/bin/env bash
# The Debian package of the release as a user gets it: lintian finds neither errors nor
# warnings; its changelog and copyright file are Debian's, of this version and the MIT licence;
# `apt install ./...` puts every file of it in place with the program answering --version, and
# `apt remove` takes every one of them away again.
here=$(dirname "$0")
. "$here/../lib.sh"
. "$here/release_lib.sh"
e2e_init
for tool in apt lintian dpkg-deb dpkg-parsechangelog flock; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 77; }
done
[ "$(id -u)" = 0 ] || { echo "installing a package needs root" >&2; exit 77; }
deb="$RELEASE_DIST/brisalo_${RELEASE_VERSION}_amd64.deb"
[ -f "$deb" ] || fail "no package $deb"

rc=0
lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$E2E_TMP/lintian.out" 2>&1 || rc=$?
if grep -E '^[EW]:' "$E2E_TMP/lintian.out"; then fail "lintian reports errors or warnings"; fi
[ "$rc" = 0 ] || fail "lintian ended with $rc: $(cat "$E2E_TMP/lintian.out")"

dpkg-deb -x "$deb" "$E2E_TMP/x"
doc="$E2E_TMP/x/usr/share/doc/brisalo"
zcat "$doc/changelog.gz" >"$E2E_TMP/changelog"
[ "$(dpkg-parsechangelog -l "$E2E_TMP/changelog" -S Version)" = "$RELEASE_VERSION" ] ||
  fail "the changelog's version is $(dpkg-parsechangelog -l "$E2E_TMP/changelog" -S Version)"
grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$doc/copyright" ||
  fail "the copyright file is not in Debian's machine-readable form"
grep -qx 'Copyright: 2026 the Brisalo developers' "$doc/copyright" || fail "the copyright file names no copyright holder"
# The licence paragraph, its one-blank indent and " ." lines undone, is the text of LICENSE.
awk '/^License: Expat$/ { n++; next } n == 2' "$doc/copyright" | sed 's/^ //; s/^\.$//' >"$E2E_TMP/licence"
sed -n '/^Permission is hereby granted/,$p' "$BRISALO_SOURCE/LICENSE" >"$E2E_TMP/licence.want"
cmp -s "$E2E_TMP/licence" "$E2E_TMP/licence.want" || fail "the copyright file's licence is not LICENSE's: $(diff "$E2E_TMP/licence.want" "$E2E_TMP/licence")"

# Every file and link of the package, as installed.
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print substr($6, 2) }' >"$E2E_TMP/files"
grep -qx /usr/bin/brisalo "$E2E_TMP/files" || fail "the package has no /usr/bin/brisalo: $(cat "$E2E_TMP/files")"
installed() { dpkg-query -W -f='${db:Status-Status}' brisalo 2>/dev/null | grep -qx installed; }

# One test at a time installs the package, and none runs the XScreenSaver daemon meanwhile (it
# would find the installed hack first; see start_daemon in desktop_lib.sh).
exec 8>/tmp/brisalo-apt.lock
flock -w 900 8 || fail "waited 15 minutes for /tmp/brisalo-apt.lock"
# A Brisalo this machine's owner installed is theirs: the test neither replaces nor removes it.
if installed; then echo "brisalo is installed on this machine: not installing over it" >&2; exit 77; fi
while read -r f; do
  if [ -e "$f" ] || [ -L "$f" ]; then echo "$f is there (a hand install): not installing over it" >&2; exit 77; fi
done <"$E2E_TMP/files"
# A test that fails half-way still removes what it installed.
on_cleanup 'installed && DEBIAN_FRONTEND=noninteractive apt-get remove -y -q brisalo >/dev/null 2>&1'

(cd "$RELEASE_DIST" && DEBIAN_FRONTEND=noninteractive apt install -y -q -o DPkg::Lock::Timeout=600 "./$(basename "$deb")") \
  >>"$E2E_TMP/apt.log" 2>&1 || fail "apt install failed: $(tail -n 20 "$E2E_TMP/apt.log")"
installed || fail "apt install left brisalo $(dpkg-query -W -f='${db:Status-Status}' brisalo)"
[ "$(dpkg-query -W -f='${Version}' brisalo)" = "$RELEASE_VERSION" ] || fail "the installed version is $(dpkg-query -W -f='${Version}' brisalo)"
while read -r f; do
  [ -e "$f" ] || [ -L "$f" ] || fail "$f is missing after the install"
done <"$E2E_TMP/files"
[ "$(readlink -f /usr/libexec/xscreensaver/brisalo)" = /usr/bin/brisalo ] || fail "the hack link leads to $(readlink -f /usr/libexec/xscreensaver/brisalo)"
[ "$(/usr/bin/brisalo --version)" = "brisalo $RELEASE_VERSION" ] || fail "the installed brisalo --version says $(/usr/bin/brisalo --version)"
note "installed: $(wc -l <"$E2E_TMP/files") files and links"

(DEBIAN_FRONTEND=noninteractive apt remove -y -q -o DPkg::Lock::Timeout=600 brisalo) >>"$E2E_TMP/apt.log" 2>&1 ||
  fail "apt remove failed: $(tail -n 20 "$E2E_TMP/apt.log")"
! installed || fail "apt remove left brisalo installed"
while read -r f; do
  [ ! -e "$f" ] && [ ! -L "$f" ] || fail "$f is still there after the removal"
done <"$E2E_TMP/files"
echo PASS
