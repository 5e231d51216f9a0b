// The skin button's face as both backends show it: the shared painter's pixels at 96, 120, 144
// and 192 dpi, the caption's place, and the decoder of the bundled pictures.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "backends/shared/embedded.h"
#include "backends/shared/form_layout.h"
#include "backends/shared/pictures.h"
#include "backends/shared/skin_face.h"
#include "settings_ui/skin_paint.h"

namespace {

using plat::pictures::Image;

constexpr std::uint32_t kMagenta = 0xFFFF00FFu;

// A 64 x 25 state picture whose ring pixels name their own place (red x, green y, blue 0) and
// whose middle, which is never painted, is magenta.
Image MarkedPicture() {
  Image img;
  img.width = 64;
  img.height = 25;
  img.pixels.resize(64 * 25);
  for (int y = 0; y < 25; ++y)
    for (int x = 0; x < 64; ++x) {
      const bool ring = x < 4 || x >= 60 || y < 4 || y >= 21;
      img.pixels[y * 64 + x] = ring ? 0xFF000000u | (std::uint32_t(x) << 16) | (std::uint32_t(y) << 8) : kMagenta;
    }
  return img;
}

struct Face {
  int w = 0, h = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(int x, int y) const { return pixels[std::size_t(y) * w + x]; }
};

// One paint of a control of the given twips at a display scale, as a backend does it: the buffer
// has the control's pixel size, and the behaviour plans with the size read back in twips.
Face Paint(int w_twips, int h_twips, float tpp, const Image& picture, bool inverted, plat::Colour back) {
  Face f;
  f.w = plat::form::TwipsToPixels(w_twips, tpp);
  f.h = plat::form::TwipsToPixels(h_twips, tpp);
  f.pixels.assign(std::size_t(f.w) * f.h, 0x12345678u);
  brisalo::SliceGeometry g;
  const plat::FacePaint plan = brisalo::PlanFace("x.bmp", f.w * tpp, f.h * tpp, f.w, f.h, inverted, g);
  plat::skin::PaintFace(plan, picture, back, plat::skin::Target{f.pixels.data(), f.w, f.h, f.w, tpp, tpp});
  return f;
}

bool FromPicture(std::uint32_t p) { return (p & 0xFF) == 0 && (p >> 16 & 0xFF) < 64 && (p >> 8 & 0xFF) < 25; }
int SrcX(std::uint32_t p) { return p >> 16 & 0xFF; }
int SrcY(std::uint32_t p) { return p >> 8 & 0xFF; }

TEST(SkinFace, TheFrameFillsEveryButtonOfTheDialogAtEachScale) {
  struct Case {
    float tpp;  // 96, 120, 144, 192 dpi
    int frame;  // pixels
  } cases[] = {{15.0f, 4}, {12.0f, 5}, {10.0f, 6}, {7.5f, 8}};
  const Image picture = MarkedPicture();
  const plat::Colour back = plat::Rgb(1, 2, 250);
  for (const auto& c : cases) {
    for (const auto& [wt, ht] : {std::pair{1035, 435}, std::pair{435, 315}}) {
      const Face f = Paint(wt, ht, c.tpp, picture, false, back);
      const std::string where = std::to_string(wt) + "x" + std::to_string(ht) + " at " + std::to_string(c.tpp);
      for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x) {
          const std::uint32_t p = f.At(x, y);
          const bool band = x < c.frame || x >= f.w - c.frame || y < c.frame || y >= f.h - c.frame;
          ASSERT_EQ(FromPicture(p), band) << where << " pixel " << x << "," << y;
          ASSERT_NE(p, kMagenta) << where;
          if (!band) continue;
          // Each band takes its own part of the ring: the left band the picture's left four
          // columns, the top band its top four rows, and so on.
          if (x < c.frame) ASSERT_LT(SrcX(p), 4) << where << " " << x << "," << y;
          if (x >= f.w - c.frame) ASSERT_GE(SrcX(p), 60) << where << " " << x << "," << y;
          if (y < c.frame) ASSERT_LT(SrcY(p), 4) << where << " " << x << "," << y;
          if (y >= f.h - c.frame) ASSERT_GE(SrcY(p), 21) << where << " " << x << "," << y;
        }
      // The corners are the picture's corner squares, whole.
      EXPECT_EQ(f.At(0, 0), 0xFF000000u) << where;
      EXPECT_EQ(f.At(f.w - 1, f.h - 1), 0xFF000000u | (63u << 16) | (24u << 8)) << where;
      EXPECT_EQ(SrcX(f.At(c.frame - 1, 0)), 3) << where;
      EXPECT_EQ(SrcY(f.At(0, f.h - c.frame)), 21) << where;
    }
  }
}

TEST(SkinFace, TheGradientRunsFromTheTopVertexColourToTheBottomOneAndLeavesItsLastRowAndColumn) {
  const Image none;  // no picture: the gradient and the clear colour alone
  const plat::Colour back = plat::Rgb(10, 20, 30);
  const std::uint32_t back_pixel = 0xFF0A141Eu;
  for (const bool inverted : {false, true}) {
    const Face f = Paint(1035, 435, 15.0f, none, inverted, back);
    ASSERT_EQ(f.w, 69);
    ASSERT_EQ(f.h, 29);
    const std::uint32_t light = 0xFFFFFFFFu, shade = 0xFFC6C5D7u;
    EXPECT_EQ(f.At(0, 0), inverted ? shade : light);
    for (int y = 0; y < f.h - 1; ++y) {
      for (int x = 0; x < f.w - 1; ++x) ASSERT_EQ(f.At(x, y), f.At(0, y)) << "row " << y << " is one colour";
      EXPECT_EQ(f.At(f.w - 1, y), back_pixel) << "the last column is left to the frame";
      if (y == 0) continue;
      // Each channel moves one way only, from one vertex colour towards the other.
      const std::uint32_t prev = f.At(0, y - 1), now = f.At(0, y);
      for (int shift : {16, 8, 0}) {
        const int a = prev >> shift & 0xFF, b = now >> shift & 0xFF;
        if (inverted) EXPECT_GE(b, a) << y; else EXPECT_LE(b, a) << y;
      }
    }
    for (int x = 0; x < f.w; ++x) ASSERT_EQ(f.At(x, f.h - 1), back_pixel) << "the last row is left to the frame";
    // The row above the bottom vertex is within one step of the bottom colour.
    const std::uint32_t last = f.At(0, f.h - 2), bottom = inverted ? light : shade;
    for (int shift : {16, 8, 0}) EXPECT_NEAR(int(last >> shift & 0xFF), int(bottom >> shift & 0xFF), 3);
  }
}

TEST(SkinFace, TheColoursFollowTheVerticesPlacesNotTheRecordsOrder) {
  plat::FacePaint plan;
  plan.vertex[0] = {0, 10, 0, 0, 0, 0};            // lower: black
  plan.vertex[1] = {4, 0, 0xFF00, 0xFF00, 0xFF00, 0};  // upper: white
  plan.upper_left = 0;
  plan.lower_right = 1;
  std::vector<std::uint32_t> px(4 * 10, 0);
  plat::skin::PaintFace(plan, Image(), 0, plat::skin::Target{px.data(), 4, 10, 4, 15.0f, 15.0f});
  EXPECT_EQ(px[0], 0xFFFFFFFFu);
  EXPECT_LT(px[9 * 4] & 0xFF, 40u);
}

TEST(SkinFace, ABufferWithAStrideAndSlicesOffTheBufferStayInside) {
  const Image picture = MarkedPicture();
  brisalo::SliceGeometry g;
  // A plan for a face larger than the buffer it lands in: everything is clipped.
  const plat::FacePaint plan = brisalo::PlanFace("x.bmp", 1035, 435, 69, 29, false, g);
  constexpr int kStride = 40, kW = 30, kH = 12;
  std::vector<std::uint32_t> px(std::size_t(kStride) * kH, 0x11111111u);
  plat::skin::PaintFace(plan, picture, 0, plat::skin::Target{px.data(), kW, kH, kStride, 15.0f, 15.0f});
  for (int y = 0; y < kH; ++y)
    for (int x = kW; x < kStride; ++x) ASSERT_EQ(px[std::size_t(y) * kStride + x], 0x11111111u) << x << "," << y;
  EXPECT_TRUE(FromPicture(px[0]));
}

TEST(SkinFace, TheCaptionsPlaceAndTheGreyedCopiesAtEachScale) {
  const plat::skin::SystemColours system{plat::Rgb(240, 240, 240), plat::Rgb(255, 255, 254), plat::Rgb(109, 109, 110)};
  struct Case {
    float tpp;
    bool enabled;
    int passes;
    plat::Rect first;
    plat::Colour first_colour;
    int offset;  // of the light copy under the grey text
  } cases[] = {
      {15.0f, true, 1, {0, 7, 69, 20}, plat::Rgb(1, 2, 3), 0},
      {15.0f, false, 2, {1, 8, 70, 21}, plat::Rgb(255, 255, 254), 1},
      {10.0f, false, 2, {2, 13, 106, 33}, plat::Rgb(255, 255, 254), 2},
      {7.5f, false, 2, {2, 17, 140, 43}, plat::Rgb(255, 255, 254), 2},
  };
  for (const auto& c : cases) {
    // The save button: caption top 110 twips, the width of the control, the label's 195 twips.
    const plat::skin::CaptionText t =
        plat::skin::PlaceCaptionText(0, 110, 1035, 195, c.enabled, plat::Rgb(1, 2, 3), system, c.tpp, c.tpp);
    ASSERT_EQ(t.passes, c.passes) << c.tpp;
    const plat::Rect& r = t.pass[0].rect;
    EXPECT_EQ(r.left, c.first.left) << c.tpp;
    EXPECT_EQ(r.top, c.first.top) << c.tpp;
    EXPECT_EQ(r.right, c.first.right) << c.tpp;
    EXPECT_EQ(r.bottom, c.first.bottom) << c.tpp;
    EXPECT_EQ(t.pass[0].colour, c.first_colour) << c.tpp;
    if (c.passes < 2) continue;
    EXPECT_EQ(t.pass[1].colour, system.grey_text);
    EXPECT_EQ(t.pass[1].rect.left + c.offset, r.left) << c.tpp;
    EXPECT_EQ(t.pass[1].rect.top + c.offset, r.top) << c.tpp;
  }
}

// A bitmap file of w x h pixels: 24 bits bottom-up or 32 bits top-down, pixel (x, y) coloured
// red x, green y, blue 7.
std::vector<unsigned char> Bmp(int w, int h, int bits, bool top_down) {
  const int bytes = bits / 8, stride = (w * bytes + 3) / 4 * 4;
  std::vector<unsigned char> b(54 + std::size_t(stride) * h, 0);
  auto put = [&](std::size_t at, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put(2, static_cast<std::uint32_t>(b.size()), 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, static_cast<std::uint32_t>(w), 4);
  put(22, static_cast<std::uint32_t>(top_down ? -h : h), 4);
  put(26, 1, 2);
  put(28, static_cast<std::uint32_t>(bits), 2);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::size_t at = 54 + std::size_t(top_down ? y : h - 1 - y) * stride + std::size_t(x) * bytes;
      b[at] = 7;
      b[at + 1] = static_cast<unsigned char>(y);
      b[at + 2] = static_cast<unsigned char>(x);
    }
  return b;
}

TEST(SkinFace, TheDecoderReadsBitmapsEitherWayUpAndRefusesWhatItCannotRead) {
  for (const auto& [bits, top_down] : {std::pair{24, false}, std::pair{32, true}, std::pair{24, true}}) {
    const auto file = Bmp(3, 2, bits, top_down);
    Image img;
    ASSERT_TRUE(plat::pictures::DecodeBmp(file.data(), file.size(), &img)) << bits;
    ASSERT_EQ(img.width, 3);
    ASSERT_EQ(img.height, 2);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) EXPECT_EQ(img.At(x, y), 0xFF000007u | (std::uint32_t(x) << 16) | (std::uint32_t(y) << 8));
  }
  struct Bad {
    const char* why;
    std::size_t at;  // a byte changed, or the size cut when `cut`
    unsigned char value;
    bool cut;
  } bad[] = {
      {"not a bitmap", 0, 'X', false},  {"8 bits a pixel", 28, 8, false}, {"compressed", 30, 1, false},
      {"no width", 18, 0, false},       {"cut short", 60, 0, true},       {"pixels past the end", 10, 0xF0, false},
  };
  for (const auto& b : bad) {
    auto file = Bmp(3, 2, 24, false);
    if (b.cut) {
      file.resize(b.at);
    } else {
      file[b.at] = b.value;
    }
    Image img;
    img.width = 99;
    EXPECT_FALSE(plat::pictures::DecodeBmp(file.data(), file.size(), &img)) << b.why;
    EXPECT_EQ(img.width, 99) << b.why;
  }
}

TEST(SkinFace, TheBundledPicturesDecodeToWhatTheyShow) {
  const Image& normal = plat::pictures::EmbeddedBitmap("skin_normal.bmp");
  ASSERT_EQ(normal.width, 64);
  ASSERT_EQ(normal.height, 25);
  EXPECT_EQ(normal.At(32, 0), 0xFF003C74u);  // the dark blue border (0, 60, 116)
  EXPECT_TRUE(plat::pictures::EmbeddedBitmap("no such.bmp").Empty());

  const plat::pictures::Cursor& hand = plat::pictures::EmbeddedCursor("hand.cur");
  ASSERT_EQ(hand.image.width, 32);
  ASSERT_EQ(hand.image.height, 32);
  EXPECT_EQ(hand.hot_x, 12);
  EXPECT_EQ(hand.hot_y, 10);
  EXPECT_EQ(hand.image.At(12, 10) >> 24, 0xFFu) << "the hot spot is on the hand";
  EXPECT_EQ(hand.image.At(12, 9) >> 24, 0u) << "above it, the screen shows through";
  int black = 0, white = 0;
  for (std::uint32_t p : hand.image.pixels) {
    if (p == 0xFF000000u) ++black;
    if (p == 0xFFFFFFFFu) ++white;
    if (p >> 24) EXPECT_TRUE(p == 0xFF000000u || p == 0xFFFFFFFFu) << std::hex << p;
  }
  EXPECT_GT(black, 20);
  EXPECT_GT(white, 20);
  const assets::Blob* file = assets::Find("hand.cur");
  ASSERT_TRUE(file);
  std::vector<unsigned char> cut(file->data, file->data + file->size - 1);
  plat::pictures::Cursor c;
  EXPECT_FALSE(plat::pictures::DecodeCur(cut.data(), cut.size(), &c));
  EXPECT_FALSE(plat::pictures::DecodeCur(file->data, 10, &c));
}

}  // namespace
