// The saver display's memory divided into the monitors' areas: a surface for each, which a tree
// generator of its own draws on, and for each frame the rectangles drawn since the last one.
// Both backends keep the memory (shared with the X server, a DIB section) and show rectangles of
// it; what lies between, which each would otherwise write for itself, lives here.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "backends/shared/raster.h"
#include "platform/types.h"

namespace plat {

class DisplayAreas {
 public:
  DisplayAreas();
  // The memory (width x height pixels, rows of width pixels) in the display's back colour and
  // the surfaces' foreground colour: one area, the whole memory, cleared and to be shown whole.
  // Null memory or no pixels: one area of no size.
  void Attach(std::uint32_t* memory, int width, int height, Colour back, Colour fore);
  // The monitors' rectangles in the display's pixels, the primary's first, each clipped to the
  // memory; an empty one is left out, and with none left the whole memory is the one area. The
  // memory is cleared and shown whole with the next frame. The primary's surface stays the same
  // object throughout; the others' are new ones.
  void SetAreas(const std::vector<Rect>& areas);
  int Count() const { return static_cast<int>(surfaces_.size()); }
  // The i-th area's surface; the primary's for an index out of range.
  RasterSurface& Area(int index);
  // A frame's rectangles in the memory's pixels: each area's drawn since the last frame, each on
  // its own (the union of two monitors' would be most of the desktop), or once the whole memory;
  // none when nothing was drawn. They are then forgotten.
  std::vector<Rect> TakeFrame();
  // The next frame shows the whole memory (the system uncovered the window, or painted over it).
  void ShowAllNext() { all_ = true; }
  // Everything drawn is on the screen already (the system painted the whole window from it).
  void Shown() { TakeFrame(); }

  std::uint32_t* Memory() const { return memory_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  std::uint32_t* memory_ = nullptr;
  int width_ = 0, height_ = 0;
  Colour back_ = 0, fore_ = 0;
  std::vector<std::unique_ptr<RasterSurface>> surfaces_;  // the primary's first, never none
  std::vector<Rect> rects_;                               // each area's place in the memory
  bool all_ = false;
};

}  // namespace plat
