// The skin button's face: colour texts, the gradient corners and the eight frame slices.
#include <gtest/gtest.h>

#include "settings_ui/skin_paint.h"

namespace {

using brisalo::PlanFace;
using brisalo::SliceGeometry;

// Each pair of hex digits becomes one channel, shifted up by eight bits: C6 is 198 and gives 198 *
// 256, and FF gives 0xFF00 rather than 0xFFFF. A short text, another prefix or a non-hex digit
// yields no value at all.
TEST(SkinPaint, ColourTextsAreReadRedFirstAndWidenedToSixteenBits) {
  struct Row {
    const char* text;
    bool ok;
    std::uint16_t r, g, b;
  } rows[] = {
      {"&HFFFFFF", true, 0xFF00, 0xFF00, 0xFF00},
      {"&HC6C5D7", true, 198 * 256, 197 * 256, 215 * 256},
      {"&H0A0B0C", true, 0x0A00, 0x0B00, 0x0C00},
      {"&HC6C5", false, 0, 0, 0},
      {"#C6C5D7", false, 0, 0, 0},
      {"&HC6C5DZ", false, 0, 0, 0},
  };
  for (const auto& row : rows) {
    const auto c = brisalo::WidenColourText(row.text);
    // A mismatch leaves the whole test here, so the reads below never touch an empty result.
    ASSERT_EQ(c.has_value(), row.ok) << row.text;
    if (!row.ok) continue;
    EXPECT_EQ(c->red, row.r) << row.text;
    EXPECT_EQ(c->green, row.g) << row.text;
    EXPECT_EQ(c->blue, row.b) << row.text;
  }
}

TEST(SkinPaint, GradientSpansTheFaceWithLightOnTopUnlessInverted) {
  SliceGeometry g;
  const auto normal = PlanFace("x.bmp", 1035, 435, 69, 29, false, g);
  EXPECT_EQ(normal.vertex[0].x, 0);
  EXPECT_EQ(normal.vertex[0].y, 0);
  // The far corner is the last pixel inside the face: 69 by 29 pixels end at 68, 28.
  EXPECT_EQ(normal.vertex[1].x, 68);
  EXPECT_EQ(normal.vertex[1].y, 28);
  EXPECT_EQ(normal.vertex[0].red, 0xFF00);
  EXPECT_EQ(normal.vertex[0].blue, 0xFF00);
  EXPECT_EQ(normal.vertex[1].red, 198 * 256);
  EXPECT_EQ(normal.vertex[1].green, 197 * 256);
  EXPECT_EQ(normal.vertex[1].blue, 215 * 256);
  EXPECT_EQ(normal.vertex[0].alpha, 0);
  // The rectangle names its corners by vertex index, and the upper left one is vertex 1.
  EXPECT_EQ(normal.upper_left, 1u);
  EXPECT_EQ(normal.lower_right, 0u);
  EXPECT_EQ(normal.picture, "x.bmp");

  // Inverting swaps only the two colours; the corner positions stay.
  const auto inverted = PlanFace("x.bmp", 1035, 435, 69, 29, true, g);
  EXPECT_EQ(inverted.vertex[0].red, 198 * 256);
  EXPECT_EQ(inverted.vertex[0].blue, 215 * 256);
  EXPECT_EQ(inverted.vertex[1].red, 0xFF00);
  EXPECT_EQ(inverted.vertex[1].x, 68);
}

struct SliceCase {
  float w, h;
  int expected[8][8];  // dst x, y, w, h, src x, y, w, h
  float caption_top;
};

// The slices run clockwise from the upper left corner. Corners keep their 60 by 60 size and only
// the edges stretch: width 1035 leaves 1035 - 120 = 915 between them and puts the right column at
// 1035 - 60 = 975. The source rectangles are the same for both sizes.
TEST(SkinPaint, EightSlicesInOrderForTheDialogsButtonSizes) {
  const SliceCase cases[] = {
      {1035, 435,
       {{1, 1, 60, 60, 0, 0, 60, 60},
        {60, 1, 915, 60, 60, 1, 840, 60},
        {975, 1, 60, 60, 900, 1, 60, 60},
        {975, 60, 60, 315, 900, 60, 60, 255},
        {975, 375, 60, 60, 900, 315, 60, 60},
        {60, 375, 915, 60, 60, 315, 840, 60},
        {1, 375, 60, 60, 0, 315, 60, 60},
        {1, 60, 60, 315, 1, 60, 60, 255}},
       110},
      {435, 315,
       {{1, 1, 60, 60, 0, 0, 60, 60},
        {60, 1, 315, 60, 60, 1, 840, 60},
        {375, 1, 60, 60, 900, 1, 60, 60},
        {375, 60, 60, 195, 900, 60, 60, 255},
        {375, 255, 60, 60, 900, 315, 60, 60},
        {60, 255, 315, 60, 60, 315, 840, 60},
        {1, 255, 60, 60, 0, 315, 60, 60},
        {1, 60, 60, 195, 1, 60, 60, 255}},
       50},
  };
  for (const auto& c : cases) {
    // A fresh geometry per size, since PlanFace can carry values over from an earlier call.
    SliceGeometry g;
    const auto p = PlanFace("n.bmp", c.w, c.h, int(c.w / 15), int(c.h / 15), false, g);
    for (int i = 0; i < 8; ++i) {
      const auto& s = p.copies[i];
      const int got[8] = {s.dst_x, s.dst_y, s.dst_w, s.dst_h, s.src_x, s.src_y, s.src_w, s.src_h};
      for (int k = 0; k < 8; ++k) EXPECT_EQ(got[k], c.expected[i][k]) << c.w << "x" << c.h << " slice " << i + 1 << " field " << k;
    }
    // Centred, then raised by 10: (435 - 195) / 2 - 10 = 110.
    EXPECT_FLOAT_EQ(brisalo::CaptionTop(c.h, 195), c.caption_top);
  }
}

// The shared geometry is what carries the first call's numbers into the second; 70000 does not fit
// a signed 16-bit value, so the width results stay those of 1035.
TEST(SkinPaint, ASizeBeyondSixteenBitsKeepsThePreviousGeometry) {
  SliceGeometry g;
  PlanFace("n.bmp", 1035, 435, 69, 29, false, g);
  const auto p = PlanFace("n.bmp", 70000, 435, 4666, 29, false, g);
  EXPECT_EQ(p.copies[1].dst_w, 915);  // previous inner width
  EXPECT_EQ(p.copies[2].dst_x, 975);
  EXPECT_EQ(g.inner_h, 315);
}

}  // namespace
