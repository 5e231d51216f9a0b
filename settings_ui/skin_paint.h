// The painting of the skin button's face as a plan the platform executes: a vertical two-colour
// gradient over the whole face and a 4-pixel frame cut in eight slices from a state picture.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/skin_button.h"

namespace brisalo {

// The two face colours as red-green-blue texts (first pair red).
inline constexpr const char* kFaceLight = "&HFFFFFF";
inline constexpr const char* kFaceShade = "&HC6C5D7";

// A state picture is 64 x 25 pixels, 960 x 375 twips; the frame is 60 twips wide.
inline constexpr int kStatePictureWidth = 960;
inline constexpr int kStatePictureHeight = 375;
inline constexpr int kFrameWidth = 60;

struct Channels16 {
  std::uint16_t red = 0, green = 0, blue = 0;
};
// Reads "&HRRGGBB" pair by pair and widens each 8-bit value v to v * 256; empty when the text is
// not of that form.
std::optional<Channels16> WidenColourText(const std::string& text);

// The slice geometry of the last paint: the inner sizes, kept when a new one cannot be computed.
struct SliceGeometry {
  std::int16_t inner_w = 0, inner_h = 0;
};

// The eight frame slices for a face of w x h twips, in painting order.
void PlanSlices(float w, float h, SliceGeometry& geometry, plat::PictureCopy (&copies)[8]);

// The whole plan of one paint: gradient (top colour FaceLight unless inverted) and slices.
plat::FacePaint PlanFace(const std::string& picture, float w, float h, int inner_w_px, int inner_h_px,
                         bool invert_gradient, SliceGeometry& geometry);

// The caption's top: (h - label height - 20) / 2 twips, single precision.
float CaptionTop(float h, float label_height);

}  // namespace brisalo
