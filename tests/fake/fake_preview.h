// The recording stand-in for the preview window services. Calls go to the shared log of
// fake_platform.h, so their order against the other services shows.
#pragma once
#include <cstdint>
#include <functional>
#include <map>

#include "platform/types.h"

namespace fake {

struct PreviewState {
  std::map<plat::WindowHandle, plat::Rect> windows;  // the other programs' windows that exist
  plat::WindowHandle form = 0x7100;                  // the preview form's handle once loaded
  bool loaded = false;
  std::function<void()> on_unload;
};

PreviewState& P();
void ResetPreview();
// Unloads the form as the platform does when its host goes: runs the unload handler.
void UnloadPreviewForm();

}  // namespace fake
