// The surface of a skin button: a control of the dialog form (ControlKind::SkinButton) with a
// retained back buffer that the caller paints by a plan, and a window-less caption label drawn
// over it.
#pragma once
#include <cstdint>
#include <string>

#include "platform/dialog.h"
#include "platform/types.h"

namespace plat {

// A corner of a vertical gradient: pixels, 16-bit channels with the intensity in the high byte.
struct TriVertex {
  std::int32_t x = 0, y = 0;
  std::uint16_t red = 0, green = 0, blue = 0, alpha = 0;
};

// One PaintPicture: the source rectangle of the picture stretched onto the destination, twips.
struct PictureCopy {
  std::int32_t dst_x = 0, dst_y = 0, dst_w = 0, dst_h = 0;
  std::int32_t src_x = 0, src_y = 0, src_w = 0, src_h = 0;
};

// One repaint of the face, executed in this order: clear the back buffer to the back colour, the
// vertical gradient of GradientFill(vertices, one rectangle record, GRADIENT_FILL_RECT_V), the
// picture copies from `picture`, refresh. Both backends execute it through the one painter of
// backends/shared/skin_face.h.
struct FacePaint {
  TriVertex vertex[2];
  std::uint32_t upper_left = 0, lower_right = 0;  // the rectangle record's vertex indices
  std::string picture;                             // an embedded 24-bit bitmap
  PictureCopy copies[8];
};

void SkinPaint(ControlId id, const FacePaint& paint);

// The control's size in twips and its inner size in pixels.
float SkinWidthTwips(ControlId id);
float SkinHeightTwips(ControlId id);
int SkinInnerWidthPixels(ControlId id);
int SkinInnerHeightPixels(ControlId id);

// Back style: 1 opaque (the back buffer shows), 0 transparent (only the caption shows).
void SkinSetBackStyle(ControlId id, int style);

// The caption label, in twips relative to the control.
void SkinSetCaption(ControlId id, const std::string& text);
void SkinSetCaptionFont(ControlId id, const Font& font);
void SkinSetCaptionColour(ControlId id, Colour colour);
// A disabled caption is drawn greyed.
void SkinSetCaptionEnabled(ControlId id, bool enabled);
void SkinPlaceCaption(ControlId id, float left, float top, float width, float height);

// Whether the control answers (its Enabled): one that does not is left out of the keyboard's
// order and is unavailable to screen readers; its window still takes the focus by a click.
void SkinSetAvailable(ControlId id, bool available);

// The property-changed notice to the host's design data.
void SkinPropertyChanged(ControlId id, const std::string& property);

}  // namespace plat
