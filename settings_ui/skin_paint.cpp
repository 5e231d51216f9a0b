/*
 * Works out one paint of the button face as plain data and draws nothing itself. PlanFace turns
 * the two colour texts into gradient corners in pixels, then has PlanSlices fill the eight frame
 * copies in twips. The caller's SliceGeometry carries the inner sizes from one paint to the next,
 * so the fallback works only if the same object is passed again.
 */
#include "settings_ui/skin_paint.h"

#include <cmath>

#include "runtime/convert.h"

namespace brisalo {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads both characters without a bounds check, relying on the length test in WidenColourText.
// "C6" is 198 and becomes 0xC600.
std::optional<std::uint16_t> WidenPair(const std::string& text, std::size_t at) {
  const int hi = HexDigit(text[at]), lo = HexDigit(text[at + 1]);
  if (hi < 0 || lo < 0) return std::nullopt;
  // "&H" + pair + "00" read as a 16-bit number: the pair lands in the high byte.
  return static_cast<std::uint16_t>((hi * 16 + lo) << 8);
}

}  // namespace

std::optional<Channels16> WidenColourText(const std::string& text) {
  if (text.size() != 8 || text[0] != '&' || (text[1] != 'H' && text[1] != 'h')) return std::nullopt;
  const auto r = WidenPair(text, 2), g = WidenPair(text, 4), b = WidenPair(text, 6);
  if (!r || !g || !b) return std::nullopt;
  return Channels16{*r, *g, *b};
}

void PlanSlices(float w, float h, SliceGeometry& geometry, plat::PictureCopy (&copies)[8]) {
  constexpr int F = kFrameWidth;
  // The inner sizes are 16-bit integers; a size beyond that range keeps the previous paint's value.
  if (const auto iw = plat::RoundToInt16(static_cast<double>(w) - 2 * F)) geometry.inner_w = *iw;
  // Width and height fall back separately, so one can be new while the other is from an earlier
  // paint. A height of 375 gives 255 here and 315 for bottom.
  if (const auto ih = plat::RoundToInt16(static_cast<double>(h) - 2 * F)) geometry.inner_h = *ih;
  const int iw = geometry.inner_w, ih = geometry.inner_h;
  const int right = F + iw, bottom = F + ih;  // W - 60 and H - 60
  constexpr int mid_w = kStatePictureWidth - 2 * F;   // 840
  constexpr int mid_h = kStatePictureHeight - 2 * F;  // 255
  constexpr int src_right = mid_w + F;                // 900
  constexpr int src_bottom = F + mid_h;               // 315
  //            dst x,  y,      w,  h,   src x,     y,          w,     h
  copies[0] = {1, 1, F, F, 0, 0, F, F};
  // Corners keep their 60 x 60 size and edges stretch along one axis: at width 1635 the 840 wide
  // strip is drawn 1515 wide.
  copies[1] = {F, 1, iw, F, F, 1, mid_w, F};
  copies[2] = {right, 1, F, F, src_right, 1, F, F};
  copies[3] = {right, F, F, ih, src_right, F, F, mid_h};
  copies[4] = {right, bottom, F, F, src_right, src_bottom, F, F};
  copies[5] = {F, bottom, iw, F, F, src_bottom, mid_w, F};
  copies[6] = {1, bottom, F, F, 0, src_bottom, F, F};
  copies[7] = {1, F, F, ih, 1, F, F, mid_h};
}

plat::FacePaint PlanFace(const std::string& picture, float w, float h, int inner_w_px, int inner_h_px,
                         bool invert_gradient, SliceGeometry& geometry) {
  plat::FacePaint p;
  const Channels16 light = WidenColourText(kFaceLight).value_or(Channels16{});
  const Channels16 shade = WidenColourText(kFaceShade).value_or(Channels16{});
  const Channels16 top = invert_gradient ? shade : light;
  const Channels16 bottom = invert_gradient ? light : shade;
  p.vertex[0] = {0, 0, top.red, top.green, top.blue, 0};
  p.vertex[1] = {inner_w_px - 1, inner_h_px - 1, bottom.red, bottom.green, bottom.blue, 0};
  // Indices into vertex, with upper_left naming the bottom-right corner; each colour stays with
  // its own vertex's coordinates.
  p.upper_left = 1;
  p.lower_right = 0;
  p.picture = picture;
  PlanSlices(w, h, geometry, p.copies);
  return p;
}

// A 195 high label on a 375 high face starts at 80; a label higher than h - 20 gives a negative
// top.
float CaptionTop(float h, float label_height) { return (h - label_height - 20.0f) / 2.0f; }

}  // namespace brisalo
