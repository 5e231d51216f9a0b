// Writes the program's icon at one size as a PNG for the desktop's icon theme, drawn by the same
// code as the icon file, and saved through Qt.
#include <QImage>

#include <cstdio>
#include <cstdlib>

#include "assets/icon_drawing.h"

int main(int argc, char** argv) {
  const int size = argc == 3 ? std::atoi(argv[1]) : 0;
  if (size < 16 || size > 1024) {
    std::fprintf(stderr, "usage: icon_png SIZE OUT.png\n");
    return 2;
  }
  const assets::Picture icon = assets::DrawIcon(size);
  QImage image(size, size, QImage::Format_ARGB32);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) image.setPixel(x, y, icon.At(x, y));
  return image.save(argv[2], "PNG") ? 0 : 1;
}
