// Stands in until the Linux backend of these services lands, so that the program links meanwhile.
// It is linked after everything else and only where nothing else defines a function: once the
// real backend is there, this file is no longer used; delete it then.
#include "platform/skin_button.h"

namespace plat {

void SkinPaint(ControlId, const FacePaint&) {}
float SkinWidthTwips(ControlId) { return 0; }
float SkinHeightTwips(ControlId) { return 0; }
int SkinInnerWidthPixels(ControlId) { return 0; }
int SkinInnerHeightPixels(ControlId) { return 0; }
void SkinSetBackStyle(ControlId, int) {}
void SkinSetCaption(ControlId, const std::string&) {}
void SkinSetCaptionFont(ControlId, const Font&) {}
void SkinSetCaptionColour(ControlId, Colour) {}
void SkinSetCaptionEnabled(ControlId, bool) {}
void SkinPlaceCaption(ControlId, float, float, float, float) {}
void SkinPropertyChanged(ControlId, const std::string&) {}

}  // namespace plat
