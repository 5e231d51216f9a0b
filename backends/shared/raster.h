// The line rasteriser shared by both backends: solid pens with round ends, clipped to a 32-bit
// back buffer (0xFFRRGGBB per pixel, the layout of a QImage RGB32 and of a 32-bit DIB section).
// One rasteriser gives both builds the same pixels, and it is several times faster here than the
// platforms' own painters.
#pragma once
#include <cstdint>

#include "platform/surface.h"
#include "platform/types.h"

namespace plat {

struct DirtyRect {
  int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
  bool Empty() const { return right <= left || bottom <= top; }
};

class RasterSurface final : public DrawingSurface {
 public:
  RasterSurface() = default;
  // The buffer belongs to the caller; stride is in pixels.
  void Attach(std::uint32_t* pixels, int width, int height, int stride);
  void SetBackColour(Colour colour) { back_ = ToPixel(colour); }
  void SetForeColour(Colour colour) { fore_ = ToPixel(colour); }

  void Clear() override;
  void SetPenWidth(std::int16_t width) override { pen_ = width; }
  void DrawLine(float x1, float y1, float x2, float y2, Colour colour) override;
  void DrawLineFore(float x1, float y1, float x2, float y2) override;
  float Width() const override { return static_cast<float>(width_); }
  float Height() const override { return static_cast<float>(height_); }

  // The area drawn since the last call, which is then forgotten.
  DirtyRect TakeDirty();
  std::uint32_t PixelAt(int x, int y) const { return pixels_[y * stride_ + x]; }
  const std::uint32_t* Pixels() const { return pixels_; }

  static std::uint32_t ToPixel(Colour c) {
    return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
  }

 private:
  void Stroke(float x1, float y1, float x2, float y2, std::uint32_t pixel);
  void Thin(float x1, float y1, float x2, float y2, std::uint32_t pixel);
  void Thick(float x1, float y1, float x2, float y2, float radius, std::uint32_t pixel);
  void Touch(int left, int top, int right, int bottom);

  std::uint32_t* pixels_ = nullptr;
  int width_ = 0, height_ = 0, stride_ = 0;
  std::int16_t pen_ = 1;
  std::uint32_t back_ = 0xFF000000u, fore_ = 0xFF000000u;
  DirtyRect dirty_;
};

}  // namespace plat
