// The dialog's pictures and pointer on Qt, made from the shared decoder's pixels.
#include <QPixmap>

#include "backends/linux/dialog_qt.h"
#include "backends/shared/pictures.h"

namespace plat::linux_dialog {

namespace {
// A copy of the decoded pixels (0xAARRGGBB, the layout of QImage's 32-bit formats).
QImage ImageOf(const pictures::Image& img, QImage::Format format) {
  if (img.Empty()) return QImage();
  return QImage(reinterpret_cast<const uchar*>(img.pixels.data()), img.width, img.height, img.width * 4, format).copy();
}
}  // namespace

QImage Picture(const std::string& name) { return ImageOf(pictures::EmbeddedBitmap(name), QImage::Format_RGB32); }

QCursor Cursor(const std::string& name) {
  const pictures::Cursor& c = pictures::EmbeddedCursor(name);
  if (c.image.Empty()) return QCursor();
  return QCursor(QPixmap::fromImage(ImageOf(c.image, QImage::Format_ARGB32)), c.hot_x, c.hot_y);
}

}  // namespace plat::linux_dialog
