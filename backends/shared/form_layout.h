// Placement rules of the forms runtime that both dialog backends apply the same way: twips to
// pixels at the display's scale, and how a label meets a text that the font at hand sets wider
// than the design font did.
#pragma once
#include "platform/types.h"

namespace plat::form {

// A position in twips as a pixel edge: rounded to the nearest pixel, halves up. Backends convert
// both edges of a rectangle and take the difference, so that twip ranges that meet still meet
// in pixels at every scale.
int TwipsToPixels(double twips, float twips_per_pixel);

// The pixel rectangle of a control placed at left, top, width, height twips.
Rect PlaceTwips(double left, double top, double width, double height, float twips_per_pixel_x,
                float twips_per_pixel_y);

// A label's rectangle once its text has been measured: sized to the text where the design says
// so; a left-aligned label whose text runs wider than designed grows to the right rather than
// cut the text off. A centred label keeps its size.
Rect LabelRect(const Rect& designed, bool auto_size, bool centred, int text_width, int text_height);

// Where the keyboard's focus is shown, as the system's controls show it: a dotted rectangle around
// a choice's label, a pixel clear of its text to the sides; inside a skin button's frame (4 pixels),
// so that the frame's pixels stay the state picture's. Both in the control's own coordinates:
// the label's rectangle in its container's, the button's from its top-left corner.
Rect ChoiceFocusRect(const Rect& label);
Rect SkinFocusRect(int width, int height);

}  // namespace plat::form
