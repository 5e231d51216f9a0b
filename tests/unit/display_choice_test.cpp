// Which display system the Linux program starts Qt on.
#include <gtest/gtest.h>

#include "backends/linux/display_choice.h"

using plat::linux_qt::ChooseDisplaySystem;
using plat::linux_qt::DisplaySystem;

namespace {

struct Row {
  bool needs_x11;
  const char* qpa;              // QT_QPA_PLATFORM, null when unset
  const char* wayland_display;  // WAYLAND_DISPLAY, null when unset
  DisplaySystem want;
};

TEST(DisplayChoice, Table) {
  const DisplaySystem x11 = DisplaySystem::kX11, wayland = DisplaySystem::kWayland;
  const Row rows[] = {
      {false, nullptr, nullptr, x11},                // only an X display is known
      {false, nullptr, "", x11},                     // set but empty names no compositor
      {false, nullptr, "wayland-0", wayland},        // a Wayland session
      {false, "xcb", "wayland-0", x11},              // the user forces X11 (XWayland)
      {false, "xcb:nograb", "wayland-0", x11},       // with the platform's options
      {false, "wayland", nullptr, wayland},          // the user names Wayland
      {false, "wayland-egl", "wayland-1", wayland},  // or one of its variants
      {false, "offscreen", "wayland-0", wayland},    // another platform: the session decides
      {true, nullptr, "wayland-0", x11},             // the hack and the preview draw into X windows
      {true, "wayland", "wayland-0", x11},
  };
  for (const Row& r : rows)
    EXPECT_EQ(ChooseDisplaySystem(r.needs_x11, r.qpa, r.wayland_display), r.want)
        << "needs_x11 " << r.needs_x11 << " qpa " << (r.qpa ? r.qpa : "(unset)") << " WAYLAND_DISPLAY "
        << (r.wayland_display ? r.wayland_display : "(unset)");
}

}  // namespace
