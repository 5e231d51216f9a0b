#include "backends/shared/raster.h"

#include <algorithm>
#include <cmath>

namespace plat {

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
// an end disc. The rows that cross no end disc of a sloped segment (most of them) take a short
// path with the same arithmetic; a segment well inside the buffer needs no clamping there.
void RasterSurface::Thick(float x1, float y1, float x2, float y2, float radius, std::uint32_t pixel) {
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
  const bool sloped = dx != 0 && dy != 0;
  if (sloped) {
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
  // The columns of a span [lo, hi]: the pixels whose centres lie in it, within the buffer.
  auto fill = [&](std::uint32_t* line, double lo, double hi) __attribute__((always_inline)) {
    const int xa = std::max(CeilToInt(std::max(lo - 0.5, -1.0)), 0);
    const int xb = std::min(FloorToInt(std::min(hi - 0.5, static_cast<double>(width_))), width_ - 1);
    if (xa > xb) return;
    for (int x = xa; x <= xb; ++x) line[x] = pixel;  // a few pixels: a plain loop beats std::fill
    min_x = std::min(min_x, xa);
    max_x = std::max(max_x, xb);
  };
  // Any row: the band's span joined with the discs' that the row crosses.
  auto any_row = [&](int row, std::uint32_t* line) __attribute__((always_inline)) {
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
    if (lo <= hi) fill(line, lo, hi);
  };
  // The same within a buffer that the line lies well inside (see below): no clamping, and the
  // right end, right of a disc's centre or of the band's left end, is positive.
  auto any_row_inside = [&](int row, std::uint32_t* line) __attribute__((always_inline)) {
    const double ha = (row + 0.5) - ay, hb = (row + 0.5) - by;
    const double c = ax + ha * across, p = ax + ha * along;
    double lo = std::max(c - half, p + along_lo), hi = std::min(c + half, p + along_hi);
    if (lo > hi) lo = 1e300, hi = -1e300;  // the row passes beside the band, near an end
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
    if (lo > hi) return;
    const int xa = CeilToInt(lo - 0.5), xb = static_cast<int>(hi - 0.5);
    if (xa > xb) return;
    for (int x = xa; x <= xb; ++x) line[x] = pixel;
    min_x = std::min(min_x, xa);
    max_x = std::max(max_x, xb);
  };
  std::uint32_t* line = pixels_ + row0 * stride_;
  if (!sloped) {
    for (int row = row0; row <= row1; ++row, line += stride_) any_row(row, line);
    if (max_x >= min_x) Touch(min_x, row0, max_x + 1, row1 + 1);
    return;
  }
  // The rows that cross an end disc (h * h <= r2, which grows with |h|: one run of rows around
  // the end), from the rows where its edges lie and the test itself at each edge.
  const auto crosses = [&](int row, double ey) {
    const double h = (row + 0.5) - ey;
    return h * h <= r2;
  };
  const auto disc_rows = [&](double ey, int& first, int& last) {
    first = 1, last = 0;
    if (ey + r < row0 - 1 || ey - r > row1 + 2) return;  // none drawn; a far end stays out of int's range
    first = CeilToInt(ey - r - 0.5), last = FloorToInt(ey + r - 0.5);
    while (crosses(first - 1, ey)) --first;
    while (first <= last && !crosses(first, ey)) ++first;
    while (crosses(last + 1, ey)) ++last;
    while (last >= first && !crosses(last, ey)) --last;
  };
  int a0, a1, b0, b1;
  disc_rows(ay, a0, a1);
  disc_rows(by, b0, b1);
  // The rows whose h keeps both ends' limits beyond the band's by a margin: (c - half) - (p +
  // along_lo) = k * h - m_lo and (p + along_hi) - (c + half) = m_hi - k * h, both > margin.
  int mid_first = 1, mid_last = 0;
  {
    const double k = across - along, m_lo = half + along_lo, m_hi = along_hi - half, margin = 1e-6 * (1 + len2);
    if (k != 0 && half > 0.5 + 1e-6) {
      double h0 = (m_lo + margin) / k, h1 = (m_hi - margin) / k;  // k * h > m_lo + margin, k * h < m_hi - margin
      if (k < 0) std::swap(h0, h1);
      // Rows strictly inside (h0, h1) by a further margin, within the drawn rows.
      const double f = std::max(h0 + ay - 0.5 + 1e-3, row0 - 1.0), l = std::min(h1 + ay - 0.5 - 1e-3, row1 + 1.0);
      if (f <= l) mid_first = CeilToInt(f), mid_last = FloorToInt(l);
    }
  }
  // Well inside the buffer (by more than any rounding), the band's spans need no clamping.
  const bool inside = std::min(ax, bx) - r > 0.5 && std::max(ax, bx) + r < width_ - 1.0;
  int row = row0;
  while (row <= row1) {
    if ((row >= a0 && row <= a1) || (row >= b0 && row <= b1)) {
      if (inside)
        any_row_inside(row, line);
      else
        any_row(row, line);
      ++row, line += stride_;
      continue;
    }
    // Up to the next disc's rows, only the band: the same arithmetic as any_row's, no more.
    int stop = row1 + 1;
    if (a0 <= a1 && a0 > row) stop = std::min(stop, a0);
    if (b0 <= b1 && b0 > row) stop = std::min(stop, b0);
    double ha = (row + 0.5) - ay;  // exact, and so is each step by a whole row
    if (inside) {
      // In the rows between mid0 and mid1 the ends' limits lie well outside the band's (by far
      // more than any rounding), so the max and min would pick the band's: left out there.
      const int mid0 = std::clamp(std::max(row, mid_first), row, stop), mid1 = std::clamp(mid_last + 1, mid0, stop);
      auto band_rows = [&](int end) __attribute__((always_inline)) {
        for (; row < end; ++row, line += stride_, ha += 1.0) {
          const double c = ax + ha * across, p = ax + ha * along;
          const double lo = std::max(c - half, p + along_lo), hi = std::min(c + half, p + along_hi);
          const int xa = CeilToInt(lo - 0.5), xb = FloorToInt(hi - 0.5);
          if (xa > xb) continue;  // also when lo > hi: beside the band
          for (int x = xa; x <= xb; ++x) line[x] = pixel;
          min_x = std::min(min_x, xa);
          max_x = std::max(max_x, xb);
        }
      };
      band_rows(mid0);
      if (row < mid1) {
        // Each span ends where the same rounded steps put it, and they are monotonic in the row:
        // the leftmost and rightmost columns are those of the first and the last row. A span at
        // least a pixel wide holds a pixel's centre, and its right end, inside, is positive, where
        // the floor is the conversion's truncation.
        const auto ends = [&](double h, int& xa, int& xb) __attribute__((always_inline)) {
          const double c = ax + h * across;
          xa = CeilToInt(c - half - 0.5), xb = static_cast<int>(c + half - 0.5);
        };
        int xa0, xb0, xa1, xb1;
        ends(ha, xa0, xb0);
        ends(ha + (mid1 - 1 - row), xa1, xb1);
        min_x = std::min({min_x, xa0, xa1});
        max_x = std::max({max_x, xb0, xb1});
        for (; row < mid1; ++row, line += stride_, ha += 1.0) {
          int xa, xb;
          ends(ha, xa, xb);
          do line[xa] = pixel;
          while (++xa <= xb);
        }
      }
      band_rows(stop);
    } else {
      for (; row < stop; ++row, line += stride_, ha += 1.0) {
        const double c = ax + ha * across, p = ax + ha * along;
        const double lo = std::max(c - half, p + along_lo), hi = std::min(c + half, p + along_hi);
        if (lo <= hi) fill(line, lo, hi);
      }
    }
  }
  if (max_x >= min_x) Touch(min_x, row0, max_x + 1, row1 + 1);
}

}  // namespace plat
