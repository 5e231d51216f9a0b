// The dialog's embedded pictures: sizes, the ring colours of the state pictures, the option
// marks, the title plate and the hand cursor's hot spot.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "backends/shared/embedded.h"
#include "backends/shared/pictures.h"

namespace {

std::uint32_t U32(const unsigned char* d, std::size_t at) {
  return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (std::uint32_t(d[at + 3]) << 24);
}

// A 24-bit bitmap file of the program, read by the decoder both builds show it through.
struct Bmp {
  int width = 0, height = 0;
  plat::pictures::Image image;
  // Red, green, blue of a pixel, top row first.
  std::array<int, 3> At(int x, int y) const {
    const std::uint32_t p = image.At(x, y);
    return {int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)};
  }
};

Bmp Load(const std::string& name) {
  const assets::Blob* b = assets::Find(name);
  Bmp bmp;
  if (!b || b->size < 30 || (b->data[28] | (b->data[29] << 8)) != 24) return bmp;  // 24 bits a pixel
  if (!plat::pictures::DecodeBmp(b->data, b->size, &bmp.image)) return bmp;
  bmp.width = bmp.image.width;
  bmp.height = bmp.image.height;
  return bmp;
}

using Rgb = std::array<int, 3>;

TEST(DialogPictures, SixStatePicturesWithTheirRings) {
  struct Row {
    const char* name;
    Rgb border;     // the rounded border, on the top edge's middle
    int border_row; // its distance from the edge
    Rgb inner_rim;  // just inside the border
  } rows[] = {
      {"skin_normal.bmp", {0, 60, 116}, 0, {255, 255, 255}},
      {"skin_highlight.bmp", {0, 60, 116}, 0, {255, 204, 64}},
      {"skin_pressed.bmp", {0, 60, 116}, 1, {160, 160, 172}},
      {"skin_disable.bmp", {201, 199, 186}, 0, {245, 244, 238}},
      {"skin_selected.bmp", {0, 60, 116}, 0, {96, 140, 232}},
      {"skin_highlightselect.bmp", {0, 60, 116}, 0, {255, 204, 64}},
  };
  for (const auto& r : rows) {
    const Bmp b = Load(r.name);
    ASSERT_EQ(b.width, 64) << r.name;
    ASSERT_EQ(b.height, 25) << r.name;
    for (const auto& [x, y] : {std::pair{32, r.border_row}, std::pair{32, 24 - r.border_row},
                              std::pair{r.border_row, 12}, std::pair{63 - r.border_row, 12}})
      EXPECT_EQ(b.At(x, y), r.border) << r.name << " at " << x << "," << y;
    EXPECT_EQ(b.At(32, r.border_row + 1), r.inner_rim) << r.name;
    // Rounded: the very corner is not the border.
    EXPECT_NE(b.At(r.border_row, r.border_row), r.border) << r.name;
  }
  // HighLightSelect is HighLight, byte for byte.
  const assets::Blob* a = assets::Find("skin_highlight.bmp");
  const assets::Blob* c = assets::Find("skin_highlightselect.bmp");
  ASSERT_TRUE(a && c);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(a->data), a->size),
            std::string(reinterpret_cast<const char*>(c->data), c->size));
}

TEST(DialogPictures, OptionMarksAndTitlePlate) {
  const Bmp on = Load("option_on.bmp"), off = Load("option_off.bmp"), plate = Load("title_plate.bmp");
  ASSERT_EQ(on.width, 12);
  ASSERT_EQ(on.height, 12);
  ASSERT_EQ(off.width, 12);
  ASSERT_EQ(off.height, 12);
  const Rgb fill = on.At(6, 6);
  EXPECT_GT(fill[2], 150);  // a blue filling
  EXPECT_LT(fill[0], 100);
  const Rgb empty = off.At(6, 6);
  EXPECT_GT(empty[0], 230);  // empty and light
  EXPECT_GT(empty[2], 230);
  ASSERT_EQ(plate.width, 95);
  ASSERT_EQ(plate.height, 22);
  const Rgb grey = plate.At(47, 11);
  EXPECT_NEAR(grey[0], grey[1], 2);
  EXPECT_NEAR(grey[0], grey[2], 8);
  EXPECT_LT(grey[0], 200);
  EXPECT_GT(grey[0], 100);
}

TEST(DialogPictures, HandCursorIsMonochrome32WithItsHotSpotOnTheFingertip) {
  const assets::Blob* b = assets::Find("hand.cur");
  ASSERT_TRUE(b);
  ASSERT_GE(b->size, 6u + 16u + 40u + 8u + 2u * 32u * 4u);
  const unsigned char* d = b->data;
  EXPECT_EQ(d[2] | (d[3] << 8), 2);  // a cursor file
  EXPECT_EQ(d[4] | (d[5] << 8), 1);  // one image
  EXPECT_EQ(d[6], 32);
  EXPECT_EQ(d[7], 32);
  EXPECT_EQ(d[10] | (d[11] << 8), 12);  // hot spot x
  EXPECT_EQ(d[12] | (d[13] << 8), 10);  // hot spot y
  const std::size_t header = U32(d, 18);
  EXPECT_EQ(U32(d, header + 4), 32u);
  EXPECT_EQ(U32(d, header + 8), 64u);  // image and mask
  EXPECT_EQ(d[header + 14], 1);        // one bit a pixel
  // The hot spot is an opaque pixel (AND mask 0), and the pixel above it is transparent.
  const std::size_t and_mask = header + 40 + 8 + 32 * 4;
  auto transparent = [&](int x, int y) { return (d[and_mask + std::size_t(31 - y) * 4 + x / 8] & (0x80 >> (x % 8))) != 0; };
  EXPECT_FALSE(transparent(12, 10));
  EXPECT_TRUE(transparent(12, 9));
}

}  // namespace
