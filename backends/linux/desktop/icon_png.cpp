// Writes the program's icon as a PNG for the desktop's icon theme. The icon is our own 32-bit
// ICO (embedded in the program); its pixels are read straight from it and saved through Qt.
#include <QImage>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "assets/embedded.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: icon_png OUT.png\n");
    return 2;
  }
  const assets::Blob* found = assets::Find("brisalo.ico");
  if (!found) return 1;
  const assets::Blob& ico = *found;
  // ICONDIR (6 bytes), one ICONDIRENTRY (16), then a BITMAPINFOHEADER (40) and the pixels:
  // bottom row first, 4 bytes each in the order blue, green, red, alpha.
  if (ico.size < 6 + 16 + 40) return 1;
  const unsigned char* p = ico.data;
  const int width = p[6] ? p[6] : 256, height = p[7] ? p[7] : 256;
  std::uint32_t offset = 0;
  std::memcpy(&offset, p + 18, 4);
  const std::size_t pixels = offset + 40;
  if (pixels + static_cast<std::size_t>(width) * height * 4 > ico.size) return 1;
  QImage image(width, height, QImage::Format_ARGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const unsigned char* px = p + pixels + (static_cast<std::size_t>(height - 1 - y) * width + x) * 4;
      image.setPixel(x, y, qRgba(px[2], px[1], px[0], px[3]));
    }
  return image.save(argv[1], "PNG") ? 0 : 1;
}
