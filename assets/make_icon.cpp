// The program icon file at the sizes Windows asks for at every scale (16 to 64 for 100-200 %
// small and large icons, 256 for Explorer's large views).
#include "assets/icon_drawing.h"
#include "assets/makers.h"

namespace {

assets::Bytes MakeIcon() {
  // 32 first: a reader that takes the first image only (Qt's, for the dialog's title bar) keeps the
  // icon it always had.
  std::vector<assets::Picture> images;
  for (int size : {32, 16, 20, 24, 40, 48, 64, 256}) images.push_back(assets::DrawIcon(size));
  return assets::EncodeIco(images);
}

const assets::RegisterMaker kIcon("brisalo.ico", MakeIcon);

}  // namespace
