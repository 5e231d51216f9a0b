/*
 * Filters the monitor list, takes the bounding rectangle of what is left, then shifts each kept
 * rectangle so that the desktop's top left corner becomes the origin.
 */
#include "saver/desktop_layout.h"

#include <algorithm>

namespace brisalo {

namespace {
bool Same(const plat::Rect& a, const plat::Rect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
}  // namespace

DesktopLayout LayOutDesktop(const std::vector<plat::Rect>& monitors, int screen_width, int screen_height) {
  std::vector<plat::Rect> kept;
  for (const plat::Rect& m : monitors) {
    if (m.right <= m.left || m.bottom <= m.top) continue;
    // The first of equal rectangles stays, which preserves the list's order; rectangles that
    // merely overlap are both kept.
    if (std::any_of(kept.begin(), kept.end(), [&](const plat::Rect& k) { return Same(k, m); })) continue;
    kept.push_back(m);
  }
  if (kept.empty()) kept.push_back({0, 0, std::max(screen_width, 0), std::max(screen_height, 0)});
  DesktopLayout layout;
  layout.desktop = kept.front();
  for (const plat::Rect& m : kept) {
    layout.desktop.left = std::min(layout.desktop.left, m.left);
    layout.desktop.top = std::min(layout.desktop.top, m.top);
    layout.desktop.right = std::max(layout.desktop.right, m.right);
    layout.desktop.bottom = std::max(layout.desktop.bottom, m.bottom);
  }
  // With a primary at 0 to 1920 and a second monitor at -1920 to 0, desktop.left is -1920 and the
  // areas start at 1920 and 0.
  for (const plat::Rect& m : kept)
    layout.areas.push_back({m.left - layout.desktop.left, m.top - layout.desktop.top, m.right - layout.desktop.left,
                            m.bottom - layout.desktop.top});
  return layout;
}

}  // namespace brisalo
