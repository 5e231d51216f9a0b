/*
 * Paints a button face into the caller's pixel buffer and works out where its caption goes. The
 * painting runs in layers, each over the last: face colour, gradient, then the picture's slices.
 * Destinations are converted from twips at the display's scale, picture sources at the fixed
 * design scale. Caption placement touches no pixels; it returns rectangles and colours in drawing
 * order.
 */
#include "backends/shared/skin_face.h"

#include <algorithm>

#include "backends/shared/form_layout.h"
#include "backends/shared/raster.h"

namespace plat::skin {

namespace {

using form::TwipsToPixels;

void Fill(const Target& t, std::uint32_t pixel) {
  for (int y = 0; y < t.height; ++y) std::fill_n(t.pixels + std::size_t(y) * t.stride, t.width, pixel);
}

void Gradient(const FacePaint& plan, const Target& t) {
  // The record names the two corners; their colours follow their places, not the order.
  const TriVertex& a = plan.vertex[plan.upper_left < 2 ? plan.upper_left : 0];
  // An index above 1 falls back to the usual corner, so the lookup stays within the two vertices.
  const TriVertex& b = plan.vertex[plan.lower_right < 2 ? plan.lower_right : 1];
  const TriVertex& top = a.y <= b.y ? a : b;
  const TriVertex& bottom = a.y <= b.y ? b : a;
  const int x0 = std::max(0, std::min(a.x, b.x)), x1 = std::min(t.width, std::max(a.x, b.x));
  const int y0 = std::max(0, top.y), y1 = std::min(t.height, bottom.y);
  // At least 1, so that vertices on one level do not cause a division by zero.
  const std::int64_t span = std::max(1, bottom.y - top.y);
  // Rows count from the upper vertex, not the clipped start, so clipping does not shift the
  // colours. The shift keeps a channel's high byte: from 0 to 0xFF00 over 25 rows, row 5 gives
  // 13056, hence 51.
  auto mix = [&](std::int64_t from, std::int64_t to, int y) {
    return static_cast<std::uint32_t>((from + (to - from) * (y - top.y) / span) >> 8) & 0xFFu;
  };
  for (int y = y0; y < y1; ++y) {
    const std::uint32_t pixel = 0xFF000000u | (mix(top.red, bottom.red, y) << 16) |
                                (mix(top.green, bottom.green, y) << 8) | mix(top.blue, bottom.blue, y);
    if (x1 > x0) std::fill(t.pixels + std::size_t(y) * t.stride + x0, t.pixels + std::size_t(y) * t.stride + x1, pixel);
  }
}

struct Span {
  int from = 0, to = 0;  // pixels, `to` excluded
  int Size() const { return to - from; }
};

// Converts both edges instead of the size, so slices that meet in twips also meet in pixels. The
// sum is made in double, where it cannot overflow.
Span Edges(std::int32_t at, std::int32_t size, float twips_per_pixel) {
  return {TwipsToPixels(at, twips_per_pixel), TwipsToPixels(static_cast<double>(at) + size, twips_per_pixel)};
}

void Slice(const PictureCopy& c, const pictures::Image& picture, const Target& t) {
  const Span dx = Edges(c.dst_x, c.dst_w, t.twips_per_pixel_x), dy = Edges(c.dst_y, c.dst_h, t.twips_per_pixel_y);
  Span sx = Edges(c.src_x, c.src_w, kDesignTwipsPerPixel), sy = Edges(c.src_y, c.src_h, kDesignTwipsPerPixel);
  // Clamped to the picture because the pixel lookup below does no range check of its own.
  sx = {std::clamp(sx.from, 0, picture.width), std::clamp(sx.to, 0, picture.width)};
  sy = {std::clamp(sy.from, 0, picture.height), std::clamp(sy.to, 0, picture.height)};
  if (dx.Size() <= 0 || dy.Size() <= 0 || sx.Size() <= 0 || sy.Size() <= 0) return;
  // Each destination pixel takes the source pixel under its centre.
  for (int y = std::max(dy.from, 0); y < std::min(dy.to, t.height); ++y) {
    // Four source rows on two destination rows give 1 and 3. The result stays below the source
    // size, as the odd factor is always less than twice the destination size.
    const int py = sy.from + static_cast<int>((2 * std::int64_t(y - dy.from) + 1) * sy.Size() / (2 * dy.Size()));
    std::uint32_t* line = t.pixels + std::size_t(y) * t.stride;
    for (int x = std::max(dx.from, 0); x < std::min(dx.to, t.width); ++x) {
      const int px = sx.from + static_cast<int>((2 * std::int64_t(x - dx.from) + 1) * sx.Size() / (2 * dx.Size()));
      line[x] = 0xFF000000u | picture.At(px, py);
    }
  }
}

}  // namespace

void PaintFace(const FacePaint& plan, const pictures::Image& picture, Colour face, const Target& t) {
  if (!t.pixels || t.width <= 0 || t.height <= 0 || t.stride < t.width) return;
  Fill(t, RasterSurface::ToPixel(face));
  Gradient(plan, t);
  if (picture.Empty()) return;
  for (const PictureCopy& c : plan.copies) Slice(c, picture, t);
}

CaptionText PlaceCaptionText(float left, float top, float width, float height, bool enabled, Colour colour,
                             const SystemColours& system, float tppx, float tppy) {
  CaptionText out;
  const Rect r = form::PlaceTwips(left, top, width, height, tppx, tppy);
  if (enabled) {
    out.passes = 1;
    out.pass[0] = {r, colour};
    return out;
  }
  // The etched copy lies one pixel off at 96 dpi, as far in twips at any other scale.
  const int ox = std::max(1, TwipsToPixels(kDesignTwipsPerPixel, tppx));
  // Never less than one pixel, or the two copies would coincide at a coarse scale.
  const int oy = std::max(1, TwipsToPixels(kDesignTwipsPerPixel, tppy));
  out.passes = 2;
  out.pass[0] = {Rect{r.left + ox, r.top + oy, r.right + ox, r.bottom + oy}, system.highlight};
  // Drawn last so that the grey text covers the light copy where they overlap.
  out.pass[1] = {r, system.grey_text};
  return out;
}

}  // namespace plat::skin
