// The program icon file, 32 x 32.
#include "assets/icon_drawing.h"
#include "assets/makers.h"

namespace {

assets::Bytes MakeIcon() { return assets::EncodeIco(assets::DrawIcon(32)); }

const assets::RegisterMaker kIcon("brisalo.ico", MakeIcon);

}  // namespace
