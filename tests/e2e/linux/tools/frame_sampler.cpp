// frame_sampler: samples what the screen shows, many times a second, and tells how the picture
// changes: when it is cleared, how it grows, and whether a frame ever shows a clear that is only
// partly done (a torn clear).
//
//   frame_sampler [--title TITLE] [--back RRGGBB] [--interval MS] [--rows N] [--region WxH+X+Y] SECONDS
//
// With --title it first waits (up to 90 s) for a viewable top-level window of that title and
// counts time from then; otherwise from its start. A pixel counts as drawn when it differs from
// the back colour (8080ff unless given). --rows N samples N evenly spaced rows of the screen
// instead of all of it, which costs the X server much less (for benchmarks); otherwise the whole
// screen is read with XShmGetImage every interval (20 ms unless given). --region looks at that
// rectangle of the screen only (one monitor of several), as if it were the whole screen.
//
// Prints key=value lines:
//   samples             number of samples taken
//   window_ms           when the window was seen, from the start of the tool (-1 without --title)
//   first_trunk_ms      first sample with the trunk's pixel (bottom centre, 50 px up) black and
//                       the back colour 30 px left of it, from the window (-1: never)
//   clears              samples that show a new picture: fewer than a tenth of the most pixels
//                       drawn since the last clear, which were at least 1 % of the screen (counted
//                       from the first trunk on; with --rows from the start)
//   clear_ms            the times of the clears
//   min_gap_ms mean_gap_ms  shortest and mean time between two clears (-1 with fewer than two)
//   max_rising          the most samples, within one picture, in which the drawn pixels grew
//   torn                samples that went on clearing what the sample before had begun: a clear
//                       shown in two steps (a frame with the old picture and a cleared hole)
//   torn_ms             their times
//   max_drawn           the most drawn pixels in one sample
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

long long NowNs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

void SleepUntil(long long t) {
  const timespec until{static_cast<time_t>(t / 1000000000), static_cast<long>(t % 1000000000)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
}

std::string Title(Display* d, Window w) {
  std::string out;
  Atom type;
  int format;
  unsigned long n, after;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), 0, 256, False,
                         XInternAtom(d, "UTF8_STRING", False), &type, &format, &n, &after, &data) == Success &&
      data && type != None)
    out.assign(reinterpret_cast<char*>(data), n);
  if (data) XFree(data);
  if (!out.empty()) return out;
  char* name = nullptr;
  if (XFetchName(d, w, &name) && name) {
    out = name;
    XFree(name);
  }
  return out;
}

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }  // windows may vanish while we look

// A viewable window of this title among the root's children or one level below them.
bool WindowShown(Display* d, const std::string& title) {
  Window root, parent, *kids = nullptr;
  unsigned n = 0;
  if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &kids, &n)) return false;
  bool found = false;
  for (unsigned i = 0; i < n && !found; ++i) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, kids[i], &a) || a.map_state != IsViewable) continue;
    if (Title(d, kids[i]) == title) {
      found = true;
      break;
    }
    Window r2, p2, *inner = nullptr;
    unsigned m = 0;
    if (XQueryTree(d, kids[i], &r2, &p2, &inner, &m)) {
      for (unsigned j = 0; j < m && !found; ++j)
        if (XGetWindowAttributes(d, inner[j], &a) && a.map_state == IsViewable && Title(d, inner[j]) == title)
          found = true;
      if (inner) XFree(inner);
    }
  }
  if (kids) XFree(kids);
  return found;
}

struct Image {
  XImage* image = nullptr;
  XShmSegmentInfo shm{};
};

bool MakeImage(Display* d, int width, int height, Image* out) {
  const int screen = DefaultScreen(d);
  out->image = XShmCreateImage(d, DefaultVisual(d, screen), DefaultDepth(d, screen), ZPixmap, nullptr, &out->shm,
                               width, height);
  if (!out->image || out->image->bits_per_pixel != 32) return false;
  out->shm.shmid = shmget(IPC_PRIVATE, out->image->bytes_per_line * height, IPC_CREAT | 0600);
  if (out->shm.shmid < 0) return false;
  out->shm.shmaddr = out->image->data = static_cast<char*>(shmat(out->shm.shmid, nullptr, 0));
  out->shm.readOnly = False;
  const bool ok = XShmAttach(d, &out->shm);
  XSync(d, False);
  shmctl(out->shm.shmid, IPC_RMID, nullptr);
  return ok;
}

int Usage() {
  std::fprintf(stderr,
               "usage: frame_sampler [--title TITLE] [--back RRGGBB] [--interval MS] [--rows N] [--region WxH+X+Y] "
               "SECONDS\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string title;
  std::uint32_t back = 0x8080ff;
  int interval_ms = 20, rows = 0;
  int region_w = 0, region_h = 0, left = 0, top = 0;
  double seconds = -1;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--title" && i + 1 < argc) title = argv[++i];
    else if (a == "--back" && i + 1 < argc) back = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 16));
    else if (a == "--interval" && i + 1 < argc) interval_ms = std::atoi(argv[++i]);
    else if (a == "--rows" && i + 1 < argc) rows = std::atoi(argv[++i]);
    else if (a == "--region" && i + 1 < argc) {
      if (std::sscanf(argv[++i], "%dx%d+%d+%d", &region_w, &region_h, &left, &top) != 4 || region_w <= 0 || region_h <= 0)
        return Usage();
    }
    else if (seconds < 0) seconds = std::atof(argv[i]);
    else return Usage();
  }
  if (seconds <= 0 || interval_ms <= 0) return Usage();
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "frame_sampler: cannot open the display\n");
    return 1;
  }
  XSetErrorHandler(IgnoreErrors);
  if (!XShmQueryExtension(d)) {
    std::fprintf(stderr, "frame_sampler: the X server has no MIT-SHM\n");
    return 1;
  }
  const Window root = DefaultRootWindow(d);
  const int width = region_w > 0 ? region_w : DisplayWidth(d, DefaultScreen(d));
  const int height = region_h > 0 ? region_h : DisplayHeight(d, DefaultScreen(d));
  std::vector<int> sample_rows;
  if (rows > 0) {
    for (int r = 0; r < rows; ++r) sample_rows.push_back((2 * r + 1) * height / (2 * rows));
  }
  Image image;
  if (!MakeImage(d, width, rows > 0 ? 1 : height, &image)) {
    std::fprintf(stderr, "frame_sampler: no shared image\n");
    return 1;
  }

  const long long start = NowNs();
  long long origin = start;
  long long window_ms = -1;
  if (!title.empty()) {
    while (!WindowShown(d, title)) {
      if (NowNs() - start > 90'000'000'000LL) {  // Wine's first start on a loaded machine is that slow
        std::fprintf(stderr, "frame_sampler: no window \"%s\" shown within 90 s\n", title.c_str());
        return 1;
      }
      SleepUntil(NowNs() + 5'000'000);
    }
    origin = NowNs();
    window_ms = (origin - start) / 1000000;
  }

  const std::size_t count = static_cast<std::size_t>(width) * (rows > 0 ? rows : height);
  std::vector<std::uint8_t> drawn(count, 0), was(count, 0);
  const int trunk_x = width / 2, trunk_y = height - 50;
  long samples = 0, first_trunk_ms = -1, max_drawn = 0;
  long prev_drawn = 0, prev_to_back = 0, picture_max = 0, clear_floor = 0;
  int rising = 0, max_rising = 0, torn = 0;
  std::vector<long> clears, torn_at;
  const long long end = origin + static_cast<long long>(seconds * 1e9);
  for (long long next = origin; next < end; next += interval_ms * 1000000LL) {
    SleepUntil(next);
    const long t_ms = (NowNs() - origin) / 1000000;
    bool trunk = false;
    if (rows > 0) {
      for (std::size_t r = 0; r < sample_rows.size(); ++r) {
        XShmGetImage(d, root, image.image, left, top + sample_rows[r], AllPlanes);
        const auto* px = reinterpret_cast<const std::uint32_t*>(image.image->data);
        for (int x = 0; x < width; ++x) drawn[r * width + x] = (px[x] & 0xFFFFFF) != back;
      }
    } else {
      XShmGetImage(d, root, image.image, left, top, AllPlanes);
      const int stride = image.image->bytes_per_line / 4;
      const auto* px = reinterpret_cast<const std::uint32_t*>(image.image->data);
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) drawn[static_cast<std::size_t>(y) * width + x] = (px[y * stride + x] & 0xFFFFFF) != back;
      // Black there, and the back colour beside it: not merely a window that is still black.
      trunk = (px[trunk_y * stride + trunk_x] & 0xFFFFFF) == 0 && (px[trunk_y * stride + trunk_x - 30] & 0xFFFFFF) == back;
    }
    long now_drawn = 0, to_back = 0;
    for (std::size_t i = 0; i < count; ++i) {
      now_drawn += drawn[i];
      to_back += was[i] & !drawn[i];
    }
    if (trunk && first_trunk_ms < 0) first_trunk_ms = t_ms;
    // Before the first trunk the window may still be getting its first paint: no tree yet.
    if (samples > 0 && (first_trunk_ms >= 0 || rows > 0)) {
      // A new picture: nearly all of the one before is gone. A picture that changes as it grows
      // (a curve refined step by step) is still one picture.
      // An erase that takes several frames (a wipe) is one clear: the next picture must first
      // grow well beyond what was left when the clear was seen.
      const long least = std::max(static_cast<long>(count / 100), 2 * clear_floor);
      const bool clear = picture_max > least && now_drawn * 10 < picture_max;
      if (clear) {
        clears.push_back(t_ms);
        rising = 0;
        picture_max = 0;
        clear_floor = now_drawn;
      } else if (now_drawn > prev_drawn) {
        max_rising = std::max(max_rising, ++rising);
      }
      // Drawn pixels go back to the back colour only in a clear, which one frame shows whole: if
      // the sample before also lost drawn pixels, a clear reached the screen in two steps.
      if (to_back > 0 && prev_to_back > 0) {
        ++torn;
        torn_at.push_back(t_ms);
      }
    }
    max_drawn = std::max(max_drawn, now_drawn);
    if (first_trunk_ms >= 0 || rows > 0) picture_max = std::max(picture_max, now_drawn);
    prev_drawn = now_drawn;
    prev_to_back = samples > 0 ? to_back : 0;
    was.swap(drawn);
    ++samples;
  }

  long min_gap = -1;
  double mean_gap = -1;
  if (clears.size() >= 2) {
    min_gap = clears[1] - clears[0];
    for (std::size_t i = 1; i < clears.size(); ++i) min_gap = std::min(min_gap, clears[i] - clears[i - 1]);
    mean_gap = static_cast<double>(clears.back() - clears.front()) / static_cast<double>(clears.size() - 1);
  }
  auto list = [](const std::vector<long>& v) {
    std::string s;
    for (long x : v) s += (s.empty() ? "" : ",") + std::to_string(x);
    return s;
  };
  std::printf("samples=%ld\nwindow_ms=%lld\nfirst_trunk_ms=%ld\nclears=%zu\nclear_ms=%s\n", samples, window_ms,
              first_trunk_ms, clears.size(), list(clears).c_str());
  std::printf("min_gap_ms=%ld\nmean_gap_ms=%.0f\nmax_rising=%d\ntorn=%d\ntorn_ms=%s\nmax_drawn=%ld\n", min_gap, mean_gap,
              max_rising, torn, list(torn_at).c_str(), max_drawn);
  return 0;
}
