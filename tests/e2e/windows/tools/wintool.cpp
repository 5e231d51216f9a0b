// Looks at the windows of other processes the way Windows would, for the Wine tests.
//   wintool find TITLE     FindWindowA(NULL, TITLE); prints the window's facts, exit 0 found, 1 not
//   wintool cursor         prints whether the foreground thread shows the cursor
// Output goes to a file named by the environment variable WINTOOL_OUT when set (a console-less
// Wine process has no usable standard output), else to standard output.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

FILE* Out() {
  static FILE* out = nullptr;
  if (!out) {
    const char* path = std::getenv("WINTOOL_OUT");
    out = path ? std::fopen(path, "w") : stdout;
    if (!out) out = stdout;
  }
  return out;
}

int Find(const char* title) {
  HWND w = FindWindowA(nullptr, title);
  if (!w) {
    std::fprintf(Out(), "found=0\n");
    return 1;
  }
  RECT r{};
  GetWindowRect(w, &r);
  const LONG style = GetWindowLongA(w, GWL_STYLE);
  const LONG ex = GetWindowLongA(w, GWL_EXSTYLE);
  wchar_t caption[256] = {};
  GetWindowTextW(w, caption, 256);
  std::fprintf(Out(),
               "found=1\nrect=%ld,%ld,%ld,%ld\nscreen=%d,%d\npopup=%d\ncaption_bar=%d\nthick_frame=%d\n"
               "topmost=%d\ntoolwindow=%d\nappwindow=%d\nvisible=%d\nowner=%d\ncaption_length=%d\n",
               r.left, r.top, r.right, r.bottom, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
               (style & WS_POPUP) != 0, (style & WS_CAPTION) == WS_CAPTION, (style & WS_THICKFRAME) != 0,
               (ex & WS_EX_TOPMOST) != 0, (ex & WS_EX_TOOLWINDOW) != 0, (ex & WS_EX_APPWINDOW) != 0,
               IsWindowVisible(w) != 0, GetWindow(w, GW_OWNER) != nullptr, lstrlenW(caption));
  return 0;
}

int Cursor() {
  CURSORINFO info{};
  info.cbSize = sizeof info;
  if (!GetCursorInfo(&info)) {
    std::fprintf(Out(), "cursor_query_failed=1\n");
    return 2;
  }
  std::fprintf(Out(), "cursor_showing=%d\n", (info.flags & CURSOR_SHOWING) != 0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int rc = 2;
  if (argc == 3 && std::string(argv[1]) == "find") rc = Find(argv[2]);
  else if (argc == 2 && std::string(argv[1]) == "cursor") rc = Cursor();
  else std::fprintf(Out(), "usage: wintool find TITLE | wintool cursor\n");
  std::fflush(Out());
  return rc;
}
