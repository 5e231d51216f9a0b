#include "backends/linux/qt_app.h"

#include "backends/linux/display_choice.h"
#include "backends/linux/x11/hack.h"
#include "backends/linux/media/device_threads.h"

#include <sys/stat.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace plat::linux_qt {

namespace {
int g_argc = 0;
char** g_argv = nullptr;
QApplication* g_app = nullptr;

std::vector<QPointer<QWidget>>& Windows() {
  static std::vector<QPointer<QWidget>> windows;
  return windows;
}
std::vector<QPointer<QWindow>>& BareWindows() {
  static std::vector<QPointer<QWindow>> windows;
  return windows;
}

// Qt's accessibility bridge asks the session bus as the first window shows. Where there is no
// session bus (no address given, and no user bus at $XDG_RUNTIME_DIR/bus, where the D-Bus
// libraries look next), libdbus would start one of its own through dbus-launch, and that bus
// would outlive the program. An address of no transport makes every D-Bus library give up at
// once instead; a session bus that exists is used as ever.
void KeepToAnExistingSessionBus() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address && *address) return;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat bus{};
  if (runtime && *runtime && stat((std::string(runtime) + "/bus").c_str(), &bus) == 0 && S_ISSOCK(bus.st_mode)) return;
  setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}
}  // namespace

int& CursorDisplayCount() {
  static int count = 0;  // ShowCursor's display count: the cursor shows while it is 0 or more
  return count;
}

void SetArguments(int argc, char** argv) {
  g_argc = argc;
  g_argv = argv;
}
int ArgumentCount() { return g_argc; }

namespace {
std::string g_argument_text;
bool g_argument_text_set = false;
}  // namespace
void SetArgumentText(const std::string& text) {
  g_argument_text = text;
  g_argument_text_set = true;
}
const std::string* ArgumentText() { return g_argument_text_set ? &g_argument_text : nullptr; }
char** Arguments() { return g_argv; }

bool AppExists() { return g_app != nullptr; }

namespace {
bool X11Reachable();
bool WaylandReachable();
QApplication& StartQt(const char* platform, bool reachable, const char* needed);
}  // namespace

QApplication& App() {
  if (g_app) return *g_app;
  if (TheDisplaySystem() == DisplaySystem::kWayland) {
    // Qt checks every frame callback against a timer of 100 ms and counts a window whose callback
    // is late as hidden: a wake-up more each frame of a window Qt paints (the dialog; the saver's
    // windows show buffers of their own, without frame callbacks), and nothing a window needs.
    // 0 turns the check off; the user's own value is kept.
    setenv("QT_WAYLAND_FRAME_CALLBACK_TIMEOUT", "0", 0);
    // Where Qt's Wayland platform is not installed, XWayland (when there is one) takes its place.
    QApplication& app = StartQt(X11Reachable() ? "wayland;xcb" : "wayland", WaylandReachable(), "a Wayland display");
    if (QGuiApplication::platformName() != QLatin1String("wayland")) SetDisplaySystem(DisplaySystem::kX11);
    return app;
  }
  return StartQt("xcb", X11Reachable(), "an X11 display (XWayland on a Wayland desktop)");
}

namespace {
bool X11Reachable() {
  int screen = 0;
  xcb_connection_t* probe = xcb_connect(nullptr, &screen);
  const bool reachable = probe && xcb_connection_has_error(probe) == 0;
  if (probe) xcb_disconnect(probe);
  return reachable;
}

// The compositor's socket: WAYLAND_DISPLAY is a name in XDG_RUNTIME_DIR, or a path of its own.
bool WaylandReachable() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  if (!name || !name[0]) name = "wayland-0";
  std::string path = name;
  if (path[0] != '/') {
    const char* run = std::getenv("XDG_RUNTIME_DIR");
    if (!run || !run[0]) return false;
    path = std::string(run) + "/" + path;
  }
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

QApplication& StartQt(const char* platform, bool reachable, const char* needed) {
  // Without a display Qt would abort with a core dump; say what is wrong and end instead.
  if (!reachable) {
    const char* variable = std::strncmp(platform, "wayland", 7) == 0 ? "WAYLAND_DISPLAY" : "DISPLAY";
    const char* name = std::getenv(variable);
    if (name && name[0])
      std::fprintf(stderr, "brisalo needs %s; cannot open \"%s\"\n", needed, name);
    else
      std::fprintf(stderr, "brisalo needs %s; %s is not set\n", needed, variable);
    _exit(1);
  }
  setenv("QT_QPA_PLATFORM", platform, 1);
  KeepToAnExistingSessionBus();
  static int argc = g_argc;
  static char* fallback[] = {const_cast<char*>("brisalo"), nullptr};
  // Qt may remove the arguments it knows; it gets a copy so that the command line stays whole.
  static std::vector<char*> argv;
  if (g_argv && g_argc > 0) {
    argv.assign(g_argv, g_argv + g_argc);
  } else {
    argv.assign(fallback, fallback + 1);
    argc = 1;
  }
  argv.push_back(nullptr);
  g_app = new QApplication(argc, argv.data());  // lives until the process ends
  g_app->setQuitOnLastWindowClosed(false);      // RunEventLoop decides when the program is done
  // The media devices' answers run on this thread, in the event loop and in yields.
  linuxmedia::SetAnswerDelivery([](std::function<void()> answer) {
    QMetaObject::invokeMethod(g_app, std::move(answer), Qt::QueuedConnection);
  });
  // Every pointer event counts as one mouse move: the saver ends after a number of them. The xcb
  // platform turns the merging of queued moves on while the application is made, so this
  // comes after it.
  QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
  return *g_app;
}
}  // namespace

void RegisterWindow(QWidget* window) {
  auto& windows = Windows();
  windows.erase(std::remove_if(windows.begin(), windows.end(), [](const QPointer<QWidget>& w) { return w.isNull(); }),
                windows.end());
  windows.emplace_back(window);
  ApplyCursor();
}

void RegisterWindow(QWindow* window) {
  auto& windows = BareWindows();
  windows.erase(std::remove_if(windows.begin(), windows.end(), [](const QPointer<QWindow>& w) { return w.isNull(); }),
                windows.end());
  windows.emplace_back(window);
  ApplyCursor();
}

bool AnyWindowLeft() {
  if (!g_app) return false;
  if (linux_hack::Active()) return true;  // the daemon's window: the saver ends when told to
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) return true;
  for (const auto& w : BareWindows())
    if (!w.isNull() && w->isVisible()) return true;
  return false;
}

void ApplyCursor() {
  const bool hidden = CursorDisplayCount() < 0;
  for (const auto& w : Windows()) {
    if (w.isNull()) continue;
    if (hidden)
      w->setCursor(Qt::BlankCursor);
    else
      w->unsetCursor();
  }
  for (const auto& w : BareWindows()) {
    if (w.isNull()) continue;
    if (hidden)
      w->setCursor(Qt::BlankCursor);
    else
      w->unsetCursor();
  }
}

void FlushDisplay() {
  if (!g_app) return;
  if (auto* x11 = g_app->nativeInterface<QNativeInterface::QX11Application>())
    if (xcb_connection_t* c = x11->connection()) xcb_flush(c);
}

}  // namespace plat::linux_qt
