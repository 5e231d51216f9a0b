// The saver display's monitor areas over one memory, and the rectangles each frame shows.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "backends/shared/display_areas.h"

namespace {

constexpr plat::Colour kBack = plat::Rgb(128, 128, 255);

std::vector<std::uint32_t> g_memory;

plat::DisplayAreas Attached(int width, int height) {
  g_memory.assign(static_cast<std::size_t>(width) * height, 0);
  plat::DisplayAreas areas;
  areas.Attach(g_memory.data(), width, height, kBack, plat::Rgb(0, 0, 0));
  return areas;
}

bool Same(const plat::Rect& a, const plat::Rect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(DisplayAreas, AreasAreClippedAndEmptyOnesLeftOut) {
  plat::DisplayAreas areas = Attached(300, 100);
  EXPECT_EQ(areas.Count(), 1);  // attached: the whole memory
  areas.SetAreas({{200, 0, 400, 100}, {0, 0, 0, 100}, {0, 10, 200, 90}});
  ASSERT_EQ(areas.Count(), 2);
  EXPECT_EQ(areas.Area(0).Width(), 100);  // cut at the memory's right edge
  EXPECT_EQ(areas.Area(1).Width(), 200);
  EXPECT_EQ(areas.Area(1).Height(), 80);
  EXPECT_EQ(&areas.Area(7), &areas.Area(0));  // out of range: the primary's
  areas.SetAreas({{500, 0, 600, 100}});  // nothing left: the whole memory is the one area
  ASSERT_EQ(areas.Count(), 1);
  EXPECT_EQ(areas.Area(0).Width(), 300);
}

TEST(DisplayAreas, EachFrameShowsEachAreasOwnChangesInTheMemorysPixels) {
  plat::DisplayAreas areas = Attached(300, 100);
  plat::RasterSurface* primary = &areas.Area(0);
  areas.SetAreas({{200, 0, 300, 100}, {0, 0, 200, 100}});
  EXPECT_EQ(&areas.Area(0), primary);  // the drawing keeps a reference to it
  // A fresh start: cleared, and shown whole once.
  EXPECT_EQ(g_memory[5], plat::RasterSurface::ToPixel(kBack));
  std::vector<plat::Rect> frame = areas.TakeFrame();
  ASSERT_EQ(frame.size(), 1u);
  EXPECT_TRUE(Same(frame[0], {0, 0, 300, 100}));
  EXPECT_TRUE(areas.TakeFrame().empty());  // nothing drawn since
  // A line on each monitor: two rectangles, each shifted to its area's place.
  areas.Area(0).SetPenWidth(1);
  areas.Area(0).DrawLine(10, 10, 10, 10, plat::Rgb(255, 0, 0));
  areas.Area(1).SetPenWidth(1);
  areas.Area(1).DrawLine(20, 30, 20, 30, plat::Rgb(255, 0, 0));
  frame = areas.TakeFrame();
  ASSERT_EQ(frame.size(), 2u);
  EXPECT_TRUE(Same(frame[0], {210, 10, 211, 11}));
  EXPECT_TRUE(Same(frame[1], {20, 30, 21, 31}));
  EXPECT_EQ(g_memory[10 * 300 + 210], plat::RasterSurface::ToPixel(plat::Rgb(255, 0, 0)));
  // Uncovered by the system: all of it once more; shown by the system's own paint: nothing left.
  areas.Area(1).DrawLine(5, 5, 5, 5, plat::Rgb(0, 255, 0));
  areas.ShowAllNext();
  frame = areas.TakeFrame();
  ASSERT_EQ(frame.size(), 1u);
  EXPECT_TRUE(Same(frame[0], {0, 0, 300, 100}));
  areas.Area(0).DrawLine(1, 1, 1, 1, plat::Rgb(0, 255, 0));
  areas.Shown();
  EXPECT_TRUE(areas.TakeFrame().empty());
}

TEST(DisplayAreas, NoMemoryIsOneAreaOfNoSizeAndNoFrame) {
  plat::DisplayAreas areas;
  areas.Attach(nullptr, 640, 480, kBack, 0);
  EXPECT_EQ(areas.Count(), 1);
  EXPECT_EQ(areas.Area(0).Width(), 0);
  EXPECT_TRUE(areas.TakeFrame().empty());
}

}  // namespace
