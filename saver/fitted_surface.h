// The saver's drawing made small for a preview window: every line and pen scaled so that the
// largest tree the generator can grow fits the window whole, its trunk at the bottom centre, as
// the preview picture shows a tree.
#pragma once
#include <cstdint>

#include "platform/surface.h"

namespace brisalo {

// The scale at which the largest tree fits an area of this size; never above 1.
double FittedScale(float width, float height);

class FittedSurface final : public plat::DrawingSurface {
 public:
  // The window's surface, which must outlive this one; the scale is taken from its size now.
  explicit FittedSurface(plat::DrawingSurface& window);
  void Clear() override { window_.Clear(); }
  void SetPenWidth(std::int16_t width) override;
  void DrawLine(float x1, float y1, float x2, float y2, plat::Colour colour) override;
  void DrawLineFore(float x1, float y1, float x2, float y2) override;
  // The size the tree is grown in: the window's, unscaled.
  float Width() const override;
  float Height() const override;
  double Scale() const { return scale_; }

 private:
  plat::DrawingSurface& window_;
  double scale_;
};

}  // namespace brisalo
