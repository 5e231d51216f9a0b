/*
 * Turns pictures into the bytes of BMP, ICO and CUR files by appending to a byte vector, so the
 * order of the calls is the layout of the file. Numbers go low byte first, and pixel rows bottom
 * row first, the reverse of how a Picture stores them. The icon and cursor encoders build their
 * image data before the directory, because each directory entry states its image's size and
 * offset.
 */
#include "assets/picture.h"

namespace assets {
namespace {

void Put16(Bytes& b, unsigned v) {
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}
void Put32(Bytes& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// Icons and cursors pass twice the picture's height, since their colour rows and AND mask count as
// one stacked image.
void InfoHeader(Bytes& b, int width, int height, int bits, std::uint32_t image_size, int colours) {
  Put32(b, 40);
  Put32(b, width);
  Put32(b, height);
  Put16(b, 1);
  Put16(b, bits);
  Put32(b, 0);  // no compression
  Put32(b, image_size);
  Put32(b, 2835);  // 72 dpi
  Put32(b, 2835);
  Put32(b, colours);
  Put32(b, 0);
}

// One bit a pixel, padded to whole 32-bit words: a width of 48 gives 79 / 32 = 2 words, 8 bytes.
int MaskStride(int width) { return ((width + 31) / 32) * 4; }

// The AND mask: 1 where the pixel is transparent. Bottom row first.
void AndMask(Bytes& b, const Picture& p) {
  const int stride = MaskStride(p.width);
  for (int y = p.height - 1; y >= 0; --y) {
    // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
    Bytes row(stride, 0);
    for (int x = 0; x < p.width; ++x)
      if ((p.At(x, y) >> 24) < 128) row[x / 8] |= 0x80 >> (x % 8);
    b.insert(b.end(), row.begin(), row.end());
  }
}

void DirectoryEntry(Bytes& b, const Picture& p, unsigned field4, unsigned field6, std::uint32_t size,
                    std::uint32_t offset) {
  // The field is one byte, so 256 is written as 0, which readers take as 256.
  b.push_back(p.width >= 256 ? 0 : p.width);
  b.push_back(p.height >= 256 ? 0 : p.height);
  b.push_back(0);  // colour count
  b.push_back(0);
  Put16(b, field4);  // planes (icon) or hot spot x (cursor)
  Put16(b, field6);  // bits per pixel (icon) or hot spot y (cursor)
  Put32(b, size);
  Put32(b, offset);
}

// A cursor's one image follows the 6-byte header and its 16-byte entry.
constexpr std::uint32_t kFirstImage = 22;

}  // namespace

// Set drops points outside the picture, so a rectangle may overhang the edges.
void Picture::FillRect(int x, int y, int w, int h, std::uint32_t argb) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) Set(i, j, argb);
}

Bytes EncodeBmp24(const Picture& p) {
  // Rows are padded to a multiple of 4 bytes: 95 pixels take 285 bytes, stored as 288.
  const int stride = (p.width * 3 + 3) & ~3;
  const std::uint32_t image = std::uint32_t(stride) * p.height;
  Bytes b;
  b.push_back('B');
  b.push_back('M');
  Put32(b, 54 + image);
  Put32(b, 0);
  Put32(b, 54);
  InfoHeader(b, p.width, p.height, 24, image, 0);
  for (int y = p.height - 1; y >= 0; --y) {
    for (int x = 0; x < p.width; ++x) {
      const std::uint32_t c = p.At(x, y);
      b.push_back(c & 0xFF);
      b.push_back((c >> 8) & 0xFF);
      b.push_back((c >> 16) & 0xFF);
    }
    for (int k = p.width * 3; k < stride; ++k) b.push_back(0);
  }
  return b;
}

Bytes EncodeIco(const std::vector<Picture>& pictures) {
  // Stays parallel to pictures, one entry each in the same order; the directory loop pairs them by
  // index.
  std::vector<Bytes> images;
  for (const Picture& p : pictures) {
    if (p.width >= 256) {
      images.push_back(EncodePng(p));
      continue;
    }
    Bytes image;
    InfoHeader(image, p.width, p.height * 2, 32, 0, 0);
    for (int y = p.height - 1; y >= 0; --y)
      for (int x = 0; x < p.width; ++x) Put32(image, p.At(x, y));  // BGRA in memory order
    AndMask(image, p);
    images.push_back(std::move(image));
  }
  Bytes b;
  Put16(b, 0);
  Put16(b, 1);  // icon
  Put16(b, static_cast<unsigned>(pictures.size()));
  // Image data starts after the 6-byte header and all 16-byte entries: at 134 for eight pictures.
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(pictures.size());
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    DirectoryEntry(b, pictures[i], 1, 32, static_cast<std::uint32_t>(images[i].size()), offset);
    offset += static_cast<std::uint32_t>(images[i].size());
  }
  for (const Bytes& image : images) b.insert(b.end(), image.begin(), image.end());
  return b;
}

Bytes EncodeCur(const Picture& p, int hot_x, int hot_y) {
  Bytes image;
  const int stride = MaskStride(p.width);
  InfoHeader(image, p.width, p.height * 2, 1, 0, 2);
  Put32(image, 0x00000000);  // palette: black, white
  Put32(image, 0x00FFFFFF);
  for (int y = p.height - 1; y >= 0; --y) {  // XOR mask: 1 for white
    Bytes row(stride, 0);
    for (int x = 0; x < p.width; ++x) {
      const std::uint32_t c = p.At(x, y);
      // A transparent pixel must stay 0 here: with its AND bit set, a 1 would invert the screen
      // beneath. Blue alone decides between black and white.
      if ((c >> 24) >= 128 && (c & 0xFF) >= 128) row[x / 8] |= 0x80 >> (x % 8);
    }
    image.insert(image.end(), row.begin(), row.end());
  }
  AndMask(image, p);
  Bytes b;
  Put16(b, 0);
  Put16(b, 2);  // cursor
  Put16(b, 1);
  DirectoryEntry(b, p, hot_x, hot_y, static_cast<std::uint32_t>(image.size()), kFirstImage);
  b.insert(b.end(), image.begin(), image.end());
  return b;
}

}  // namespace assets
