// The line rasteriser as it was before thick lines were made cheaper, kept as the reference that
// the shared rasteriser must match pixel for pixel (raster_reference_test.cpp, and the line
// benchmark's "before"). Not used by the program.
#pragma once
#include <cstdint>

#include "backends/shared/raster.h"

namespace raster_reference {

using plat::DirtyRect;

class ReferenceRaster {
 public:
  void Attach(std::uint32_t* pixels, int width, int height, int stride);
  void SetPenWidth(std::int16_t width) { pen_ = width; }
  void DrawLine(float x1, float y1, float x2, float y2, std::uint32_t pixel) { Stroke(x1, y1, x2, y2, pixel); }
  DirtyRect TakeDirty();

 private:
  void Stroke(float x1, float y1, float x2, float y2, std::uint32_t pixel);
  void Thin(float x1, float y1, float x2, float y2, std::uint32_t pixel);
  void Thick(float x1, float y1, float x2, float y2, float radius, std::uint32_t pixel);
  void Touch(int left, int top, int right, int bottom);

  std::uint32_t* pixels_ = nullptr;
  int width_ = 0, height_ = 0, stride_ = 0;
  std::int16_t pen_ = 1;
  DirtyRect dirty_;
};

}  // namespace raster_reference
