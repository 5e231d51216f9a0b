#!/usr/bin/env bash
# `cpack -G DEB` makes a Debian package: it holds the installed files (the icon at every size
# menus ask for, the entry MATE's and Xfce's savers list hacks by), its dependencies name Qt, GStreamer with the good plugins and the PulseAudio
# sink, libcdio and a Japanese font, it recommends Qt's translations, and lintian finds no error
# and no warning in it, nor, among its notes, a missing hardening flag.
here=$(dirname "$0")
. "$here/../lib.sh"
e2e_init
for tool in cpack dpkg-deb dpkg-shlibdeps lintian; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 77; }
done
[ -f "$BRISALO_BUILD/CPackConfig.cmake" ] || { echo "no package configuration in this build" >&2; exit 77; }

(cd "$E2E_TMP" && cpack -G DEB --config "$BRISALO_BUILD/CPackConfig.cmake" -B "$E2E_TMP/pkg") >"$E2E_TMP/cpack.log" 2>&1 ||
  fail "cpack failed: $(tail -n 20 "$E2E_TMP/cpack.log")"
deb=$(ls "$E2E_TMP"/pkg/brisalo_*.deb 2>/dev/null | head -n1)
[ -n "$deb" ] || fail "no package made: $(tail -n 20 "$E2E_TMP/cpack.log")"

dpkg-deb -I "$deb" >"$E2E_TMP/info"
depends=$(sed -n 's/^ Depends: //p' "$E2E_TMP/info")
note "Depends: $depends"
for want in 'libqt6widgets6' 'libqt6gui6' 'libgstreamer1.0-0' 'gstreamer1.0-plugins-good' 'gstreamer1.0-pulseaudio' \
    'libcdio[0-9]+' 'fonts-vlgothic \| fonts-ipafont-gothic'; do
  echo "$depends" | grep -Eq "(^|, )$want( |,|$)" || fail "the dependencies lack $want: $depends"
done
grep -q '^ Package: brisalo$' "$E2E_TMP/info" || fail "the package is not called brisalo"
grep -Eq '^ Recommends: (.*, )?qt6-translations-l10n(,|$)' "$E2E_TMP/info" || fail "the package does not recommend Qt's translations"

dpkg-deb -c "$deb" | awk '{ print $6 }' >"$E2E_TMP/files"
for f in ./usr/bin/brisalo ./usr/libexec/xscreensaver/brisalo ./usr/share/xscreensaver/config/brisalo.xml \
    ./usr/share/applications/brisalo.desktop ./usr/share/applications/screensavers/brisalo.desktop \
    ./usr/share/man/man6/brisalo.6.gz ./usr/share/doc/brisalo/copyright; do
  grep -qx -- "$f" "$E2E_TMP/files" || fail "the package lacks $f"
done
for size in 16 24 32 48 64 128 256; do
  f=./usr/share/icons/hicolor/${size}x${size}/apps/brisalo.png
  grep -qx -- "$f" "$E2E_TMP/files" || fail "the package lacks $f"
done

# The entry by which MATE's and Xfce's savers list the hack: valid, and naming the hack where those
# daemons look for hacks, with --root.
dpkg-deb -x "$deb" "$E2E_TMP/x"
entry="$E2E_TMP/x/usr/share/applications/screensavers/brisalo.desktop"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$entry" >"$E2E_TMP/validate.out" 2>&1 || fail "desktop-file-validate: $(cat "$E2E_TMP/validate.out")"
  if grep -E 'error|warning' "$E2E_TMP/validate.out"; then fail "desktop-file-validate finds fault with the saver entry"; fi
else
  echo "note: desktop-file-validate is missing; the saver entry is not validated" >&2
fi
for line in 'Type=Application' 'Name=Brisalo' 'Exec=/usr/libexec/xscreensaver/brisalo --root' \
    'TryExec=/usr/libexec/xscreensaver/brisalo' 'Categories=Screensaver;' 'OnlyShowIn=MATE;XFCE;' 'Terminal=false'; do
  grep -qxF "$line" "$entry" || fail "the saver entry lacks $line: $(cat "$entry")"
done
grep -q '^Comment=.' "$entry" || fail "the saver entry has no comment"

# lintian ends with 0 only when it checked the package and found no error; its notes (-I) name
# the hardening flags a binary lacks.
rc=0
lintian -I --fail-on error,warning --tag-display-limit 0 "$deb" >"$E2E_TMP/lintian.out" 2>&1 || rc=$?
note "lintian: $(grep -c '^W:' "$E2E_TMP/lintian.out") warnings, $(grep -c '^I:' "$E2E_TMP/lintian.out") notes"
if grep '^E:' "$E2E_TMP/lintian.out"; then fail "lintian reports errors"; fi
if grep '^W:' "$E2E_TMP/lintian.out"; then fail "lintian reports warnings"; fi
if grep 'hardening' "$E2E_TMP/lintian.out"; then fail "lintian finds hardening flags missing"; fi
[ "$rc" = 0 ] || fail "lintian ended with $rc: $(cat "$E2E_TMP/lintian.out")"
echo PASS
