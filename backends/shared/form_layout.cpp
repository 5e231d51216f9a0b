/*
 * Turns twip positions into pixel edges and derives label and focus rectangles from them by plain
 * arithmetic.
 */
#include "backends/shared/form_layout.h"

#include <cmath>

namespace plat::form {

int TwipsToPixels(double twips, float twips_per_pixel) {
  // A zero, negative or NaN scale falls back to 15.
  const double tpp = twips_per_pixel > 0 ? twips_per_pixel : 15.0;
  // A bare cast would round negatives towards zero: at scale 15, -20 twips gives floor(-0.83) =
  // -1, not 0.
  return static_cast<int>(std::floor(twips / tpp + 0.5));
}

Rect PlaceTwips(double left, double top, double width, double height, float tppx, float tppy) {
  Rect r;
  r.left = TwipsToPixels(left, tppx);
  r.top = TwipsToPixels(top, tppy);
  // Rounds the far edge, not the width: left 10, width 10 at scale 15 gives edges 1 and 1.
  r.right = TwipsToPixels(left + width, tppx);
  r.bottom = TwipsToPixels(top + height, tppy);
  return r;
}

Rect LabelRect(const Rect& designed, bool auto_size, bool centred, int text_width, int text_height) {
  Rect r = designed;
  if (auto_size) {
    r.right = r.left + text_width;
    r.bottom = r.top + text_height;
  } else if (!centred && text_width > designed.right - designed.left) {
    r.right = r.left + text_width;
  }
  return r;
}

Rect ChoiceFocusRect(const Rect& label) { return {label.left - 2, label.top - 1, label.right + 2, label.bottom + 1}; }

Rect SkinFocusRect(int width, int height) { return {4, 4, width - 4, height - 4}; }

}  // namespace plat::form
