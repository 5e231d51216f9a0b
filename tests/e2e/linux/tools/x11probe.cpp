// x11probe: looks at an X display for the end-to-end tests.
//   cursor-visible          1 when the cursor on the screen has any visible pixel, else 0
//   top                     id of the topmost mapped top-level window
//   info ID                 x y width height override-redirect(0/1) mapped(0/1)
//   titles ID               _NET_WM_NAME, then WM_NAME (each on a line, "-" when missing)
//   count TITLE             how many top-level windows (or windows one level below) have this title
//   make-window TITLE [framed] [wm-name-only]
//                           maps a 200x100 window with this title (inside a frame window of its
//                           own with "framed", as a window manager would put it), prints its id
//                           and lives until killed
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

Display* d = nullptr;

int Usage() {
  std::fprintf(stderr, "usage: x11probe cursor-visible | top | info ID | titles ID | count TITLE | make-window TITLE [framed] [wm-name-only]\n");
  return 2;
}

// The windows walked belong to other programs and may be destroyed between two requests: an
// error about a window that is gone makes that request fail, as a missing window does, instead
// of ending the probe. Any other error is a fault of the probe's own and still ends it.
int WindowGone(Display* display, XErrorEvent* e) {
  if (e->error_code == BadWindow || e->error_code == BadDrawable || e->error_code == BadMatch) return 0;
  char text[256];
  XGetErrorText(display, e->error_code, text, sizeof text);
  std::fprintf(stderr, "x11probe: X error: %s (request %d)\n", text, e->request_code);
  std::exit(3);
}

std::vector<Window> Children(Window w) {
  Window root, parent, *kids = nullptr;
  unsigned int n = 0;
  std::vector<Window> out;
  if (XQueryTree(d, w, &root, &parent, &kids, &n) && kids) {
    out.assign(kids, kids + n);
    XFree(kids);
  }
  return out;
}

std::string NetName(Window w) {
  Atom type;
  int format;
  unsigned long n, after;
  unsigned char* data = nullptr;
  std::string out = "-";
  if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), 0, 1024, False,
                         XInternAtom(d, "UTF8_STRING", False), &type, &format, &n, &after, &data) == Success &&
      data && type != None) {
    out.assign(reinterpret_cast<char*>(data), n);
  }
  if (data) XFree(data);
  return out;
}

std::string WmName(Window w) {
  XTextProperty text{};
  std::string out = "-";
  if (XGetWMName(d, w, &text) && text.value) {
    char** list = nullptr;
    int n = 0;
    if (Xutf8TextPropertyToTextList(d, &text, &list, &n) >= Success && n > 0) out = list[0];
    if (list) XFreeStringList(list);
    XFree(text.value);
  }
  return out;
}

int CursorVisible() {
  int event_base, error_base;
  if (!XFixesQueryExtension(d, &event_base, &error_base)) {
    std::fprintf(stderr, "no XFIXES\n");
    return 3;
  }
  XFixesCursorImage* image = XFixesGetCursorImage(d);
  if (!image) return 3;
  bool visible = false;
  for (int i = 0; i < image->width * image->height; ++i)
    if ((image->pixels[i] >> 24) & 0xFF) visible = true;
  std::printf("%d\n", visible ? 1 : 0);
  XFree(image);
  return 0;
}

int Top() {
  Window top = 0;
  for (Window w : Children(DefaultRootWindow(d))) {
    XWindowAttributes a;
    if (XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable) top = w;  // bottom to top
  }
  std::printf("%lu\n", top);
  return top ? 0 : 1;
}

int Info(Window w) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, w, &a)) return 1;
  int x = 0, y = 0;
  Window child;
  XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child);
  std::printf("%d %d %d %d %d %d\n", x, y, a.width, a.height, a.override_redirect ? 1 : 0,
              a.map_state == IsViewable ? 1 : 0);
  return 0;
}

int Count(const std::string& title) {
  int n = 0;
  for (Window w : Children(DefaultRootWindow(d))) {
    if (NetName(w) == title || WmName(w) == title) ++n;
    for (Window c : Children(w))
      if (NetName(c) == title || WmName(c) == title) ++n;
  }
  std::printf("%d\n", n);
  return 0;
}

int MakeWindow(const std::string& title, bool framed, bool wm_name_only) {
  const Window root = DefaultRootWindow(d);
  Window parent = root;
  if (framed) {
    parent = XCreateSimpleWindow(d, root, 10, 10, 220, 130, 0, 0, 0x808080);
    XStoreName(d, parent, "frame");
    XMapWindow(d, parent);
  }
  const Window w = XCreateSimpleWindow(d, parent, framed ? 10 : 20, framed ? 20 : 20, 200, 100, 0, 0, 0xFFFFFF);
  if (!wm_name_only)
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), XInternAtom(d, "UTF8_STRING", False), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(title.data()),
                    static_cast<int>(title.size()));
  // WM_NAME as UTF-8 text, converted to STRING or COMPOUND_TEXT as the text needs.
  XTextProperty text{};
  char* list[] = {const_cast<char*>(title.c_str())};
  if (Xutf8TextListToTextProperty(d, list, 1, XStdICCTextStyle, &text) >= Success) {
    XSetWMName(d, w, &text);
    XFree(text.value);
  }
  XMapWindow(d, w);
  XSync(d, False);
  std::printf("%lu\n", w);
  std::fflush(stdout);
  for (;;) pause();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "x11probe: cannot open the display\n");
    return 3;
  }
  XSetErrorHandler(WindowGone);
  const std::string cmd = argv[1];
  if (cmd == "cursor-visible") return CursorVisible();
  if (cmd == "top") return Top();
  if (cmd == "info" && argc == 3) return Info(std::strtoul(argv[2], nullptr, 0));
  if (cmd == "titles" && argc == 3) {
    const Window w = std::strtoul(argv[2], nullptr, 0);
    std::printf("%s\n%s\n", NetName(w).c_str(), WmName(w).c_str());
    return 0;
  }
  if (cmd == "count" && argc == 3) return Count(argv[2]);
  if (cmd == "make-window" && argc >= 3) {
    bool framed = false, wm_name_only = false;
    for (int i = 3; i < argc; ++i) {
      if (std::strcmp(argv[i], "framed") == 0) framed = true;
      else if (std::strcmp(argv[i], "wm-name-only") == 0) wm_name_only = true;
      else return Usage();
    }
    return MakeWindow(argv[2], framed, wm_name_only);
  }
  return Usage();
}
