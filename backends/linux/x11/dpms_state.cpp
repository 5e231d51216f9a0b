// The DPMS query through Xlib, apart from Qt, whose headers clash with Xlib's.
#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>

#include "backends/linux/x11/display_power.h"

namespace plat::linux_saver {

bool MonitorPoweredOff(_XDisplay* display) {
  static const bool has_dpms = [display] {
    int event_base = 0, error_base = 0;
    return display && DPMSQueryExtension(display, &event_base, &error_base) && DPMSCapable(display);
  }();
  if (!has_dpms || !display) return false;
  CARD16 level = DPMSModeOn;
  BOOL enabled = False;
  return DPMSInfo(display, &level, &enabled) && enabled && level != DPMSModeOn;
}

}  // namespace plat::linux_saver
