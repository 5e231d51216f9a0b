// The bundled pictures as both backends show them: bitmap files and cursor files decoded by one
// reader into 32-bit pixels, so that the two builds cannot read a picture differently.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat::pictures {

// Pixels are 0xAARRGGBB, top row first (the layout of a QImage ARGB32 and of a top-down 32-bit
// DIB section). Bitmaps are opaque; in a cursor alpha 0 is transparent.
struct Image {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;

  bool Empty() const { return pixels.empty(); }
  std::uint32_t At(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

struct Cursor {
  Image image;
  int hot_x = 0, hot_y = 0;
};

// A bitmap file of 24 or 32 bits a pixel, uncompressed, stored bottom-up or top-down. False, and
// `out` untouched, for anything else or a file cut short.
bool DecodeBmp(const unsigned char* data, std::size_t size, Image* out);

// The first image of a cursor file: a monochrome picture (black and white through its palette)
// with its AND mask, and the hot spot of its directory entry. False for anything else.
bool DecodeCur(const unsigned char* data, std::size_t size, Cursor* out);

// An embedded picture by its file name, decoded on first use and kept for the process (the
// dialog repaints its buttons from the same six pictures on every mode change). Empty when the
// file is missing or not a picture of that kind.
const Image& EmbeddedBitmap(const std::string& name);
const Cursor& EmbeddedCursor(const std::string& name);

}  // namespace plat::pictures
