/*
 * Lets several surfaces draw into one pixel buffer without copying: each points at its area's
 * first pixel and steps by the full row width. Attach stores the buffer and calls SetAreas, which
 * rebuilds surfaces_ and rects_ so that equal indexes belong together. TakeFrame needs that
 * pairing to shift a surface's dirty rectangle into buffer coordinates.
 */
#include "backends/shared/display_areas.h"

#include <algorithm>

namespace plat {

DisplayAreas::DisplayAreas() {
  surfaces_.push_back(std::make_unique<RasterSurface>());
  rects_.push_back({});
}

void DisplayAreas::Attach(std::uint32_t* memory, int width, int height, Colour back, Colour fore) {
  memory_ = memory;
  width_ = memory ? std::max(width, 0) : 0;
  height_ = memory ? std::max(height, 0) : 0;
  back_ = back;
  fore_ = fore;
  SetAreas({});
}

void DisplayAreas::SetAreas(const std::vector<Rect>& areas) {
  std::vector<Rect> kept;
  for (const Rect& a : areas) {
    const Rect r{std::max(a.left, 0), std::max(a.top, 0), std::min(a.right, width_), std::min(a.bottom, height_)};
    if (r.right > r.left && r.bottom > r.top) kept.push_back(r);
  }
  if (kept.empty()) kept.push_back({0, 0, width_, height_});
  // A fresh start: the whole memory in the back colour.
  RasterSurface& primary = *surfaces_.front();
  primary.Attach(memory_, width_, height_, width_);
  primary.SetBackColour(back_);
  if (memory_) primary.Clear();
  // References that Area gave out for indexes above 0 dangle from here on.
  surfaces_.resize(1);
  for (std::size_t i = 1; i < kept.size(); ++i) surfaces_.push_back(std::make_unique<RasterSurface>());
  for (std::size_t i = 0; i < kept.size(); ++i) {
    const Rect& r = kept[i];
    RasterSurface& s = *surfaces_[i];
    // In a buffer 1920 wide, an area at left 100, top 2 starts at pixel 2 * 1920 + 100 = 3940.
    s.Attach(memory_ ? memory_ + static_cast<std::size_t>(r.top) * width_ + r.left : nullptr, r.right - r.left,
             r.bottom - r.top, width_);
    s.SetBackColour(back_);
    s.SetForeColour(fore_);
    s.TakeDirty();
  }
  rects_ = kept;
  all_ = true;
}

RasterSurface& DisplayAreas::Area(int index) {
  if (index < 0 || index >= Count()) return *surfaces_.front();
  return *surfaces_[index];
}

std::vector<Rect> DisplayAreas::TakeFrame() {
  std::vector<Rect> frame;
  for (std::size_t i = 0; i < surfaces_.size(); ++i) {
    const DirtyRect d = surfaces_[i]->TakeDirty();
    if (d.Empty()) continue;
    const Rect& area = rects_[i];
    frame.push_back({area.left + d.left, area.top + d.top, area.left + d.right, area.top + d.bottom});
  }
  // Checked after the loop, so that the surfaces' marks are emptied even when the whole buffer
  // replaces them; otherwise they would come back with the next frame.
  if (all_) {
    all_ = false;
    frame.clear();
    if (width_ > 0 && height_ > 0) frame.push_back({0, 0, width_, height_});
  }
  return frame;
}

}  // namespace plat
