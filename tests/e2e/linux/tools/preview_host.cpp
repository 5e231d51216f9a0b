// A stand-in for the display settings of a desktop: a frame window holding a host window, into
// which `brisalo /p <id>` embeds its preview; and the queries the preview test makes.
//   preview_host window W H X Y   the host's screen position and size; prints its id, then reads
//                                 lines from stdin: "destroy" destroys the host and answers
//                                 "destroyed"; end of input ends the tool
//   preview_host children ID      one line per child of ID: id x y width height viewable name
//   preview_host watch            prints "ready", then "mapped <id>" for every window mapped on
//                                 the root until its standard input ends
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include <sys/select.h>
#include <unistd.h>

namespace {

int HostWindow(Display* d, int w, int h, int x, int y) {
  const int screen = DefaultScreen(d);
  // The frame stands 20 pixels left of and 30 above the host, as a dialog around its preview.
  Window frame = XCreateSimpleWindow(d, RootWindow(d, screen), x - 20, y - 30, w + 40, h + 60, 0, 0, 0x404040);
  // Magenta: whatever the preview leaves uncovered shows in a screenshot.
  Window host = XCreateSimpleWindow(d, frame, 20, 30, w, h, 0, 0, 0xFF00FF);
  XStoreName(d, frame, "Preview host");
  XSelectInput(d, host, ExposureMask);
  XMapWindow(d, host);
  XMapWindow(d, frame);
  for (XEvent e;;) {
    XNextEvent(d, &e);
    if (e.type == Expose && e.xexpose.window == host) break;
  }
  std::printf("%lu\n", host);
  std::fflush(stdout);
  for (std::string line; std::getline(std::cin, line);) {
    if (line == "destroy") {
      XDestroyWindow(d, host);
      XSync(d, False);
      std::printf("destroyed\n");
      std::fflush(stdout);
    }
  }
  return 0;
}

int Children(Display* d, Window parent) {
  Window root, up, *kids = nullptr;
  unsigned n = 0;
  if (!XQueryTree(d, parent, &root, &up, &kids, &n)) return 1;
  for (unsigned i = 0; i < n; ++i) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, kids[i], &a)) continue;
    char* name = nullptr;
    XFetchName(d, kids[i], &name);
    std::printf("%lu %d %d %d %d %d %s\n", kids[i], a.x, a.y, a.width, a.height, a.map_state == IsViewable ? 1 : 0,
                name ? name : "-");
    if (name) XFree(name);
  }
  if (kids) XFree(kids);
  return 0;
}

int Watch(Display* d) {
  XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
  XSync(d, False);
  std::printf("ready\n");
  std::fflush(stdout);
  const int x = ConnectionNumber(d);
  for (;;) {
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == MapNotify) std::printf("mapped %lu\n", e.xmap.window);
      std::fflush(stdout);
    }
    fd_set fds;
    FD_ZERO(&fds);
    FD_SET(0, &fds);
    FD_SET(x, &fds);
    if (select(x + 1, &fds, nullptr, nullptr, nullptr) < 0) return 1;
    if (FD_ISSET(0, &fds)) {
      char buffer[64];
      if (read(0, buffer, sizeof buffer) <= 0) break;
    }
  }
  XSync(d, False);
  while (XPending(d)) {
    XEvent e;
    XNextEvent(d, &e);
    if (e.type == MapNotify) std::printf("mapped %lu\n", e.xmap.window);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "preview_host: no display\n");
    return 2;
  }
  const std::string what = argc > 1 ? argv[1] : "";
  if (what == "window" && argc == 6)
    return HostWindow(d, std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
  if (what == "children" && argc == 3) return Children(d, std::strtoul(argv[2], nullptr, 10));
  if (what == "watch") return Watch(d);
  std::fprintf(stderr, "usage: preview_host window W H X Y | children ID | watch\n");
  return 2;
}
