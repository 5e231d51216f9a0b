#include "backends/shared/raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
// BRISALO_PLAIN_RASTER: the portable loops on any machine, so that the tests also check them where
// SSE2 is there.
#if defined(__SSE2__) && !defined(BRISALO_PLAIN_RASTER)
#include <emmintrin.h>
#endif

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
[[maybe_unused]] int FloorToInt(float v) {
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

inline void RasterSurface::Touch(int left, int top, int right, int bottom) {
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
  // The end points' pixels, clamped to keep the integer conversion defined for wild points.
  int ax, ay, bx, by;
#if defined(__SSE2__) && !defined(BRISALO_PLAIN_RASTER)
  {  // all four at once, FloorToInt's truncation and step down in each lane
    const __m128 v = _mm_min_ps(_mm_max_ps(_mm_set_ps(y2, x2, y1, x1), _mm_set1_ps(-1e6f)), _mm_set1_ps(1e6f));
    const __m128i t = _mm_cvttps_epi32(v);
    const __m128i f = _mm_add_epi32(t, _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(t), v)));
    ax = _mm_cvtsi128_si32(f), ay = _mm_cvtsi128_si32(_mm_shuffle_epi32(f, 1));
    bx = _mm_cvtsi128_si32(_mm_shuffle_epi32(f, 2)), by = _mm_cvtsi128_si32(_mm_shuffle_epi32(f, 3));
  }
#else
  const float lo = -1e6f, hi = 1e6f;
  ax = FloorToInt(std::clamp(x1, lo, hi)), ay = FloorToInt(std::clamp(y1, lo, hi));
  bx = FloorToInt(std::clamp(x2, lo, hi)), by = FloorToInt(std::clamp(y2, lo, hi));
#endif
  const int width = width_, height = height_, stride = stride_;
  std::uint32_t* const pixels = pixels_;
  const int left = std::min(ax, bx), right = std::max(ax, bx), top = std::min(ay, by), bottom = std::max(ay, by);
  const int dx = std::abs(bx - ax), dy = -std::abs(by - ay);
  const int sx = ax < bx ? 1 : -1, sy = ay < by ? 1 : -1;
  if ((left | top) >= 0 && right < width && bottom < height) {
    // Both ends inside (nearly every branch): no pixel needs its own check. The same pixels as the
    // loop below, walked along the major axis, which steps every pixel: one decision a pixel
    // instead of two. The walk ends on the far end's pixel; twice the error is kept.
    std::uint32_t* at = pixels + ay * stride + ax;
    std::uint32_t* const end = pixels + by * stride + bx;
    const int step_y = sy * stride;
    int e2 = 2 * (dx + dy);
    if (dx >= -dy) {
      for (; at != end; at += sx) {
        *at = pixel;
        const bool down = e2 <= dx;
        e2 += 2 * dy;
        if (down) e2 += 2 * dx, at += step_y;
      }
    } else {
      for (; at != end; at += step_y) {
        *at = pixel;
        const bool across = e2 >= dy;
        e2 += 2 * dx;
        if (across) e2 += 2 * dy, at += sx;
      }
    }
    *at = pixel;
    Touch(left, top, right + 1, bottom + 1);
    return;
  }
  if (right < 0 || left >= width || bottom < 0 || top >= height) return;
  int err = dx + dy, x = ax, y = ay;
  for (;;) {
    if (static_cast<unsigned>(x) < static_cast<unsigned>(width) && static_cast<unsigned>(y) < static_cast<unsigned>(height))
      pixels[y * stride + x] = pixel;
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
  Touch(std::max(0, left), std::max(0, top), std::min(width, right + 1), std::min(height, bottom + 1));
}

namespace {
// Columns xa to xb (xa <= xb) of a row: two pixels or four at a store, the last store ending at
// xb and overlapping the one before, so that a span of any width takes at most a few stores.
inline void FillSpan(std::uint32_t* line, int xa, int xb, std::uint32_t pixel) {
  std::uint32_t* at = line + xa;
  const int more = xb - xa;
  if (more >= 3) {
    const std::uint32_t four[4] = {pixel, pixel, pixel, pixel};
    std::uint32_t* const last = line + xb - 3;
    for (; at < last; at += 4) std::memcpy(at, four, sizeof four);
    std::memcpy(last, four, sizeof four);
  } else if (more >= 1) {
    const std::uint32_t two[2] = {pixel, pixel};
    std::memcpy(at, two, sizeof two);
    std::memcpy(line + xb - 1, two, sizeof two);
  } else {
    *at = pixel;
  }
}
}  // namespace

// Wider pens: every pixel whose centre lies within radius of the segment (a capsule), row by row.
// In each row the capsule is one span: the union of the two end discs and of the band between
// them. The band's edges move linearly from row to row, so each row costs a few multiplications;
// square roots are needed only in the rows that cross an end disc. In the rows of a sloped
// segment that lie well between the ends (most of them) only the band's two edges across the
// segment count; the other rows take the whole union, two rows at a time where the machine has
// two-lane doubles. Each row's arithmetic is the same, operation for operation, on either path.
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
  std::uint32_t* line = pixels_ + row0 * stride_;
  // The columns of the pixels whose centres lie in [lo, hi], within the buffer, and their fill.
  auto columns = [&](double lo, double hi, int& xa, int& xb) __attribute__((always_inline)) {
    xa = std::max(CeilToInt(std::max(lo - 0.5, -1.0)), 0);
    xb = std::min(FloorToInt(std::min(hi - 0.5, static_cast<double>(width_))), width_ - 1);
  };
  auto fill = [&](std::uint32_t* at, int xa, int xb) __attribute__((always_inline)) {
    if (xa > xb) return;
    FillSpan(at, xa, xb, pixel);
    min_x = std::min(min_x, xa);
    max_x = std::max(max_x, xb);
  };
  // Any row: the band's span joined with the discs' that the row crosses.
  auto any_row = [&](int row) __attribute__((always_inline)) {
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
    if (lo > hi) return;
    int xa, xb;
    columns(lo, hi, xa, xb);
    fill(line + (row - row0) * stride_, xa, xb);
  };
  if (!sloped) {
    for (int row = row0; row <= row1; ++row) any_row(row);
    if (max_x >= min_x) Touch(min_x, row0, max_x + 1, row1 + 1);
    return;
  }
  // The rows in which only the band's edges across the segment count: those whose h keeps both
  // ends' limits beyond the band's by a margin, (c - half) - (p + along_lo) = k * h - m_lo and
  // (p + along_hi) - (c + half) = m_hi - k * h, both > margin, and that cross no end disc; in a
  // buffer that the line lies well inside (by more than any rounding), so that no clamp is needed.
  int mid_first = row1 + 1, mid_last = row1;
  const double k = across - along;
  const bool inside = std::min(ax, bx) - r > 0.5 && std::max(ax, bx) + r < width_ - 1.0;
  if (inside && k != 0 && half > 0.5 + 1e-6) {
    const double m_lo = half + along_lo, m_hi = along_hi - half, margin = 1e-6 * (1 + len2);
    double h0 = (m_lo + margin) / k, h1 = (m_hi - margin) / k;  // k * h > m_lo + margin, k * h < m_hi - margin
    if (k < 0) std::swap(h0, h1);
    // Rows strictly inside (h0, h1) by a further margin, and past the end discs' rows.
    const double f = std::max({h0 + ay - 0.5 + 1e-3, std::min(ay, by) + r - 0.5 + 1e-3, row0 - 1.0});
    const double l = std::min({h1 + ay - 0.5 - 1e-3, std::max(ay, by) - r - 0.5 - 1e-3, row1 + 1.0});
    if (f <= l) mid_first = FloorToInt(f) + 1, mid_last = CeilToInt(l) - 1;
  }
  // Each span between mid_first and mid_last ends where the same rounded steps put it, and they
  // are monotonic in the row: the leftmost and rightmost columns are those of the first and the
  // last row. A span at least a pixel wide holds a pixel's centre, and its right end, inside, is
  // positive, where the floor is the conversion's truncation.
  const auto take_ends = [&](int xa0, int xb0, int xa1, int xb1) {
    min_x = std::min({min_x, xa0, xa1});
    max_x = std::max({max_x, xb0, xb1});
  };
#if defined(__SSE2__) && !defined(BRISALO_PLAIN_RASTER)
  // Two rows in the two lanes, without branches, by the same operations as any_row's and ends':
  // a part of the union that a row lacks is moved out of it by 1e300 (which leaves the others as
  // they are); the clamps of `columns` come before the rounding (the same columns, since rounding
  // keeps the order), and a row without pixels gets xa > xb.
  const int stride = stride_;
  const __m128d v_ax = _mm_set1_pd(ax), v_bx = _mm_set1_pd(bx), v_ay = _mm_set1_pd(ay), v_by = _mm_set1_pd(by);
  const __m128d v_across = _mm_set1_pd(across), v_along = _mm_set1_pd(along), v_half = _mm_set1_pd(half);
  const __m128d v_along_lo = _mm_set1_pd(along_lo), v_along_hi = _mm_set1_pd(along_hi), v_r2 = _mm_set1_pd(r2);
  const __m128d far = _mm_set1_pd(1e300), half_px = _mm_set1_pd(0.5), zero = _mm_setzero_pd();
  const __m128d minus_one = _mm_set1_pd(-1.0), right = _mm_set1_pd(width_), last = _mm_set1_pd(width_ - 1.0);
  // CeilToInt of l and FloorToInt of u (or its truncation, for u >= 0) lane by lane: the
  // truncation, moved by one where it lies on the wrong side; as xa, xb, xa, xb of two rows.
  alignas(16) int xs[4];
  const auto round = [&](__m128d l, __m128d u, bool u_positive) __attribute__((always_inline)) {
    const __m128i lt = _mm_cvttpd_epi32(l), ut = _mm_cvttpd_epi32(u);
    const __m128i l_up = _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmplt_pd(_mm_cvtepi32_pd(lt), l)), 0x08);
    __m128i xb = ut;
    if (!u_positive)
      xb = _mm_add_epi32(ut, _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmpgt_pd(_mm_cvtepi32_pd(ut), u)), 0x08));
    _mm_store_si128(reinterpret_cast<__m128i*>(xs), _mm_unpacklo_epi32(_mm_sub_epi32(lt, l_up), xb));
  };
  int row = row0, stop = mid_first <= mid_last ? mid_first : row1 + 1;
  for (;;) {
    __m128d yc = _mm_set_pd(row + 1.5, row + 0.5);
    for (; row < stop; row += 2, yc = _mm_add_pd(yc, _mm_set1_pd(2.0))) {
      const __m128d ha = _mm_sub_pd(yc, v_ay), hb = _mm_sub_pd(yc, v_by);
      const __m128d c = _mm_add_pd(v_ax, _mm_mul_pd(ha, v_across)), p = _mm_add_pd(v_ax, _mm_mul_pd(ha, v_along));
      const __m128d blo = _mm_max_pd(_mm_sub_pd(c, v_half), _mm_add_pd(p, v_along_lo));
      const __m128d bhi = _mm_min_pd(_mm_add_pd(c, v_half), _mm_add_pd(p, v_along_hi));
      const __m128d off = _mm_andnot_pd(_mm_cmple_pd(blo, bhi), far);
      __m128d lo = _mm_add_pd(blo, off), hi = _mm_sub_pd(bhi, off);
      const auto disc = [&](__m128d h, __m128d ex) __attribute__((always_inline)) {
        const __m128d h2 = _mm_mul_pd(h, h);
        const __m128d w = _mm_sqrt_pd(_mm_max_pd(_mm_sub_pd(v_r2, h2), zero));
        const __m128d out = _mm_andnot_pd(_mm_cmple_pd(h2, v_r2), far);
        lo = _mm_min_pd(lo, _mm_add_pd(_mm_sub_pd(ex, w), out));
        hi = _mm_max_pd(hi, _mm_sub_pd(_mm_add_pd(ex, w), out));
      };
      disc(ha, v_ax);
      disc(hb, v_bx);
      round(_mm_min_pd(_mm_max_pd(_mm_sub_pd(lo, half_px), zero), right),
            _mm_min_pd(_mm_max_pd(_mm_sub_pd(hi, half_px), minus_one), last), false);
      std::uint32_t* const at = line + (row - row0) * stride;
      fill(at, xs[0], xs[1]);
      if (row + 1 < stop) fill(at + stride, xs[2], xs[3]);
    }
    if (stop > row1) break;
    // The spans' width tells how many pixels each row has, so that most rows take two stores
    // and no branch: 2 to 4 pixels as two pairs, 4 to 8 as two fours, each pair or four starting
    // at one end.
    const auto mid_rows = [&](auto store) __attribute__((always_inline)) {
      __m128d yc = _mm_set_pd(mid_first + 1.5, mid_first + 0.5);
      int first_xa = 0, first_xb = 0;
      for (row = mid_first; row <= mid_last; row += 2, yc = _mm_add_pd(yc, _mm_set1_pd(2.0))) {
        const __m128d c = _mm_add_pd(v_ax, _mm_mul_pd(_mm_sub_pd(yc, v_ay), v_across));
        round(_mm_sub_pd(_mm_sub_pd(c, v_half), half_px), _mm_sub_pd(_mm_add_pd(c, v_half), half_px), true);
        if (row == mid_first) first_xa = xs[0], first_xb = xs[1];
        std::uint32_t* const at = line + (row - row0) * stride;
        store(at, xs[0], xs[1]);
        if (row < mid_last) store(at + stride, xs[2], xs[3]);
      }
      const int lane = (mid_last - mid_first) % 2 * 2;  // of the last row
      take_ends(first_xa, first_xb, xs[lane], xs[lane + 1]);
    };
    const double width = 2 * half;
    const __m128i pixels = _mm_set1_epi32(static_cast<int>(pixel));
    if (width > 2 + 1e-6 && width < 4 - 1e-6) {
      mid_rows([&](std::uint32_t* at, int xa, int xb) __attribute__((always_inline)) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(at + xa), pixels);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(at + xb - 1), pixels);
      });
    } else if (width > 4 + 1e-6 && width < 8 - 1e-6) {
      mid_rows([&](std::uint32_t* at, int xa, int xb) __attribute__((always_inline)) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at + xa), pixels);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at + xb - 3), pixels);
      });
    } else {
      mid_rows([&](std::uint32_t* at, int xa, int xb)
                   __attribute__((always_inline)) { FillSpan(at, xa, xb, pixel); });
    }
    row = mid_last + 1, stop = row1 + 1;
  }
#else
  const auto ends = [&](int row, int& xa, int& xb) {
    const double c = ax + ((row + 0.5) - ay) * across;
    xa = CeilToInt(c - half - 0.5), xb = static_cast<int>(c + half - 0.5);
  };
  for (int row = row0; row <= row1; ++row) {
    if (row < mid_first || row > mid_last) {
      any_row(row);
      continue;
    }
    int xa, xb;
    ends(row, xa, xb);
    FillSpan(line + (row - row0) * stride_, xa, xb, pixel);
    if (row == mid_first || row == mid_last) take_ends(xa, xb, xa, xb);
  }
#endif
  if (max_x >= min_x) Touch(min_x, row0, max_x + 1, row1 + 1);
}

}  // namespace plat
