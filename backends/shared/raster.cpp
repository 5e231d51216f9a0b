#include "backends/shared/raster.h"

#include <algorithm>
#include <cmath>

namespace plat {

void RasterSurface::Attach(std::uint32_t* pixels, int width, int height, int stride) {
  pixels_ = pixels;
  width_ = width;
  height_ = height;
  stride_ = stride;
  dirty_ = {};
}

void RasterSurface::Touch(int left, int top, int right, int bottom) {
  if (dirty_.Empty()) {
    dirty_ = {left, top, right, bottom};
    return;
  }
  dirty_.left = std::min(dirty_.left, left);
  dirty_.top = std::min(dirty_.top, top);
  dirty_.right = std::max(dirty_.right, right);
  dirty_.bottom = std::max(dirty_.bottom, bottom);
}

DirtyRect RasterSurface::TakeDirty() {
  const DirtyRect d = dirty_;
  dirty_ = {};
  return d;
}

void RasterSurface::Clear() {
  if (!pixels_) return;
  for (int y = 0; y < height_; ++y) std::fill_n(pixels_ + y * stride_, width_, back_);
  Touch(0, 0, width_, height_);
}

void RasterSurface::DrawLine(float x1, float y1, float x2, float y2, Colour colour) {
  Stroke(x1, y1, x2, y2, ToPixel(colour));
}

void RasterSurface::DrawLineFore(float x1, float y1, float x2, float y2) { Stroke(x1, y1, x2, y2, fore_); }

void RasterSurface::Stroke(float x1, float y1, float x2, float y2, std::uint32_t pixel) {
  if (!pixels_ || !std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return;
  if (pen_ <= 1)
    Thin(x1, y1, x2, y2, pixel);
  else
    Thick(x1, y1, x2, y2, pen_ * 0.5f, pixel);
}

// One-pixel pen: a DDA over the pixels that hold the two end points, both ends set.
void RasterSurface::Thin(float x1, float y1, float x2, float y2, std::uint32_t pixel) {
  const float lo = -1e6f, hi = 1e6f;  // keeps the integer conversion defined for wild points
  const int ax = static_cast<int>(std::floor(std::clamp(x1, lo, hi)));
  const int ay = static_cast<int>(std::floor(std::clamp(y1, lo, hi)));
  const int bx = static_cast<int>(std::floor(std::clamp(x2, lo, hi)));
  const int by = static_cast<int>(std::floor(std::clamp(y2, lo, hi)));
  if (std::max(ax, bx) < 0 || std::min(ax, bx) >= width_ || std::max(ay, by) < 0 || std::min(ay, by) >= height_)
    return;
  const int dx = std::abs(bx - ax), dy = -std::abs(by - ay);
  const int sx = ax < bx ? 1 : -1, sy = ay < by ? 1 : -1;
  int err = dx + dy, x = ax, y = ay;
  for (;;) {
    if (static_cast<unsigned>(x) < static_cast<unsigned>(width_) && static_cast<unsigned>(y) < static_cast<unsigned>(height_))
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
  Touch(std::max(0, std::min(ax, bx)), std::max(0, std::min(ay, by)), std::min(width_, std::max(ax, bx) + 1),
        std::min(height_, std::max(ay, by) + 1));
}

// Wider pens: every pixel whose centre lies within radius of the segment (a capsule), row by row.
void RasterSurface::Thick(float x1, float y1, float x2, float y2, float radius, std::uint32_t pixel) {
  const double ax = x1, ay = y1, bx = x2, by = y2, r = radius;
  const double top = std::min(ay, by) - r, bottom = std::max(ay, by) + r;
  int row0 = static_cast<int>(std::ceil(std::max(top - 0.5, -1.0)));
  int row1 = static_cast<int>(std::floor(std::min(bottom - 0.5, static_cast<double>(height_))));
  row0 = std::max(row0, 0);
  row1 = std::min(row1, height_ - 1);
  if (row0 > row1) return;
  const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy, len = std::sqrt(len2);
  int min_x = width_, max_x = -1;
  for (int row = row0; row <= row1; ++row) {
    const double yc = row + 0.5;
    double lo = 1e300, hi = -1e300;
    auto disc = [&](double cx, double cy) {
      const double h = yc - cy;
      if (std::abs(h) <= r) {
        const double w = std::sqrt(r * r - h * h);
        lo = std::min(lo, cx - w);
        hi = std::max(hi, cx + w);
      }
    };
    disc(ax, ay);
    disc(bx, by);
    if (len2 > 0) {
      // The band between the two end caps: |cross| <= r * len and 0 <= dot <= len2, both linear in x.
      double blo = -1e300, bhi = 1e300;
      auto limit = [&](double a, double b, double mn, double mx) {  // mn <= a * x + b <= mx
        if (a == 0) {
          if (b < mn || b > mx) blo = 1e300;
          return;
        }
        double p = (mn - b) / a, q = (mx - b) / a;
        if (p > q) std::swap(p, q);
        blo = std::max(blo, p);
        bhi = std::min(bhi, q);
      };
      const double h = yc - ay;
      limit(dy, -ax * dy - h * dx, -r * len, r * len);
      limit(dx, -ax * dx + h * dy, 0, len2);
      if (blo <= bhi) {
        lo = std::min(lo, blo);
        hi = std::max(hi, bhi);
      }
    }
    if (lo > hi) continue;
    int xa = static_cast<int>(std::ceil(std::max(lo - 0.5, -1.0)));
    int xb = static_cast<int>(std::floor(std::min(hi - 0.5, static_cast<double>(width_))));
    xa = std::max(xa, 0);
    xb = std::min(xb, width_ - 1);
    if (xa > xb) continue;
    std::fill(pixels_ + row * stride_ + xa, pixels_ + row * stride_ + xb + 1, pixel);
    min_x = std::min(min_x, xa);
    max_x = std::max(max_x, xb);
  }
  if (max_x >= min_x) Touch(min_x, row0, max_x + 1, row1 + 1);
}

}  // namespace plat
