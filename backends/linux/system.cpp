// Operating-system services on Linux/X11. The instance guard and the search for the program's
// own windows are in instances.cpp.
#include "platform/system.h"

#include <limits.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "backends/linux/qt_app.h"

namespace plat {

// X11 has no window that all programs agree the user works in without a window manager; the
// dialog then belongs to none, as a plain /c from a terminal expects.
WindowHandle ForegroundWindow() { return 0; }

std::int32_t ShowCursor(bool show) {
  int& count = linux_qt::CursorDisplayCount();
  count += show ? 1 : -1;
  if (linux_qt::AppExists()) linux_qt::ApplyCursor();  // windows made later apply it themselves
  return count;
}

// Linux has none of the 9x family's password services: locking is the desktop's job.
bool HasLegacyPasswordServices() { return false; }

// No desktop service on X11 keeps a "screen saver running" flag for programs to set.
void AnnounceSaverRunning(bool) {}

// Never called, as there are no legacy password services; leaving is always allowed.
bool CheckSaverPassword(WindowHandle) { return true; }

void ChangeSaverPassword(WindowHandle) {}

std::string CommandLine() {
  if (const std::string* given = linux_qt::ArgumentText()) return *given;
  std::string text;
  const int argc = linux_qt::ArgumentCount();
  char** argv = linux_qt::Arguments();
  for (int i = 1; i < argc; ++i) {
    if (i > 1) text += ' ';
    text += argv[i];
  }
  return text;
}

std::string ProgramFolder() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  std::string folder(path, static_cast<std::size_t>(n));
  const std::size_t slash = folder.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : folder.substr(0, slash);
}

float ClockSeconds() {
  // A coarse clock is precise enough (a few milliseconds) and costs a few nanoseconds. The local
  // midnight is worked out again every hour, so a change of the time zone's offset is followed.
  static time_t midnight = 0, valid_until = 0, valid_from = 0;
  timespec ts;
  clock_gettime(CLOCK_REALTIME_COARSE, &ts);
  if (ts.tv_sec >= valid_until || ts.tv_sec < valid_from) {
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    const long since_midnight = local.tm_hour * 3600L + local.tm_min * 60L + local.tm_sec;
    midnight = ts.tv_sec - since_midnight;
    valid_from = ts.tv_sec - (local.tm_min * 60L + local.tm_sec);
    valid_until = valid_from + 3600;
  }
  return static_cast<float>(static_cast<double>(ts.tv_sec - midnight) + ts.tv_nsec * 1e-9);
}

void EndProcess() {
  // What was asked of the X server (the unload of a window) still reaches it; nothing else runs.
  linux_qt::FlushDisplay();
  _exit(0);
}

}  // namespace plat
