// The settings dialog's pictures: the skin button's six 64 x 25 state pictures (only their outer
// 4-pixel ring is ever shown), the two 12 x 12 option marks, the 95 x 22 title plate and the
// 32 x 32 pointing-hand cursor with its hot spot at the fingertip (12, 10).
#include <algorithm>
#include <vector>

#include "assets/makers.h"

namespace {

using assets::Argb;
using assets::Picture;

constexpr int kW = 64, kH = 25;
const std::uint32_t kDialogBack = Argb(224, 224, 224);
const std::uint32_t kDarkBlue = Argb(0, 60, 116);
const std::uint32_t kGreyBorder = Argb(201, 199, 186);

// A ring picture: `inset` rows of the dialog's colour outside the border, the one-pixel border,
// then the rim colours from the outside in; the middle is filled with the last rim colour.
// The very corner pixels of the border are left out, which rounds it.
Picture Ring(int inset, std::uint32_t border, const std::vector<std::uint32_t>& rim) {
  Picture p(kW, kH, rim.back());
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const int dx = std::min(x, kW - 1 - x), dy = std::min(y, kH - 1 - y);
      const int d = std::min(dx, dy);
      if (d > 3) continue;
      const bool corner = dx + dy <= 2 * inset;  // outside the rounded corner
      if (d < inset || corner) {
        p.At(x, y) = kDialogBack;
      } else if (d == inset) {
        p.At(x, y) = border;
      } else {
        const int k = std::min<int>(d - inset - 1, static_cast<int>(rim.size()) - 1);
        p.At(x, y) = rim[k];
      }
    }
  return p;
}

assets::Bytes MakeNormal() {
  return assets::EncodeBmp24(Ring(0, kDarkBlue, {Argb(255, 255, 255), Argb(240, 240, 246), Argb(230, 230, 238)}));
}
assets::Bytes MakeHighLight() {
  return assets::EncodeBmp24(Ring(0, kDarkBlue, {Argb(255, 204, 64), Argb(250, 178, 40), Argb(236, 236, 242)}));
}
assets::Bytes MakePressed() {
  return assets::EncodeBmp24(Ring(1, kDarkBlue, {Argb(160, 160, 172), Argb(186, 186, 198)}));
}
assets::Bytes MakeDisable() {
  return assets::EncodeBmp24(Ring(0, kGreyBorder, {Argb(245, 244, 238)}));
}
assets::Bytes MakeSelected() {
  return assets::EncodeBmp24(Ring(0, kDarkBlue, {Argb(96, 140, 232), Argb(150, 184, 242), Argb(232, 236, 248)}));
}

// Option marks, 12 x 12: an empty light square, and the same square filled with blue.
Picture Mark(bool on) {
  Picture p(12, 12, Argb(250, 250, 250));
  for (int i = 0; i < 12; ++i) {
    p.At(i, 0) = p.At(0, i) = Argb(128, 128, 128);
    p.At(i, 11) = p.At(11, i) = Argb(232, 232, 232);
  }
  for (int i = 1; i < 11; ++i) p.At(i, 1) = p.At(1, i) = Argb(96, 96, 96);
  if (on) {
    p.FillRect(3, 3, 6, 6, Argb(40, 90, 210));
    for (int i = 3; i < 9; ++i) p.At(i, 3) = Argb(90, 140, 240);
  }
  return p;
}
assets::Bytes MakeOptionOn() { return assets::EncodeBmp24(Mark(true)); }
assets::Bytes MakeOptionOff() { return assets::EncodeBmp24(Mark(false)); }

// The title plate: a grey bar, lighter at the top, with a darker edge.
assets::Bytes MakeTitlePlate() {
  Picture p(95, 22);
  for (int y = 0; y < 22; ++y) {
    const int v = 176 - y * 2;
    for (int x = 0; x < 95; ++x) p.At(x, y) = Argb(v, v, v + 6);
  }
  for (int x = 0; x < 95; ++x) {
    p.At(x, 0) = Argb(120, 120, 128);
    p.At(x, 21) = Argb(120, 120, 128);
    p.At(x, 1) = Argb(214, 214, 220);
  }
  for (int y = 0; y < 22; ++y) p.At(0, y) = p.At(94, y) = Argb(120, 120, 128);
  return assets::EncodeBmp24(p);
}

// The pointing hand: the index finger up, its tip at (12, 10), three bent fingers and a thumb.
assets::Bytes MakeHand() {
  bool mask[32][32] = {};
  auto fill = [&](int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) mask[y][x] = true;
  };
  fill(12, 10, 13, 10);  // rounded tip
  fill(11, 11, 14, 22);  // index finger
  fill(15, 16, 17, 22);
  fill(18, 17, 20, 22);
  fill(21, 18, 23, 24);
  fill(7, 20, 10, 24);   // thumb
  fill(8, 25, 10, 26);
  fill(9, 22, 23, 28);   // palm
  fill(10, 29, 22, 29);
  Picture p(32, 32, 0);  // transparent
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      if (!mask[y][x]) continue;
      const bool edge = y == 0 || x == 0 || y == 31 || x == 31 || !mask[y - 1][x] || !mask[y + 1][x] ||
                        !mask[y][x - 1] || !mask[y][x + 1];
      p.At(x, y) = edge ? Argb(0, 0, 0) : Argb(255, 255, 255);
    }
  // The gaps between the bent fingers.
  for (int y = 17; y <= 21; ++y) p.At(15, y) = Argb(0, 0, 0);
  for (int y = 18; y <= 21; ++y) p.At(18, y) = Argb(0, 0, 0);
  for (int y = 19; y <= 21; ++y) p.At(21, y) = Argb(0, 0, 0);
  return assets::EncodeCur(p, 12, 10);
}

const assets::RegisterMaker kNormal("skin_normal.bmp", MakeNormal);
const assets::RegisterMaker kHighLight("skin_highlight.bmp", MakeHighLight);
const assets::RegisterMaker kPressed("skin_pressed.bmp", MakePressed);
const assets::RegisterMaker kDisable("skin_disable.bmp", MakeDisable);
const assets::RegisterMaker kSelected("skin_selected.bmp", MakeSelected);
// Identical to HighLight, as the design has it.
const assets::RegisterMaker kHighLightSelect("skin_highlightselect.bmp", MakeHighLight);
const assets::RegisterMaker kOptionOn("option_on.bmp", MakeOptionOn);
const assets::RegisterMaker kOptionOff("option_off.bmp", MakeOptionOff);
const assets::RegisterMaker kTitlePlate("title_plate.bmp", MakeTitlePlate);
const assets::RegisterMaker kHand("hand.cur", MakeHand);

}  // namespace
