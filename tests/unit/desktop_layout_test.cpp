// The desktop layout: monitors to the window's rectangle and each monitor's area in it.
#include <gtest/gtest.h>

#include <string>

#include "saver/desktop_layout.h"

namespace {

// Size comes first, then the corner, and the corner keeps its sign: a left edge of -1280 prints as
// "+-1280".
std::string Str(const plat::Rect& r) {
  return std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top) + "+" + std::to_string(r.left) +
         "+" + std::to_string(r.top);
}

// Arguments are size, then position, while Rect takes its four edges: R(1280, 1024, 1024, 0)
// becomes left 1024, top 0, right 2304, bottom 1024.
plat::Rect R(int w, int h, int x, int y) { return {x, y, x + w, y + h}; }

TEST(DesktopLayout, MonitorsToWindowAndAreas) {
  // The window bounds all monitors in desktop coordinates; the areas are measured from the
  // window's own corner. With the second monitor at -1280,-256, the primary's area starts at 0 +
  // 1280, 0 + 256.
  const struct {
    const char* what;
    std::vector<plat::Rect> monitors;  // primary first
    const char* window;
    std::vector<const char*> areas;
  } cases[] = {
      {"one monitor", {R(1024, 768, 0, 0)}, "1024x768+0+0", {"1024x768+0+0"}},
      {"primary left", {R(1024, 768, 0, 0), R(1280, 1024, 1024, 0)}, "2304x1024+0+0", {"1024x768+0+0", "1280x1024+1024+0"}},
      {"primary right", {R(1024, 768, 1280, 0), R(1280, 1024, 0, 0)}, "2304x1024+0+0", {"1024x768+1280+0", "1280x1024+0+0"}},
      {"second above", {R(1024, 768, 0, 1024), R(1280, 1024, 0, 0)}, "1280x1792+0+0", {"1024x768+0+1024", "1280x1024+0+0"}},
      {"second below, off centre", {R(1024, 768, 128, 0), R(1280, 1024, 0, 768)}, "1280x1792+0+0",
       {"1024x768+128+0", "1280x1024+0+768"}},
      // Windows puts the primary at the origin: a monitor on its left has negative coordinates.
      {"virtual screen left of the origin", {R(1024, 768, 0, 0), R(1280, 1024, -1280, -256)}, "2304x1024+-1280+-256",
       {"1024x768+1280+256", "1280x1024+0+0"}},
      {"desktop not at the origin", {R(800, 600, 100, 50)}, "800x600+100+50", {"800x600+0+0"}},
      {"three monitors", {R(800, 600, 800, 0), R(800, 600, 0, 0), R(800, 600, 1600, 0)}, "2400x600+0+0",
       {"800x600+800+0", "800x600+0+0", "800x600+1600+0"}},
      {"mirrored outputs count once", {R(1024, 768, 0, 0), R(1024, 768, 0, 0)}, "1024x768+0+0", {"1024x768+0+0"}},
      {"a monitor of no area is left out", {R(1024, 768, 0, 0), R(0, 0, 1024, 0)}, "1024x768+0+0", {"1024x768+0+0"}},
      {"none listed: the primary screen", {}, "640x480+0+0", {"640x480+0+0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The 640 by 480 fallback decides only the row without monitors.
    const brisalo::DesktopLayout layout = brisalo::LayOutDesktop(c.monitors, 640, 480);
    EXPECT_EQ(Str(layout.desktop), c.window);
    std::vector<std::string> areas;
    for (const auto& a : layout.areas) areas.push_back(Str(a));
    // Comparing whole vectors checks order and count too: areas keep the monitors' order, and a
    // mirrored or empty monitor must add no entry.
    EXPECT_EQ(areas, std::vector<std::string>(c.areas.begin(), c.areas.end()));
  }
}

}  // namespace
