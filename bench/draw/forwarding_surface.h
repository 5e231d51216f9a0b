// A drawing surface that passes every call on to another: the benchmarks' watchers derive from
// it and override only the calls they count, so the drawing itself stays the saver's own.
#pragma once
#include <cstdint>

#include "platform/surface.h"

namespace bench {

class ForwardingSurface : public plat::DrawingSurface {
 public:
  explicit ForwardingSurface(plat::DrawingSurface& to) : to_(to) {}
  void Clear() override { to_.Clear(); }
  void SetPenWidth(std::int16_t width) override { to_.SetPenWidth(width); }
  void DrawLine(float x1, float y1, float x2, float y2, plat::Colour colour) override {
    to_.DrawLine(x1, y1, x2, y2, colour);
  }
  void DrawLineFore(float x1, float y1, float x2, float y2) override { to_.DrawLineFore(x1, y1, x2, y2); }
  float Width() const override { return to_.Width(); }
  float Height() const override { return to_.Height(); }

 private:
  plat::DrawingSurface& to_;
};

}  // namespace bench
