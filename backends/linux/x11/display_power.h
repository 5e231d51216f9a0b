// The monitor's power as the X server's DPMS tells it, for the saver window: the saver sleeps
// while the monitor is off.
#pragma once
#include <functional>

struct _XDisplay;

namespace plat::linux_saver {

// True when the server has DPMS and says the monitor is in standby, suspended or off.
bool MonitorPoweredOff(_XDisplay* display);

// Tells `changed(on)` of each change of the monitor's power from now on.
void WatchDisplayPower(std::function<void(bool on)> changed);
// A frame is being shown: looks at the monitor's power when the last look is 2 s old.
void LookAtDisplayPowerAtFrame();

}  // namespace plat::linux_saver
