#include "tests/unit/raster_reference.h"

#include <algorithm>
#include <cmath>

namespace raster_reference {

namespace {
// floor and ceil for values already clamped far inside the int range: the same results as the
// library's, without its call.
int FloorToInt(double v) {
  const int t = static_cast<int>(v);
  return t > v ? t - 1 : t;
}
int CeilToInt(double v) {
  const int t = static_cast<int>(v);
  return t < v ? t + 1 : t;
}
int FloorToInt(float v) {
  const int t = static_cast<int>(v);
  return static_cast<float>(t) > v ? t - 1 : t;
}
}  // namespace

void ReferenceRaster::Attach(std::uint32_t* pixels, int width, int height, int stride) {
  pixels_ = pixels;
  width_ = width;
  height_ = height;
  stride_ = stride;
  dirty_ = {};
}

void ReferenceRaster::Touch(int left, int top, int right, int bottom) {
  if (dirty_.Empty()) {
    dirty_ = {left, top, right, bottom};
    return;
  }
  dirty_.left = std::min(dirty_.left, left);
  dirty_.top = std::min(dirty_.top, top);
  dirty_.right = std::max(dirty_.right, right);
  dirty_.bottom = std::max(dirty_.bottom, bottom);
}

DirtyRect ReferenceRaster::TakeDirty() {
  const DirtyRect d = dirty_;
  dirty_ = {};
  return d;
}

void ReferenceRaster::Stroke(float x1, float y1, float x2, float y2, std::uint32_t pixel) {
  if (!pixels_ || !std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return;
  if (pen_ <= 1)
    Thin(x1, y1, x2, y2, pixel);
  else
    Thick(x1, y1, x2, y2, pen_ * 0.5f, pixel);
}

// One-pixel pen: a DDA over the pixels that hold the two end points, both ends set.
void ReferenceRaster::Thin(float x1, float y1, float x2, float y2, std::uint32_t pixel) {
  const float lo = -1e6f, hi = 1e6f;  // keeps the integer conversion defined for wild points
  const int ax = FloorToInt(std::clamp(x1, lo, hi));
  const int ay = FloorToInt(std::clamp(y1, lo, hi));
  const int bx = FloorToInt(std::clamp(x2, lo, hi));
  const int by = FloorToInt(std::clamp(y2, lo, hi));
  if (std::max(ax, bx) < 0 || std::min(ax, bx) >= width_ || std::max(ay, by) < 0 || std::min(ay, by) >= height_)
    return;
  const int dx = std::abs(bx - ax), dy = -std::abs(by - ay);
  const int sx = ax < bx ? 1 : -1, sy = ay < by ? 1 : -1;
  int err = dx + dy, x = ax, y = ay;
  const bool inside = std::min(ax, bx) >= 0 && std::max(ax, bx) < width_ && std::min(ay, by) >= 0 &&
                      std::max(ay, by) < height_;
  if (inside) {
    // Both ends inside (nearly every branch): no pixel needs its own check. The same pixels as the
    // loop below, walked along the major axis, which steps every pixel: one decision a pixel
    // instead of two.
    std::uint32_t* at = pixels_ + y * stride_ + x;
    const int step_y = sy * stride_;
    if (dx >= -dy) {
      for (int i = 0; i < dx; ++i, at += sx) {
        *at = pixel;
        const int e2 = 2 * err;
        err += dy;
        if (e2 <= dx) err += dx, at += step_y;
      }
    } else {
      for (int i = 0; i < -dy; ++i, at += step_y) {
        *at = pixel;
        const int e2 = 2 * err;
        err += dx;
        if (e2 >= dy) err += dy, at += sx;
      }
    }
    *at = pixel;  // the far end
  } else {
    for (;;) {
      if (static_cast<unsigned>(x) < static_cast<unsigned>(width_) &&
          static_cast<unsigned>(y) < static_cast<unsigned>(height_))
        pixels_[y * stride_ + x] = pixel;
      if (x == bx && y == by) break;
      const int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x += sx;
      }
      if (e2 <= dx) {
        err += dx;
        y += sy;
      }
    }
  }
  Touch(std::max(0, std::min(ax, bx)), std::max(0, std::min(ay, by)), std::min(width_, std::max(ax, bx) + 1),
        std::min(height_, std::max(ay, by) + 1));
}

// Wider pens: every pixel whose centre lies within radius of the segment (a capsule), row by row.
// In each row the capsule is one span: the union of the two end discs and of the band between
// them. The band's edges move linearly from row to row, so each row costs a few multiplications
// and no branch that changes within a line; square roots are needed only in the rows that cross
// an end disc.
void ReferenceRaster::Thick(float x1, float y1, float x2, float y2, float radius, std::uint32_t pixel) {
  const double ax = x1, ay = y1, bx = x2, by = y2, r = radius;
  const double top = std::min(ay, by) - r, bottom = std::max(ay, by) + r;
  int row0 = CeilToInt(std::max(top - 0.5, -1.0));
  int row1 = FloorToInt(std::min(bottom - 0.5, static_cast<double>(height_)));
  row0 = std::max(row0, 0);
  row1 = std::min(row1, height_ - 1);
  if (row0 > row1) return;
  const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
  const double r2 = r * r;
  // With h = yc - ay, the band is |dx * h - dy * (x - ax)| <= r * len (across the segment) and
  // 0 <= dx * (x - ax) + dy * h <= len2 (between the two ends). For a sloped segment both are
  // spans whose ends are linear in h: x in [c - half, c + half] with c = ax + h * across, and
  // x in [p + along_lo, p + along_hi] with p = ax + h * along.
  double across = 0, half = -1, along = 0, along_lo = 0, along_hi = 0;
  double band_h0 = 1, band_h1 = 0;  // rows with h in [band_h0, band_h1] have a band; none unless set
  if (dx != 0 && dy != 0) {
    across = dx / dy;
    half = r * std::sqrt(len2) / std::abs(dy);
    along = -dy / dx;
    along_lo = std::min(0.0, len2 / dx);
    along_hi = std::max(0.0, len2 / dx);
    band_h0 = -1e300, band_h1 = 1e300;
  } else if (dx != 0) {  // level: every row within r across it, between the ends
    half = 1e300;
    along_lo = std::min(0.0, dx);
    along_hi = std::max(0.0, dx);
    band_h0 = -r, band_h1 = r;
  } else if (dy != 0) {  // upright: within r across it, in the rows between the ends
    half = r;
    along_lo = -1e300, along_hi = 1e300;
    band_h0 = std::min(0.0, dy), band_h1 = std::max(0.0, dy);
  }
  int min_x = width_, max_x = -1;
  std::uint32_t* line = pixels_ + row0 * stride_;
  for (int row = row0; row <= row1; ++row, line += stride_) {
    const double yc = row + 0.5;
    const double ha = yc - ay, hb = yc - by;
    double lo = 1e300, hi = -1e300;
    if (ha >= band_h0 && ha <= band_h1) {
      const double c = ax + ha * across, p = ax + ha * along;
      const double blo = std::max(c - half, p + along_lo), bhi = std::min(c + half, p + along_hi);
      if (blo <= bhi) lo = blo, hi = bhi;  // else the row passes beside the band, near an end
    }
    if (ha * ha <= r2) {
      const double w = std::sqrt(r2 - ha * ha);
      lo = std::min(lo, ax - w);
      hi = std::max(hi, ax + w);
    }
    if (hb * hb <= r2) {
      const double w = std::sqrt(r2 - hb * hb);
      lo = std::min(lo, bx - w);
      hi = std::max(hi, bx + w);
    }
    if (lo > hi) continue;
    const int xa = std::max(CeilToInt(std::max(lo - 0.5, -1.0)), 0);
    const int xb = std::min(FloorToInt(std::min(hi - 0.5, static_cast<double>(width_))), width_ - 1);
    if (xa > xb) continue;
    std::fill(line + xa, line + xb + 1, pixel);
    min_x = std::min(min_x, xa);
    max_x = std::max(max_x, xb);
  }
  if (max_x >= min_x) Touch(min_x, row0, max_x + 1, row1 + 1);
}

}  // namespace raster_reference
