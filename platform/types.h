// Small value types shared by every platform service.
#pragma once
#include <cstdint>

namespace plat {

// A window as the system names it: an HWND on Windows, an X11 window id on Linux.
using WindowHandle = std::int64_t;

// A colour as the platform takes it: 0x00BBGGRR, red in the low byte.
using Colour = std::uint32_t;

constexpr Colour Rgb(int r, int g, int b) {
  return static_cast<Colour>(r) | (static_cast<Colour>(g) << 8) | (static_cast<Colour>(b) << 16);
}

struct Rect {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct Point {
  std::int32_t x = 0, y = 0;
};

}  // namespace plat
