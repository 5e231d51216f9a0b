// The preview form and the window functions that embed it in another program's window (the
// little monitor of the system's display settings). Positions of the form are in twips, those of
// its image in pixels, as the forms runtime measures them.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/types.h"

namespace plat {

// GetWindowRect for the host, a window of another program: its outer rectangle in screen pixels.
// False, with the rectangle untouched, when the handle names no window. (The dialog's
// GetWindowRect speaks of the program's own windows only.)
bool HostWindowRect(WindowHandle host, Rect& rect);

struct PreviewWindowLook {
  std::string caption;
  Colour back;          // seen only where the picture does not cover the form
  std::string picture;  // the embedded picture (assets/generated) that the image shows
};

// Loads the preview form hidden: no border, no title bar, no task-bar button, no input handlers,
// one image that stretches its picture. on_unload runs when the form is closed or destroyed from
// outside (its host goes); the window is gone afterwards, and with it the program's last window.
void LoadPreviewWindow(const PreviewWindowLook& look, std::function<void()> on_unload);
WindowHandle PreviewWindowHandle();
// Makes the loaded preview form a child window of the host, a window of another program, keeping
// the rest of its style.
void EmbedPreview(WindowHandle host);
// Queues a request to close the window and returns; the window closes when events next run.
void QueueCloseRequest(WindowHandle window);
// Position relative to the parent's client area and size, both in twips.
void PreviewWindowMove(std::int32_t left, std::int32_t top);
void PreviewWindowResize(std::int32_t width, std::int32_t height);
// The image, in pixels of the form.
void PreviewImagePlace(float left, float top, float width, float height);
// Shows the form without owner, not modally.
void PreviewWindowShow();

}  // namespace plat
