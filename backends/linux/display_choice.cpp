#include "backends/linux/display_choice.h"

#include <cstring>

namespace plat::linux_qt {

namespace {
DisplaySystem g_system = DisplaySystem::kX11;

bool StartsWith(const char* text, const char* prefix) {
  return text && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}
}  // namespace

DisplaySystem ChooseDisplaySystem(bool needs_x11, const char* qpa, const char* wayland_display) {
  if (needs_x11) return DisplaySystem::kX11;
  // "xcb" and "wayland" as Qt reads them: a platform name, maybe followed by its options.
  if (StartsWith(qpa, "xcb")) return DisplaySystem::kX11;
  if (StartsWith(qpa, "wayland")) return DisplaySystem::kWayland;
  return wayland_display && wayland_display[0] ? DisplaySystem::kWayland : DisplaySystem::kX11;
}

void SetDisplaySystem(DisplaySystem system) { g_system = system; }
DisplaySystem TheDisplaySystem() { return g_system; }

}  // namespace plat::linux_qt
