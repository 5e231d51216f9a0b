// Times a program from outside, as a user meets it, over X11:
//   xprobe startup TITLE PROGRAM [ARGS...]   exec to window shown, and to the first trunk drawn
//   xprobe exit key|move[:N[:GAP]] RUNS PROGRAM [ARGS...]  input event to the end of the process;
//                                            with move, N separate moves (30 unless given), GAP ms
//                                            apart (3 unless given), come first; the next is timed
// For exit, XPROBE_WHEN_SHOWN names a shell command run once the window shows, before the
// random wait (e.g. to kill the sound server), and XPROBE_SEED seeds that wait (12345).
// Results are printed one line per run ("startup window_ms trunk_ms", "exit ms"); the caller
// computes medians and percentiles.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

double NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

std::string Title(Display* d, Window w) {
  const Atom net_wm_name = XInternAtom(d, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(d, w, net_wm_name, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
          Success && data) {
    title.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
  }
  if (title.empty()) {
    char* name = nullptr;
    if (XFetchName(d, w, &name) && name) {
      title = name;
      XFree(name);
    }
  }
  return title;
}

// A viewable top-level window (or a child of one, under a window manager) with that title.
Window FindViewable(Display* d, const std::string& title) {
  Window root = DefaultRootWindow(d), parent = 0, *kids = nullptr;
  unsigned n = 0;
  if (!XQueryTree(d, root, &root, &parent, &kids, &n)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < n && !found; ++i) {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(d, kids[i], &a) || a.map_state != IsViewable) continue;
    if (Title(d, kids[i]) == title) found = kids[i];
  }
  if (kids) XFree(kids);
  return found;
}

unsigned long PixelAt(Display* d, int x, int y) {
  XImage* img = XGetImage(d, DefaultRootWindow(d), x, y, 1, 1, AllPlanes, ZPixmap);
  if (!img) return ~0UL;
  const unsigned long p = XGetPixel(img, 0, 0) & 0xFFFFFF;
  XDestroyImage(img);
  return p;
}

pid_t Spawn(char** argv) {
  const pid_t pid = fork();
  if (pid == 0) {
    execv(argv[0], argv);
    _exit(127);
  }
  return pid;
}

// Waits for the child to end; returns the time it ended, or a negative number after the limit.
double WaitEnd(pid_t pid, double limit_ms) {
  const double start = NowMs();
  for (;;) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return NowMs();
    if (NowMs() - start > limit_ms) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    usleep(100);
  }
}

int Startup(Display* d, const std::string& title, char** argv) {
  const int w = DisplayWidth(d, DefaultScreen(d)), h = DisplayHeight(d, DefaultScreen(d));
  const double t0 = NowMs();
  const pid_t pid = Spawn(argv);
  double shown = -1, trunk = -1;
  while (NowMs() - t0 < 10000) {
    if (shown < 0 && FindViewable(d, title)) shown = NowMs() - t0;
    // The trunk: black pixels 50 above the bottom centre, where only the trunk is drawn first.
    if (shown >= 0 && title == "Talvane_Main" && PixelAt(d, w / 2, h - 50) == 0) {
      trunk = NowMs() - t0;
      break;
    }
    if (shown >= 0 && title != "Talvane_Main") break;
    usleep(200);
  }
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  std::printf("startup %.2f %.2f\n", shown, trunk);
  return shown < 0 ? 1 : 0;
}

int Exit(Display* d, bool key, int moves_before, int gap_us, int runs, char** argv) {
  const char* seed = std::getenv("XPROBE_SEED");
  const char* when_shown = std::getenv("XPROBE_WHEN_SHOWN");
  std::mt19937 gen(seed ? static_cast<unsigned>(std::strtoul(seed, nullptr, 10)) : 12345u);
  std::uniform_real_distribution<double> wait_ms(200, 2500);
  const int w = DisplayWidth(d, DefaultScreen(d)), h = DisplayHeight(d, DefaultScreen(d));
  const KeyCode space = XKeysymToKeycode(d, XStringToKeysym("space"));
  for (int r = 0; r < runs; ++r) {
    XTestFakeMotionEvent(d, -1, w / 2, h / 3, CurrentTime);  // a resting place before the start
    XSync(d, False);
    const pid_t pid = Spawn(argv);
    const double t0 = NowMs();
    while (!FindViewable(d, "Talvane_Main") && NowMs() - t0 < 10000) usleep(500);
    if (when_shown && *when_shown && std::system(when_shown) != 0) std::fprintf(stderr, "xprobe: '%s' failed\n", when_shown);
    // The random moment comes before the moves: a burst counts only the moves of the last 2 s.
    usleep(static_cast<useconds_t>(wait_ms(gen) * 1000));
    int moves = 0;
    if (!key) {
      // Separate pointer moves, each its own event; the one after them is timed.
      for (; moves < moves_before; ++moves) {
        XTestFakeMotionEvent(d, -1, w / 2 + 1 + (moves % 2), h / 3 + moves, CurrentTime);
        XSync(d, False);
        usleep(static_cast<useconds_t>(gap_us));
      }
    }
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      std::printf("exit -1 (ended before the input)\n");
      continue;
    }
    const double sent = NowMs();
    if (key) {
      XTestFakeKeyEvent(d, space, True, CurrentTime);
      XTestFakeKeyEvent(d, space, False, CurrentTime);
    } else {
      XTestFakeMotionEvent(d, -1, w / 2 + 40, h / 3 + 40, CurrentTime);
    }
    XFlush(d);
    const double ended = WaitEnd(pid, 5000);
    std::printf("exit %.3f\n", ended < 0 ? -1.0 : ended - sent);
    std::fflush(stdout);
    usleep(100000);
  }
  return 0;
}

}  // namespace

// Windows come and go while the probe walks the tree (a program starting, another ending): a
// request about a window that has just gone fails, which must not end the probe (Xlib's own
// handler exits, leaving the timed program running).
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

int main(int argc, char** argv) {
  XSetErrorHandler(IgnoreXErrors);
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "xprobe: no X display\n");
    return 2;
  }
  if (argc >= 4 && std::strcmp(argv[1], "startup") == 0) return Startup(d, argv[2], argv + 3);
  if (argc >= 5 && std::strcmp(argv[1], "exit") == 0) {
    const bool key = std::strcmp(argv[2], "key") == 0;
    int moves_before = 30, gap_ms = 3;
    if (std::strncmp(argv[2], "move:", 5) == 0) std::sscanf(argv[2] + 5, "%d:%d", &moves_before, &gap_ms);
    return Exit(d, key, moves_before, gap_ms * 1000, std::atoi(argv[3]), argv + 4);
  }
  std::fprintf(stderr, "usage: xprobe startup TITLE PROGRAM [ARGS] | xprobe exit key|move[:N[:GAP]] RUNS PROGRAM [ARGS]\n");
  return 2;
}
