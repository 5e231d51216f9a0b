// The dialog's font "ＭＳ Ｐゴシック" is not on Linux systems. The project's fontconfig alias file
// (brisalo-fonts.conf) maps it, and its ASCII name, to the nearest Japanese proportional gothic
// installed: VL PGothic has the closest metrics, IPAPGothic comes second.
#include <fontconfig/fontconfig.h>

#include <QFont>

#include "backends/linux/dialog_qt.h"
#include "platform/system.h"

namespace plat::linux_dialog {

namespace {

// backends/linux/brisalo-fonts.conf, embedded by the build.
const char kAliases[] =
#include "brisalo_fonts_conf.inc"
    ;

}  // namespace

void InstallFontAliases() {
  static bool done = false;
  if (done) return;
  done = true;
  FcConfig* config = FcConfigGetCurrent();
  if (config) FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kAliases), FcTrue);
}

QFont MakeFont(const plat::Font& font) {
  InstallFontAliases();
  QFont f;
  if (!font.face.empty()) f.setFamily(Q(font.face));
  // Points at the design resolution (15 twips a pixel at 96 dots per inch): 9.75 pt is 13 px.
  const double twips = font.points * 20.0;
  f.setPixelSize(std::max(1, static_cast<int>(twips / plat::TwipsPerPixelY() + 0.5)));
  f.setBold(font.bold);
  f.setItalic(font.italic);
  f.setUnderline(font.underline);
  f.setStyleStrategy(QFont::NoAntialias);
  return f;
}

}  // namespace plat::linux_dialog
