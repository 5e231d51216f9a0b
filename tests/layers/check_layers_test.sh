# The layer check of the build: the tree passes it, and a copy of the checked folders with faults
# planted in it fails it, each fault named: a Qt header, a backend header, a bare file name, and
# includes that point up the behaviour (a mode into start-up, the program's values into a mode, the
# music into the saver); below the behaviour, a Qt or Win32 header or a backend's in the runtime,
# the seam and the shared helpers, each of those including a layer above it, the shared helpers
# including the pictures (the loop they once made with assets/), and the picture makers including a
# backend.
set -euo pipefail
src=${BRISALO_SOURCE:?}
check=$src/cmake/check_layers.cmake
cmake -DSOURCE="$src" -P "$check" || { echo "FAIL: the tree breaks its own layer rule" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cp -r "$src/program" "$src/startup" "$src/saver" "$src/music" "$src/settings_ui" "$src/runtime" \
  "$src/platform" "$src/assets" "$tmp/"
mkdir -p "$tmp/backends" && cp -r "$src/backends/shared" "$tmp/backends/"
plant() { echo "#include $2" >>"$tmp/$1"; faults+=("$1: #include $2"); }
faults=()
plant saver/trees.h '<QWidget>'
plant music/mci.cpp '"backends/linux/qt_app.h"'
plant startup/startup.h '"settings.h"'
plant saver/saver_form.h '"startup/startup.h"'
plant settings_ui/settings_dialog.cpp '"startup/preview.h"'
plant program/settings.cpp '"music/players.h"'
plant program/program.h '"saver/saver_form.h"'
plant music/players.cpp '"saver/trees.h"'
plant settings_ui/skin_button.h '"saver/pace.h"'
plant runtime/random.h '<QWidget>'
plant runtime/convert.h '"platform/types.h"'
plant runtime/command_line.cpp '"program/settings.h"'
plant platform/types.h '<windows.h>'
plant platform/surface.h '"runtime/random.h"'
plant platform/media.h '"backends/shared/raster.h"'
plant backends/shared/raster.h '"backends/linux/qt_app.h"'
plant backends/shared/ini_text.cpp '<X11/Xlib.h>'
plant backends/shared/skin_face.cpp '"settings_ui/skin_paint.h"'
plant backends/shared/pictures.cpp '"assets/picture.h"'
plant backends/shared/form_layout.h '"backends/windows/dialog_win32.h"'
plant assets/icon_drawing.cpp '"backends/linux/qt_app.h"'
plant assets/tool/make_assets.cpp '<QImage>'
plant assets/generated/hand_cur.cpp '"backends/windows/backend.h"'
if cmake -DSOURCE="$tmp" -P "$check" >"$tmp/out" 2>&1; then
  echo "FAIL: planted includes were not refused" >&2
  exit 1
fi
for fault in "${faults[@]}"; do
  grep -qF "$fault" "$tmp/out" || { echo "FAIL: not named: $fault" >&2; cat "$tmp/out" >&2; exit 1; }
done
# Every fault is named, and nothing else: the includes that point down stay allowed.
named=$(grep -c ': #include' "$tmp/out")
[ "$named" -eq "${#faults[@]}" ] || { echo "FAIL: $named named, ${#faults[@]} planted" >&2; cat "$tmp/out" >&2; exit 1; }
echo "PASS: ${#faults[@]} planted includes refused"
