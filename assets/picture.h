// Pictures drawn by code, and their file formats (BMP, ICO, CUR).
#pragma once
#include <cstdint>
#include <vector>

namespace assets {

using Bytes = std::vector<unsigned char>;

// Pixels are 0xAARRGGBB, top row first; alpha 0 is transparent (icons and cursors only).
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;

  Picture(int w, int h, std::uint32_t fill = 0xFF000000u) : width(w), height(h), pixels(std::size_t(w) * h, fill) {}
  std::uint32_t& At(int x, int y) { return pixels[std::size_t(y) * width + x]; }
  std::uint32_t At(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
  void Set(int x, int y, std::uint32_t argb) {
    if (x >= 0 && y >= 0 && x < width && y < height) At(x, y) = argb;
  }
  void FillRect(int x, int y, int w, int h, std::uint32_t argb);
};

constexpr std::uint32_t Argb(int r, int g, int b, int a = 255) {
  return (std::uint32_t(a) << 24) | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | std::uint32_t(b);
}

// A 24-bit Windows bitmap file.
Bytes EncodeBmp24(const Picture& picture);
// An icon file with one 32-bit image of each picture (alpha, plus the AND mask older systems use);
// an image of 256 pixels or more as PNG, as Windows Vista and later read it.
Bytes EncodeIco(const std::vector<Picture>& pictures);
// A PNG file: 8-bit RGBA, compressed by zlib (assets/png.cpp).
Bytes EncodePng(const Picture& picture);
// A monochrome cursor file: opaque black and white pixels, everything else transparent.
Bytes EncodeCur(const Picture& picture, int hot_x, int hot_y);

}  // namespace assets
