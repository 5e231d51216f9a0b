// Two plain windows of a process of their own, for the Wine tests of the settings dialog's owner:
// "Brisalo Host", which the test hands to Brisalo.scr as /c:HWND, and "Brisalo Other", which the
// test makes the foreground window. Their handles go to a file as "host=N" and "other=N" lines.
// The process ends when the host is closed, or after three minutes.
//   owner_host OUT
#include <windows.h>

#include <cstdio>

namespace {

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcW(hwnd, msg, wp, lp);
}

long long Decimal(HWND w) { return static_cast<long long>(reinterpret_cast<INT_PTR>(w)); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  HINSTANCE inst = GetModuleHandleW(nullptr);
  WNDCLASSW wc{};
  wc.lpfnWndProc = Proc;
  wc.hInstance = inst;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = L"BrisaloTestHost";
  RegisterClassW(&wc);
  HWND host = CreateWindowExW(0, wc.lpszClassName, L"Brisalo Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 300,
                              200, nullptr, nullptr, inst, nullptr);
  HWND other = CreateWindowExW(0, wc.lpszClassName, L"Brisalo Other", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 700,
                               20, 250, 150, nullptr, nullptr, inst, nullptr);
  if (!host || !other) return 1;
  FILE* out = std::fopen(argv[1], "w");
  if (!out) return 1;
  std::fprintf(out, "host=%lld\nother=%lld\n", Decimal(host), Decimal(other));
  std::fclose(out);
  SetTimer(nullptr, 0, 180000, nullptr);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_TIMER && msg.hwnd == nullptr) break;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
