// The dialog's fonts, pictures and pointer on Win32, made from the shared decoder's pixels.
#include <windows.h>

#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "backends/shared/pictures.h"
#include "backends/windows/dialog_win32.h"
#include "backends/windows/japanese_font.h"
#include "backends/windows/text.h"

namespace winplat {

HBITMAP TopDownDib(int width, int height, std::uint32_t** bits) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = width;
  bi.bmiHeader.biHeight = -height;  // top-down
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* memory = nullptr;
  HBITMAP bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &memory, nullptr, 0);
  *bits = bmp ? static_cast<std::uint32_t*>(memory) : nullptr;
  return bmp;
}

}  // namespace winplat

namespace winplat::dialog {

namespace {

// A copy of the pixels in a DIB section (0xAARRGGBB is B, G, R, A in memory).
HBITMAP Dib(const plat::pictures::Image& img) {
  if (img.Empty()) return nullptr;
  std::uint32_t* bits = nullptr;
  HBITMAP bmp = TopDownDib(img.width, img.height, &bits);
  if (bmp) std::memcpy(bits, img.pixels.data(), img.pixels.size() * sizeof(std::uint32_t));
  return bmp;
}

}  // namespace

HFONT MakeFont(const plat::Font& f) {
  // Points at the form's resolution, as the runtime sizes fonts: 9.75 pt is 13 px at 96 dpi.
  // Crisp, unsmoothed glyphs, as the design font's bitmaps at this size are.
  const int height = -static_cast<int>(std::lround(f.points * DpiY() / 72.0));
  // A Japanese face the system lacks (the design font on a non-Japanese Windows) becomes one
  // that it has, rather than whatever its font mapper would take.
  std::wstring face = winplat::Utf8ToWide(f.face);
  if (f.charset == SHIFTJIS_CHARSET) face = JapaneseFace(face);
  return CreateFontW(height, 0, 0, 0, f.bold ? FW_BOLD : FW_NORMAL, f.italic, f.underline, FALSE,
                     static_cast<BYTE>(f.charset), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY,
                     DEFAULT_PITCH | FF_DONTCARE, face.c_str());
}

HBITMAP Picture(const std::string& name) {
  static std::map<std::string, HBITMAP> cache;  // shared by every image that shows the picture
  const auto it = cache.find(name);
  if (it != cache.end()) return it->second;
  return cache[name] = Dib(plat::pictures::EmbeddedBitmap(name));
}

HCURSOR CursorFromFile(const std::string& name) {
  const plat::pictures::Cursor& cur = plat::pictures::EmbeddedCursor(name);
  const plat::pictures::Image& img = cur.image;
  if (img.Empty()) return nullptr;
  // The colour image with black where the mask lets the screen through, and the one-bit mask
  // (rows of whole 16-bit words) set there.
  plat::pictures::Image colour = img;
  const int stride = (img.width + 15) / 16 * 2;
  std::vector<BYTE> mask(std::size_t(stride) * img.height, 0);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      std::uint32_t& p = colour.pixels[std::size_t(y) * img.width + x];
      if ((p >> 24) != 0) continue;
      p = 0;
      mask[std::size_t(y) * stride + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
    }
  ICONINFO info{};
  info.fIcon = FALSE;
  info.xHotspot = static_cast<DWORD>(cur.hot_x);
  info.yHotspot = static_cast<DWORD>(cur.hot_y);
  info.hbmColor = Dib(colour);
  info.hbmMask = CreateBitmap(img.width, img.height, 1, 1, mask.data());
  HCURSOR made = info.hbmColor && info.hbmMask ? reinterpret_cast<HCURSOR>(CreateIconIndirect(&info)) : nullptr;
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  return made;
}

}  // namespace winplat::dialog
