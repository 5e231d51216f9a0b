/*
 * Turns BMP and CUR bytes held in memory into top-down 32-bit pixels and keeps the results by
 * name. Each decoder checks the header fields and sizes against the data before it reads a pixel,
 * builds its picture in a local and moves it to the caller only on success. The lookups at the end
 * share one template, which finds the embedded bytes, runs the matching decoder and stores the
 * outcome, so a repeated name costs only a map search.
 */
#include "backends/shared/pictures.h"

#include <map>

#include "backends/shared/embedded.h"

namespace plat::pictures {

namespace {

// Little-endian fields, read only after the caller has checked that they lie inside the data.
std::uint32_t U16(const unsigned char* d, std::size_t at) { return d[at] | (std::uint32_t(d[at + 1]) << 8); }
std::uint32_t U32(const unsigned char* d, std::size_t at) { return U16(d, at) | (U16(d, at + 2) << 16); }
std::int32_t S32(const unsigned char* d, std::size_t at) { return static_cast<std::int32_t>(U32(d, at)); }

constexpr std::size_t kFileHeader = 14, kInfoHeader = 40;
constexpr std::uint32_t kOpaque = 0xFF000000u;

// The leftmost pixel is a byte's high bit: x = 10 tests mask 0x20 of byte 1.
bool Bit(const unsigned char* row, int x) { return row[x / 8] & (0x80 >> (x % 8)); }

}  // namespace

bool DecodeBmp(const unsigned char* d, std::size_t size, Image* out) {
  if (!d || size < kFileHeader + kInfoHeader || d[0] != 'B' || d[1] != 'M') return false;
  const std::uint32_t offset = U32(d, 10);
  const std::int32_t width = S32(d, 18), stored_height = S32(d, 22);
  const std::uint32_t bits = U16(d, 28), compression = U32(d, 30);
  // 3 is BI_BITFIELDS, which a 32-bit file may carry with the ordinary masks.
  if (width <= 0 || stored_height == 0 || (bits != 24 && bits != 32)) return false;
  if (compression != 0 && !(bits == 32 && compression == 3)) return false;
  const bool top_down = stored_height < 0;
  // Widened before negating, since the lowest 32-bit value has no positive counterpart.
  const std::int64_t height = top_down ? -std::int64_t(stored_height) : stored_height;
  if (width > 0x4000 || height > 0x4000) return false;
  const std::size_t bytes = bits / 8;
  // Rows are padded to four bytes: 5 pixels of 24 bits take 15 bytes, stored as 16.
  const std::size_t stride = (std::size_t(width) * bytes + 3) & ~std::size_t(3);
  // Dividing the remaining bytes by the stride avoids a product; the first test keeps the
  // subtraction from wrapping.
  if (offset > size || (size - offset) / stride < std::size_t(height)) return false;
  Image img;
  img.width = width;
  img.height = static_cast<int>(height);
  img.pixels.resize(std::size_t(width) * std::size_t(height));
  for (int y = 0; y < img.height; ++y) {
    const unsigned char* row = d + offset + stride * std::size_t(top_down ? y : img.height - 1 - y);
    std::uint32_t* line = &img.pixels[std::size_t(y) * std::size_t(width)];
    for (int x = 0; x < width; ++x) {
      const unsigned char* p = row + std::size_t(x) * bytes;  // blue, green, red
      // The fourth byte of a 32-bit pixel is ignored, so its value cannot make a bitmap
      // transparent.
      line[x] = kOpaque | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0];
    }
  }
  *out = std::move(img);
  return true;
}

bool DecodeCur(const unsigned char* d, std::size_t size, Cursor* out) {
  constexpr std::size_t kDir = 6, kEntry = 16;
  if (!d || size < kDir + kEntry || U16(d, 0) != 0 || U16(d, 2) != 2 || U16(d, 4) < 1) return false;
  const int hot_x = static_cast<int>(U16(d, kDir + 4)), hot_y = static_cast<int>(U16(d, kDir + 6));
  const std::uint32_t length = U32(d, kDir + 8), offset = U32(d, kDir + 12);
  // The minimum length covers the info header and two four-byte palette entries, so the header
  // reads below stay inside the data.
  if (offset > size || length > size - offset || length < kInfoHeader + 8) return false;
  const unsigned char* img = d + offset;
  // The stored height counts the XOR and AND rows together: 64 for a cursor 32 pixels high.
  const std::int32_t width = S32(img, 4), doubled = S32(img, 8);
  if (U16(img, 14) != 1 || width <= 0 || width > 256 || doubled <= 0 || doubled % 2 || doubled / 2 > 256) return false;
  const int height = doubled / 2;
  const std::size_t stride = (std::size_t(width) + 31) / 32 * 4;
  const std::size_t header = U32(img, 0);
  // With a 40-byte header, a 32 x 32 cursor has its palette at 40, XOR rows at 48 and AND rows at
  // 176, ending at 304.
  const std::size_t palette = header, xor_bits = palette + 8, and_bits = xor_bits + stride * std::size_t(height);
  if (header < kInfoHeader || and_bits + stride * std::size_t(height) > length) return false;
  Cursor c;
  c.hot_x = hot_x;
  c.hot_y = hot_y;
  c.image.width = width;
  c.image.height = height;
  c.image.pixels.resize(std::size_t(width) * std::size_t(height));
  for (int y = 0; y < height; ++y) {
    const std::size_t stored = std::size_t(height - 1 - y) * stride;  // bottom row first
    for (int x = 0; x < width; ++x) {
      std::uint32_t& px = c.image.pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
      // An AND bit keeps the screen: transparent (the XOR bit would invert it; our cursors have none).
      if (Bit(img + and_bits + stored, x)) {
        px = 0;
        continue;
      }
      const unsigned char* entry = img + palette + (Bit(img + xor_bits + stored, x) ? 4 : 0);
      px = kOpaque | (std::uint32_t(entry[2]) << 16) | (std::uint32_t(entry[1]) << 8) | entry[0];
    }
  }
  *out = std::move(c);
  return true;
}

namespace {
// The pictures are constant for the process: each is decoded once and kept.
template <typename T, bool (*Decode)(const unsigned char*, std::size_t, T*)>
const T& Cached(const std::string& name) {
  // Each instantiation has its own map, so a bitmap and a cursor may share a name. Map insertions
  // leave existing elements in place, which keeps returned references valid.
  static std::map<std::string, T> cache;
  const auto it = cache.find(name);
  if (it != cache.end()) return it->second;
  T value;
  // A missing or undecodable picture leaves the value empty, and that is cached too, so the
  // failure isn't retried.
  if (const assets::Blob* b = assets::Find(name)) Decode(b->data, b->size, &value);
  return cache.emplace(name, std::move(value)).first->second;
}
}  // namespace

const Image& EmbeddedBitmap(const std::string& name) { return Cached<Image, DecodeBmp>(name); }
const Cursor& EmbeddedCursor(const std::string& name) { return Cached<Cursor, DecodeCur>(name); }

}  // namespace plat::pictures
