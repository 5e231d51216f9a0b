// Which display system the Linux program runs on. The saver and the settings dialog run natively
// on a Wayland session; the XScreenSaver hack and the preview need X11 (a window of another
// process to draw into), as does anything run where only an X display is known.
#pragma once
#include <string>

namespace plat::linux_qt {

enum class DisplaySystem { kX11, kWayland };

// qpa is QT_QPA_PLATFORM and wayland_display WAYLAND_DISPLAY (null when unset); needs_x11 is true
// for the hack and the preview. A platform the user names wins where the mode allows it.
DisplaySystem ChooseDisplaySystem(bool needs_x11, const char* qpa, const char* wayland_display);

// Chosen once by main(), before any Qt object exists; App() starts Qt on it.
void SetDisplaySystem(DisplaySystem system);
DisplaySystem TheDisplaySystem();

}  // namespace plat::linux_qt
