// Where the saver's window goes and where each monitor lies in it. The window covers the whole
// desktop (the smallest rectangle holding every monitor); each monitor grows its own trees in
// its own rectangle of the window, and parts of the window that no monitor shows stay undrawn.
#pragma once
#include <vector>

#include "platform/types.h"

namespace brisalo {

struct DesktopLayout {
  plat::Rect desktop;             // the window, in desktop pixels
  std::vector<plat::Rect> areas;  // each monitor, in the window's pixels; the primary first
};

// Lays out the monitors as the system lists them (in desktop pixels, the primary first). A
// monitor of no area, or one that repeats another (mirrored outputs), is left out. With no
// monitor left, the primary screen's size at the origin stands for the desktop, as on a system
// that cannot list its monitors.
DesktopLayout LayOutDesktop(const std::vector<plat::Rect>& monitors, int screen_width, int screen_height);

}  // namespace brisalo
