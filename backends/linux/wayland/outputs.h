// The outputs of a Wayland session as the saver sees them. A Wayland client cannot place one
// window over the whole desktop, nor learn where the compositor puts it: each output gets a
// full-screen window of its own, and the display's memory holds one area per output, side by
// side in the output's own pixels (an output at scale 2 has twice the pixels of its logical size).
#pragma once
#include <QRect>
#include <vector>

#include "platform/types.h"

class QScreen;

namespace plat::linux_wayland {

struct Output {
  QScreen* screen;
  QRect memory;  // its area in the display's memory, in device pixels
};

struct OutputSize {
  QRect logical;   // its place on the desktop, as the compositor reports it
  double ratio;    // device pixels to a logical one
};

// The areas for outputs of these sizes, in the same order: left to right in their order on the
// desktop (by left edge, then top), each at the top of the memory.
std::vector<QRect> PackOutputs(const std::vector<OutputSize>& outputs);

// Qt's screens with their areas, the primary first.
std::vector<Output> Outputs();

// The areas as the seam's monitors, the primary first.
std::vector<Rect> OutputMonitors();

}  // namespace plat::linux_wayland
