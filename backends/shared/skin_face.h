// The skin button's face, painted once for both backends: the plan of one paint (platform/
// skin_button.h) executed into a 32-bit buffer at the display's scale, and where the caption's
// text goes. The backends only show the buffer and draw the caption's text where this says.
#pragma once
#include <cstdint>

#include "backends/shared/pictures.h"
#include "platform/skin_button.h"
#include "platform/types.h"

namespace plat::skin {

// The dialog and its pictures are designed for 15 twips a pixel (96 dpi): a state picture is
// 64 x 25 pixels, 960 x 375 twips, and the plan's source rectangles are twips of the picture at
// that resolution, whatever the display's.
inline constexpr float kDesignTwipsPerPixel = 15.0f;

// The caller's buffer (0xFFRRGGBB a pixel, `stride` pixels a row) and the display's scale.
struct Target {
  std::uint32_t* pixels = nullptr;
  int width = 0, height = 0, stride = 0;
  float twips_per_pixel_x = 15.0f, twips_per_pixel_y = 15.0f;
};

// The system's colours that the face uses: the control's back colour (the button face), and
// the two of a disabled caption.
struct SystemColours {
  Colour face = Rgb(240, 240, 240);
  Colour highlight = Rgb(255, 255, 255);
  Colour grey_text = Rgb(109, 109, 109);
};

// One repaint: the buffer cleared to the face colour; the vertical gradient between the plan's
// two vertices, each row interpolated between the upper and the lower vertex's colour, over the
// rectangle they span with its lower and right edges left out (as GradientFill fills it); then
// the eight slices of `picture`, each source rectangle stretched onto its destination (nearest
// pixel). Destinations are twips at the display's scale; both edges of each are rounded, so the
// frame closes at every scale. Slices of no size are skipped, and everything is clipped.
void PaintFace(const FacePaint& plan, const pictures::Image& picture, Colour face, const Target& target);

// The caption's text in drawing order: one pass in the caption colour, or, for a disabled
// caption, a light copy one pixel (at 96 dpi; scaled with the display) down and to the right
// under the text in the grey text colour, as a disabled label is drawn.
struct TextPass {
  Rect rect;  // pixels of the control
  Colour colour = 0;
};
struct CaptionText {
  int passes = 0;
  TextPass pass[2];
};
CaptionText PlaceCaptionText(float left, float top, float width, float height, bool enabled, Colour colour,
                             const SystemColours& system, float twips_per_pixel_x, float twips_per_pixel_y);

}  // namespace plat::skin
