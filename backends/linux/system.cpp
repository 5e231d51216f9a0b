// Operating-system services on Linux/X11.
#include "platform/system.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <limits.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "backends/linux/qt_app.h"

namespace plat {

namespace {

// A connection of its own, so that the search needs no Qt: a start that ends at once stays fast.
Display* SearchDisplay() {
  static Display* display = XOpenDisplay(nullptr);
  return display;
}

int IgnoreXError(Display*, XErrorEvent*) { return 0; }  // a window may vanish while we look at it

bool PropertyIs(Display* d, Window w, Atom property, Atom type, const std::string& want) {
  Atom actual = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const long max_words = static_cast<long>(want.size() / 4 + 2);
  if (XGetWindowProperty(d, w, property, 0, max_words, False, type, &actual, &format, &count, &after, &data) !=
      Success)
    return false;
  const bool same = data && actual == type && format == 8 && after == 0 && count == want.size() &&
                    std::memcmp(data, want.data(), want.size()) == 0;
  if (data) XFree(data);
  return same;
}

// WM_NAME may be Latin-1 (STRING), COMPOUND_TEXT (Qt's choice for other titles) or UTF-8.
bool WmNameIs(Display* d, Window w, const std::string& want) {
  XTextProperty text{};
  if (!XGetWMName(d, w, &text) || !text.value) return false;
  bool same = false;
  char** list = nullptr;
  int n = 0;
  if (Xutf8TextPropertyToTextList(d, &text, &list, &n) >= Success && n > 0 && list) {
    same = want == list[0];
  }
  if (list) XFreeStringList(list);
  XFree(text.value);
  return same;
}

bool TitleIs(Display* d, Window w, Atom net_wm_name, Atom utf8, const std::string& title) {
  return PropertyIs(d, w, net_wm_name, utf8, title) || WmNameIs(d, w, title);
}

std::vector<Window> Children(Display* d, Window w) {
  Window root = 0, parent = 0, *kids = nullptr;
  unsigned int n = 0;
  std::vector<Window> out;
  if (XQueryTree(d, w, &root, &parent, &kids, &n) && kids) {
    out.assign(kids, kids + n);
    XFree(kids);
  }
  return out;
}

}  // namespace

namespace {

// The top-level window with exactly this title (None when there is none); the search's own
// connection, its error handler set.
Window FindTitled(Display* d, const std::string& title) {
  const Atom net_wm_name = XInternAtom(d, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  for (int s = 0; s < ScreenCount(d); ++s) {
    const std::vector<Window> top = Children(d, RootWindow(d, s));
    for (Window w : top)
      if (TitleIs(d, w, net_wm_name, utf8, title)) return w;
    // Under a window manager a program's window sits inside a frame, one level deeper.
    for (Window frame : top)
      for (Window c : Children(d, frame))
        if (TitleIs(d, c, net_wm_name, utf8, title)) return c;
  }
  return None;
}

}  // namespace

namespace linux_qt {

bool ClaimSelectionForLife(const char* name) {
  Display* d = SearchDisplay();
  if (!d) return true;
  const Atom selection = XInternAtom(d, name, False);
  // The selection is owned by an unmapped window of this connection, which stays open for the
  // life of the process: the X server gives the selection up when the process ends, however
  // it ends, so no stale claim is ever left behind.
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

}  // namespace linux_qt

bool ClaimInstanceGuard() { return linux_qt::ClaimSelectionForLife("_BRISALO_INSTANCE"); }

bool FindWindowByTitle(const std::string& title) {
  Display* d = SearchDisplay();
  if (!d) return false;  // no display: no window can be open
  XErrorHandler previous = XSetErrorHandler(IgnoreXError);
  const bool found = FindTitled(d, title) != None;
  XSync(d, False);
  XSetErrorHandler(previous);
  return found;
}

void BringWindowToFront(const std::string& title) {
  Display* d = SearchDisplay();
  if (!d) return;
  XErrorHandler previous = XSetErrorHandler(IgnoreXError);
  if (const Window w = FindTitled(d, title)) {
    // A window manager is asked to activate it; without one the window is raised and focused.
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = 1;  // a normal application asks
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XRaiseWindow(d, w);
    XWindowAttributes a{};
    if (XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable) XSetInputFocus(d, w, RevertToParent, CurrentTime);
  }
  XSync(d, False);
  XSetErrorHandler(previous);
}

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
  if (Display* d = SearchDisplay()) XFlush(d);
  _exit(0);
}

}  // namespace plat
