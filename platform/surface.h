// A drawing surface measured in pixels: the saver's picture box. Lines are drawn with a solid,
// round-ended pen whose width is set beforehand.
#pragma once
#include <cstdint>

#include "platform/types.h"

namespace plat {

class DrawingSurface {
 public:
  virtual ~DrawingSurface() = default;
  // Fills the whole surface with its back colour.
  virtual void Clear() = 0;
  virtual void SetPenWidth(std::int16_t width) = 0;
  virtual void DrawLine(float x1, float y1, float x2, float y2, Colour colour) = 0;
  // A line in the surface's foreground colour.
  virtual void DrawLineFore(float x1, float y1, float x2, float y2) = 0;
  // The inner size in pixels.
  virtual float Width() const = 0;
  virtual float Height() const = 0;
};

}  // namespace plat
