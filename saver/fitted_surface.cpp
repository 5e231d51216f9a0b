#include "saver/fitted_surface.h"

#include <algorithm>
#include <cmath>

namespace brisalo {

namespace {
// The largest tree: depth 8 and length factor 14, the upper ends of a new tree's draws, every
// branch of the longest length pointing the same way. A branch of depth d is at most
// 2 x d x 14 - 1 long, so the fans reach 1000 pixels from the fork, which sits on a trunk 100
// pixels tall; the widest pen adds half its width at the ends.
constexpr double kLargestReach = 1000;
constexpr double kTrunk = 100;
constexpr double kPenEnd = 5;
constexpr double kLargestWidth = 2 * (kLargestReach + kPenEnd);
constexpr double kLargestHeight = kTrunk + kLargestReach + kPenEnd;
}  // namespace

double FittedScale(float width, float height) {
  if (width <= 1 || height <= 1) return 1;
  // A pixel is kept for the half of the thinnest pen, which stays a pixel wide however small.
  return std::min({1.0, (width - 1) / kLargestWidth, (height - 1) / kLargestHeight});
}

FittedSurface::FittedSurface(plat::DrawingSurface& window)
    : window_(window), scale_(FittedScale(window.Width(), window.Height())) {}

void FittedSurface::SetPenWidth(std::int16_t width) {
  // Never thinner than a pixel: the thinnest branches stay visible as foliage.
  window_.SetPenWidth(static_cast<std::int16_t>(std::max(1L, std::lround(width * scale_))));
}

void FittedSurface::DrawLine(float x1, float y1, float x2, float y2, plat::Colour colour) {
  const auto s = static_cast<float>(scale_);
  window_.DrawLine(x1 * s, y1 * s, x2 * s, y2 * s, colour);
}

void FittedSurface::DrawLineFore(float x1, float y1, float x2, float y2) {
  const auto s = static_cast<float>(scale_);
  window_.DrawLineFore(x1 * s, y1 * s, x2 * s, y2 * s);
}

float FittedSurface::Width() const { return static_cast<float>(window_.Width() / scale_); }
float FittedSurface::Height() const { return static_cast<float>(window_.Height() / scale_); }

}  // namespace brisalo
