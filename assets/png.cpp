// PNG files of pictures: the icon file's 256-pixel image, which at 32 bits a pixel with its mask
// would take 260 KB, is stored so. Rows go unfiltered; the icon's flat colours compress well.
#include <zlib.h>

#include "assets/picture.h"

namespace assets {
namespace {

void PutBig32(Bytes& b, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<unsigned char>(v >> shift));
}

void Chunk(Bytes& b, const char (&type)[5], const Bytes& data) {
  PutBig32(b, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = b.size();
  b.insert(b.end(), type, type + 4);
  b.insert(b.end(), data.begin(), data.end());
  const uLong crc = crc32(0, b.data() + start, static_cast<uInt>(b.size() - start));
  PutBig32(b, static_cast<std::uint32_t>(crc));
}

}  // namespace

Bytes EncodePng(const Picture& p) {
  Bytes raw;
  raw.reserve(std::size_t(p.height) * (1 + 4 * std::size_t(p.width)));
  for (int y = 0; y < p.height; ++y) {
    raw.push_back(0);  // no filter
    for (int x = 0; x < p.width; ++x) {
      const std::uint32_t c = p.At(x, y);
      for (int shift : {16, 8, 0, 24}) raw.push_back(static_cast<unsigned char>(c >> shift));  // R, G, B, A
    }
  }
  uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
  Bytes packed(packed_size);
  if (compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK) return {};
  packed.resize(packed_size);

  Bytes header;
  PutBig32(header, static_cast<std::uint32_t>(p.width));
  PutBig32(header, static_cast<std::uint32_t>(p.height));
  for (unsigned char v : {8, 6, 0, 0, 0}) header.push_back(v);  // 8 bits, RGBA, deflate, no filter set, not interlaced
  Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Chunk(b, "IHDR", header);
  Chunk(b, "IDAT", packed);
  Chunk(b, "IEND", {});
  return b;
}

}  // namespace assets
