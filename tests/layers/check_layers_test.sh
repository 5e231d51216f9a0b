# The layer check of the build: the tree passes it, and a copy of the behaviour with a Qt header,
# a backend header and a bare file name planted in it fails it, each named.
set -euo pipefail
src=${BRISALO_SOURCE:?}
check=$src/cmake/check_layers.cmake
cmake -DSOURCE="$src" -P "$check" || { echo "FAIL: the tree breaks its own layer rule" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cp -r "$src/program" "$src/startup" "$src/saver" "$src/music" "$src/settings_ui" "$tmp/"
echo '#include <QWidget>' >>"$tmp/saver/trees.h"
echo '#include "backends/linux/qt_app.h"' >>"$tmp/music/mci.cpp"
echo '#include "settings.h"' >>"$tmp/startup/startup.h"
if cmake -DSOURCE="$tmp" -P "$check" >"$tmp/out" 2>&1; then
  echo "FAIL: planted includes were not refused" >&2
  exit 1
fi
for fault in 'saver/trees.h: #include <QWidget>' 'music/mci.cpp: #include "backends/linux/qt_app.h"' \
  'startup/startup.h: #include "settings.h"'; do
  grep -qF "$fault" "$tmp/out" || { echo "FAIL: not named: $fault" >&2; cat "$tmp/out" >&2; exit 1; }
done
