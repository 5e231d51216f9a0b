// A stand-in for the display settings of Windows in the Wine tests: a dialog-like frame holding
// a host window, the one whose handle `Brisalo.scr /p` receives.
//   preview_host host W H X Y    a host of W x H whose screen position is X, Y
//   preview_host embed W H X Y   the same, with the preview of this very program embedded in it
//                                (Wine shows another process's child window in no screenshot)
//   preview_host query HOST      the facts of the host's child titled "Preview Window"
// Results are "key=value" lines in the file named by PREVIEW_HOST_OUT. While the host lives, the
// file named by PREVIEW_HOST_COMMAND is read every 50 ms: "destroy" destroys the host.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/events.h"
#include "startup/preview.h"

namespace {

HWND g_host = nullptr;
bool g_embedded = false;

void Report(const std::string& line) {
  const char* path = std::getenv("PREVIEW_HOST_OUT");
  FILE* out = path ? std::fopen(path, "a") : stdout;
  if (!out) return;
  std::fprintf(out, "%s\n", line.c_str());
  if (out != stdout) std::fclose(out);
}

std::string RectText(HWND w) {
  RECT r{};
  ::GetWindowRect(w, &r);
  char b[80];
  std::snprintf(b, sizeof b, "%ld,%ld,%ld,%ld", r.left, r.top, r.right, r.bottom);
  return b;
}

std::string Command() {
  const char* path = std::getenv("PREVIEW_HOST_COMMAND");
  FILE* in = path ? std::fopen(path, "r") : nullptr;
  if (!in) return "";
  char b[64] = {};
  const std::size_t n = std::fread(b, 1, sizeof b - 1, in);
  std::fclose(in);
  std::string s(b, n);
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
  return s;
}

void CALLBACK Poll(HWND, UINT, UINT_PTR, DWORD) {
  if (g_host && Command() == "destroy") {
    HWND host = g_host;
    g_host = nullptr;
    DestroyWindow(host);
    Report("destroyed=1");
    if (!g_embedded) PostQuitMessage(0);
  }
}

LRESULT CALLBACK HostProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_ERASEBKGND) {
    RECT r;
    GetClientRect(hwnd, &r);
    HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));  // what the preview leaves uncovered shows
    FillRect(reinterpret_cast<HDC>(wparam), &r, magenta);
    DeleteObject(magenta);
    return 1;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

int Host(int w, int h, int x, int y, bool embed) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = HostProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
  wc.lpszClassName = L"PreviewHost";
  RegisterClassExW(&wc);
  wc.lpfnWndProc = DefWindowProcW;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = L"PreviewHostFrame";
  RegisterClassExW(&wc);
  // The frame stands 20 pixels left of and 30 above the host, as a dialog around its preview.
  HWND frame = CreateWindowExW(0, L"PreviewHostFrame", L"Preview host", WS_POPUP | WS_VISIBLE, x - 20, y - 30,
                               w + 40, h + 60, nullptr, nullptr, instance, nullptr);
  g_host = CreateWindowExW(0, L"PreviewHost", L"", WS_CHILD | WS_VISIBLE, 20, 30, w, h, frame, nullptr, instance,
                           nullptr);
  if (!frame || !g_host) return 1;
  UpdateWindow(frame);
  Report("host=" + std::to_string(static_cast<long long>(reinterpret_cast<INT_PTR>(g_host))));
  SetTimer(nullptr, 0, 50, Poll);
  if (embed) {
    g_embedded = true;
    brisalo::ShowPreview(static_cast<std::int32_t>(reinterpret_cast<INT_PTR>(g_host)));
    Report("shown=1");
    // The backend's own loop, which runs while a window of the preview is left.
    plat::RunEventLoop();
    Report("loop_ended=1");
    return 0;
  }
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}

int Query(HWND host) {
  HWND child = FindWindowExW(host, nullptr, nullptr, L"Preview Window");
  if (!child) {
    Report("found=0");
    return 1;
  }
  DWORD host_process = 0, child_process = 0;
  GetWindowThreadProcessId(host, &host_process);
  GetWindowThreadProcessId(child, &child_process);
  const LONG style = GetWindowLongA(child, GWL_STYLE);
  const LONG ex = GetWindowLongA(child, GWL_EXSTYLE);
  Report("found=1");
  Report("parent_is_host=" + std::to_string(GetParent(child) == host));
  Report("ancestor_is_host=" + std::to_string(GetAncestor(child, GA_PARENT) == host));
  Report("rect=" + RectText(child));
  Report("host_rect=" + RectText(host));
  Report("visible=" + std::to_string(IsWindowVisible(child) != 0));
  Report("child_style=" + std::to_string((style & WS_CHILD) != 0));
  Report("caption_bar=" + std::to_string((style & WS_CAPTION) != 0));
  Report("border=" + std::to_string((style & (WS_BORDER | WS_THICKFRAME | WS_DLGFRAME)) != 0));
  Report("toolwindow=" + std::to_string((ex & WS_EX_TOOLWINDOW) != 0));
  Report("other_process=" + std::to_string(host_process != child_process));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "";
  if ((what == "host" || what == "embed") && argc == 6)
    return Host(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), what == "embed");
  if (what == "query" && argc == 3)
    return Query(reinterpret_cast<HWND>(static_cast<INT_PTR>(std::strtoll(argv[2], nullptr, 10))));
  std::fprintf(stderr, "usage: preview_host host|embed W H X Y | query HOST\n");
  return 2;
}
