#include "backends/linux/x11/hack.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QScreen>
#include <QSocketNotifier>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <memory>

#include "backends/linux/qt_app.h"
#include "platform/system.h"

// After Qt: Xlib's macros would clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace plat::linux_hack {

namespace {

bool g_active = false;
std::uint32_t g_window = 0;
int g_signal_pipe[2] = {-1, -1};

// Seconds that the clean end may take before the process simply ends: the daemon waits for its
// hack, and a sound server that does not answer must not keep the screen from unblanking.
constexpr unsigned kCleanEndSeconds = 3;

// Async-signal-safe: one byte into the pipe, and the bound on the end; the event loop does the rest.
void OnSignal(int) {
  const int saved = errno;
  const char byte = 1;
  if (write(g_signal_pipe[1], &byte, 1) < 0) {
  }
  alarm(kCleanEndSeconds);  // SIGALRM keeps its default action: the end of the process
  errno = saved;
}

// The root window of the screen Qt opened (the one DISPLAY names).
xcb_window_t RootOfDefaultScreen() {
  auto* x11 = linux_qt::App().nativeInterface<QNativeInterface::QX11Application>();
  Display* display = x11 ? x11->display() : nullptr;
  return display ? static_cast<xcb_window_t>(XDefaultRootWindow(display)) : 0;
}

}  // namespace

void Begin(std::uint32_t window) {
  g_active = true;
  g_window = window;
  if (pipe2(g_signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaction(s, &action, nullptr);
}

bool Active() { return g_active; }

std::uint32_t TargetWindow() {
  if (g_window == 0) g_window = RootOfDefaultScreen();
  return g_window;
}

bool WindowPlace(std::uint32_t window, Rect& place) {
  auto* x11 = linux_qt::App().nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (!c) return false;
  xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
  if (!g) return false;
  const int width = g->width, height = g->height;
  const xcb_window_t root = g->root;
  free(g);
  int x = 0, y = 0;
  if (xcb_translate_coordinates_reply_t* t =
          xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, root, 0, 0), nullptr)) {
    x = t->dst_x;
    y = t->dst_y;
    free(t);
  }
  place = {x, y, x + width, y + height};
  return true;
}

bool TargetIsPreview() {
  if (g_window == 0) return false;  // the root window: the whole screen
  Rect place;
  if (!WindowPlace(g_window, place)) return false;
  const int width = place.right - place.left, height = place.bottom - place.top;
  // The monitor under the window's centre, in the X server's pixels.
  const QPoint centre(place.left + width / 2, place.top + height / 2);
  for (const QScreen* s : QGuiApplication::screens()) {
    const QRect r = s->geometry();
    const double ratio = s->devicePixelRatio();
    const QRect device(QPoint(r.left(), r.top()), QSize(qRound(r.width() * ratio), qRound(r.height() * ratio)));
    if (device.contains(centre)) return width < device.width() && height < device.height();
  }
  return false;
}

namespace {
constexpr const char* kMusicPlayer = "_BRISALO_MUSIC_PLAYER";

// Takes the X selection of this name for the rest of the process's life, unless another process
// holds it: true when it is now ours (or there is no display, so nothing to share it with).
bool ClaimSelectionForLife(const char* name) {
  static Display* d = XOpenDisplay(nullptr);  // a connection of its own, open while the process lives
  if (!d) return true;
  const Atom selection = XInternAtom(d, name, False);
  // The selection is owned by an unmapped window of this connection: the X server gives the
  // selection up when the process ends, however it ends, so no stale claim is ever left behind.
  XSetWindowAttributes attributes{};
  const Window owner = XCreateWindow(d, DefaultRootWindow(d), -1, -1, 1, 1, 0, CopyFromParent, InputOnly,
                                     CopyFromParent, 0, &attributes);
  // Looking and taking as one step: while the server is grabbed no other start's request runs.
  XGrabServer(d);
  const bool free = XGetSelectionOwner(d, selection) == None;
  if (free) XSetSelectionOwner(d, selection, owner, CurrentTime);
  XUngrabServer(d);
  const bool ours = free && XGetSelectionOwner(d, selection) == owner;
  if (!ours) XDestroyWindow(d, owner);
  XFlush(d);
  return ours;
}
}  // namespace

// One instance a display plays the music: the first to claim it, for as long as it runs.
bool ElectMusicPlayer() { return ClaimSelectionForLife(kMusicPlayer); }

void AwaitMusicTurn(std::function<void()> on_turn) {
  // The X server says when the player's claim goes (its process ends, however it ends): a
  // connection of its own asks for those events, and the event loop wakes only for them.
  static Display* watch = XOpenDisplay(nullptr);  // for the process's life, like the claim
  int event_base = 0, error_base = 0;
  if (!watch || !XFixesQueryExtension(watch, &event_base, &error_base)) return;
  const Atom selection = XInternAtom(watch, kMusicPlayer, False);
  XFixesSelectSelectionInput(watch, DefaultRootWindow(watch), selection,
                             XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask |
                                 XFixesSelectionClientCloseNotifyMask);
  XSync(watch, False);
  static QSocketNotifier* notifier = nullptr;  // one wait a process
  auto turn = std::make_shared<std::function<void()>>(std::move(on_turn));
  // A free claim is taken; several waiting instances race for it, and the server lets one win.
  auto try_claim = [selection, turn]() {
    if (!*turn || XGetSelectionOwner(watch, selection) != None || !ElectMusicPlayer()) return;
    if (notifier) notifier->setEnabled(false);
    const std::function<void()> now = std::move(*turn);
    *turn = nullptr;
    now();
  };
  // The player may have ended between the lost claim and the watch.
  try_claim();
  if (!*turn) return;
  linux_qt::App();
  delete notifier;
  notifier = new QSocketNotifier(ConnectionNumber(watch), QSocketNotifier::Read);
  QObject::connect(notifier, &QSocketNotifier::activated, [event_base, try_claim] {
    // The claim's own round trips may read further events into the queue: drained until none waits.
    do {
      bool changed = false;
      while (XPending(watch) > 0) {
        XEvent e;
        XNextEvent(watch, &e);
        if (e.type == event_base + XFixesSelectionNotify) changed = true;
      }
      if (changed) try_claim();
    } while (XPending(watch) > 0);
  });
}

void OnTermination(std::function<void()> on_end) {
  if (g_signal_pipe[0] < 0) return;
  linux_qt::App();
  static QSocketNotifier* notifier = nullptr;  // one for the process's life
  delete notifier;
  notifier = new QSocketNotifier(g_signal_pipe[0], QSocketNotifier::Read);
  QObject::connect(notifier, &QSocketNotifier::activated, [end = std::move(on_end)] {
    char buffer[16];
    while (read(g_signal_pipe[0], buffer, sizeof buffer) > 0) {
    }
    notifier->setEnabled(false);  // one end is enough; a second signal changes nothing
    if (end)
      end();
    else
      EndProcess();
  });
}

}  // namespace plat::linux_hack
