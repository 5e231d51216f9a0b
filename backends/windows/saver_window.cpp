// The saver's window on Win32: a borderless topmost popup with no task-bar button, drawing into a
// 32-bit top-down DIB section through the shared rasteriser. Each frame shows the rectangle drawn
// since the last one, and nothing when nothing was drawn.
#include "platform/saver_window.h"
#include "platform/system.h"

#include <windows.h>
#include <windowsx.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "backends/shared/display_areas.h"
#include "backends/windows/backend.h"
#include "backends/windows/text.h"

namespace plat {
namespace {

struct Saver {
  HWND hwnd = nullptr;
  SaverWindowHandlers handlers;
  SaverWindowLook look{};
  HBRUSH form_brush = nullptr;
  // The picture box: its place in the window and its back buffer.
  RECT display{};
  HDC memory_dc = nullptr;
  HBITMAP dib = nullptr;
  HGDIOBJ previous_bitmap = nullptr;
  HDC window_dc = nullptr;  // the window's own device context, once a frame has been shown
  DisplayAreas areas;  // the buffer's monitor areas and what each drew since the last frame
  std::uint32_t* bits = nullptr;
  bool button_down = false;
  // Activation: the window has it (from its first activation on), and its unload has begun.
  bool active = false;
  bool unloading = false;
  HPOWERNOTIFY display_power = nullptr;  // the system tells of the display turning off and on
};

// Wine 8 sends no WM_DISPLAYCHANGE when the X server's monitors change under it: the list of
// monitors is also compared every three seconds, so the window follows there too. Under Wine one
// look costs about 0.8 ms and wakes its display services (measured: once a second took about
// 1.5 % of a core in all, every two seconds about 0.8 %); on Windows it costs microseconds.
constexpr UINT_PTR kDesktopWatchTimer = 2;
std::vector<Rect> known_monitors;

bool SameMonitors(const std::vector<Rect>& a, const std::vector<Rect>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].left != b[i].left || a[i].top != b[i].top || a[i].right != b[i].right || a[i].bottom != b[i].bottom)
      return false;
  return true;
}

Saver saver;

void ReleaseBuffer() {
  if (saver.memory_dc) {
    SelectObject(saver.memory_dc, saver.previous_bitmap);
    DeleteDC(saver.memory_dc);
  }
  if (saver.dib) DeleteObject(saver.dib);
  saver.memory_dc = nullptr;
  saver.dib = nullptr;
  saver.bits = nullptr;
  saver.areas.Attach(nullptr, 0, 0, 0, 0);
}

// Copies a rectangle of the back buffer (in buffer coordinates) to the window.
void Blit(HDC dc, int left, int top, int width, int height) {
  BitBlt(dc, saver.display.left + left, saver.display.top + top, width, height, saver.memory_dc, left, top, SRCCOPY);
}

}  // namespace

void SaverDisplayShowFrame() {
  if (!saver.hwnd || !saver.memory_dc) return;
  const std::vector<Rect> changed = saver.areas.TakeFrame();
  if (changed.empty() || !IsWindowVisible(saver.hwnd)) return;
  // The window's own device context (CS_OWNDC) stays valid while the window lives: no GetDC a frame.
  if (!saver.window_dc) saver.window_dc = GetDC(saver.hwnd);
  for (const Rect& r : changed) Blit(saver.window_dc, r.left, r.top, r.right - r.left, r.bottom - r.top);
  // GDI may keep the copy in its batch: it must have read the DIB section before the drawing
  // changes it again (a clear would otherwise show as a hole in the old tree).
  GdiFlush();
}

// The frame's copy has been flushed already: GDI has read the buffer.
void SaverDisplayBeginDrawing() {}

namespace {

void Paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  const int saved = SaveDC(dc);  // the clipping below must not outlive this paint in our own DC
  if (saver.memory_dc) {
    Blit(dc, 0, 0, saver.display.right - saver.display.left, saver.display.bottom - saver.display.top);
    ExcludeClipRect(dc, saver.display.left, saver.display.top, saver.display.right, saver.display.bottom);
    saver.areas.Shown();  // all of it is on the screen now
  }
  FillRect(dc, &ps.rcPaint, saver.form_brush);
  RestoreDC(dc, saved);
  EndPaint(hwnd, &ps);
  GdiFlush();  // as after every frame: the DIB section is read before the drawing goes on
}

void Run(const std::function<void()>& handler) {
  if (handler) handler();
}

// Another program's window took the foreground: the saver ends, as the system's own screen savers
// do (WM_ACTIVATEAPP with FALSE, WM_ACTIVATE with WA_INACTIVE). Only once per loss, and only after the saver had been active, so that
// the messages of its own activation at start end nothing; a window of this process (the password
// check's dialog) and the window's own destruction in the exit take nothing away.
void ActivationChanged(bool now_active, HWND other) {
  if (now_active) {
    saver.active = true;
    return;
  }
  DWORD other_process = 0;
  if (other) GetWindowThreadProcessId(other, &other_process);
  if (!saver.active || saver.unloading || other_process == GetCurrentProcessId()) return;
  saver.active = false;
  Run(saver.handlers.stop);
}

// The display turned off (0), on (1) or dimmed (2, still seen: on). While it is off, the look at
// the monitors every three seconds would be the only wake-up left: it stops too.
void DisplayPowerSetting(const POWERBROADCAST_SETTING& setting) {
  if (!IsEqualGUID(setting.PowerSetting, GUID_CONSOLE_DISPLAY_STATE) || setting.DataLength < sizeof(DWORD)) return;
  DWORD state = 0;
  std::memcpy(&state, setting.Data, sizeof state);
  const bool on = state != 0;
  if (on)
    SetTimer(saver.hwnd, kDesktopWatchTimer, 3000, nullptr);
  else
    KillTimer(saver.hwnd, kDesktopWatchTimer);
  if (saver.handlers.display_power) saver.handlers.display_power(on);
}

LRESULT CALLBACK SaverWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_MOUSEMOVE: {
      // Where the pointer is on the desktop: the window moving under a pointer at rest (the
      // desktop changed) does not make it a new position.
      POINT at{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
      ClientToScreen(hwnd, &at);
      if (saver.handlers.mouse_move) saver.handlers.mouse_move({at.x, at.y});
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      saver.button_down = true;
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      if (saver.button_down) {
        saver.button_down = false;
        Run(saver.handlers.click);
      }
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      Run(saver.handlers.key_down);
      return 0;
    case WM_ACTIVATE:
      ActivationChanged(LOWORD(wparam) != WA_INACTIVE, reinterpret_cast<HWND>(lparam));
      return DefWindowProcW(hwnd, message, wparam, lparam);
    case WM_ACTIVATEAPP:
      ActivationChanged(wparam != FALSE, nullptr);
      return 0;
    case WM_POWERBROADCAST:
      if (wparam == PBT_POWERSETTINGCHANGE) DisplayPowerSetting(*reinterpret_cast<const POWERBROADCAST_SETTING*>(lparam));
      return TRUE;
    case WM_DPICHANGED:
      // The cover is laid out in every monitor's physical pixels, whatever the scale of the
      // monitor the system counts the window on: the suggested rectangle (scaled) is not taken.
      return 0;
    case WM_DISPLAYCHANGE:  // may come several times for one change: the form lets them settle
      known_monitors = Monitors();
      Run(saver.handlers.desktop_changed);
      return 0;
    case WM_TIMER:
      if (wparam == kDesktopWatchTimer) {
        std::vector<Rect> now = Monitors();
        if (!SameMonitors(now, known_monitors)) {
          known_monitors = std::move(now);
          Run(saver.handlers.desktop_changed);
        }
        return 0;
      }
      return DefWindowProcW(hwnd, message, wparam, lparam);
    case WM_ERASEBKGND:
      return 1;  // the paint covers everything
    case WM_PAINT:
      Paint(hwnd);
      return 0;
    case WM_DESTROY:
      if (saver.hwnd == hwnd) {
        saver.hwnd = nullptr;
        saver.window_dc = nullptr;
      }
      winplat::ProgramWindowClosed();
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wparam, lparam);
  }
}

}  // namespace

void LoadSaverWindow(const SaverWindowLook& look, SaverWindowHandlers handlers) {
  saver.look = look;
  saver.handlers = std::move(handlers);
  saver.form_brush = CreateSolidBrush(look.form_back);
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_OWNDC;  // a device context of its own: presenting a frame costs no set-up
  wc.lpfnWndProc = SaverWindowProc;
  wc.hInstance = instance;
  wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(100));
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  wc.lpszClassName = winplat::kSaverClass;
  RegisterClassExW(&wc);
  // The caption through the W function, so that it shows on every system locale.
  saver.hwnd = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, wc.lpszClassName,
                               winplat::Utf8ToWide(look.caption).c_str(), WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                               instance, nullptr);
  if (saver.hwnd) winplat::ProgramWindowOpened();
  known_monitors = Monitors();
  if (saver.hwnd) SetTimer(saver.hwnd, kDesktopWatchTimer, 3000, nullptr);
  // The system sends the display's state at once, then at each change.
  if (saver.hwnd)
    saver.display_power = RegisterPowerSettingNotification(saver.hwnd, &GUID_CONSOLE_DISPLAY_STATE, DEVICE_NOTIFY_WINDOW_HANDLE);
}

void SaverWindowMove(int left, int top) {
  SetWindowPos(saver.hwnd, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void SaverWindowResize(int width, int height) {
  SetWindowPos(saver.hwnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int SaverWindowInnerWidth() {
  RECT r{};
  GetClientRect(saver.hwnd, &r);
  return r.right - r.left;
}

int SaverWindowInnerHeight() {
  RECT r{};
  GetClientRect(saver.hwnd, &r);
  return r.bottom - r.top;
}

void SaverDisplayPlace(int left, int top, int width, int height) {
  if (width <= 0 || height <= 0) return;
  const bool same_size = saver.memory_dc && saver.display.right - saver.display.left == width &&
                         saver.display.bottom - saver.display.top == height;
  saver.display = {left, top, left + width, top + height};
  if (!same_size) {
    ReleaseBuffer();
    std::uint32_t* bits = nullptr;
    saver.dib = winplat::TopDownDib(width, height, &bits);
    if (!saver.dib) return;
    saver.memory_dc = CreateCompatibleDC(nullptr);
    saver.previous_bitmap = SelectObject(saver.memory_dc, saver.dib);
    saver.bits = bits;
  }
  GdiFlush();
  saver.areas.Attach(saver.bits, width, height, saver.look.display_back, GetSysColor(COLOR_WINDOWTEXT));
  if (saver.hwnd) InvalidateRect(saver.hwnd, nullptr, FALSE);
}

void SaverDisplayAreas(const std::vector<Rect>& areas) {
  if (!saver.bits) return;
  GdiFlush();  // the last frame is read before the buffer is cleared
  saver.areas.SetAreas(areas);
  if (saver.hwnd) InvalidateRect(saver.hwnd, nullptr, FALSE);
}

int SaverDisplayAreaCount() { return saver.areas.Count(); }

DrawingSurface& SaverDisplayArea(int index) { return saver.areas.Area(index); }

void SaverWindowSetNormalState() {
  // A minimised or maximised window is restored; a hidden one stays hidden until it is shown.
  if (IsIconic(saver.hwnd) || IsZoomed(saver.hwnd)) ShowWindow(saver.hwnd, SW_RESTORE);
}

void SaverWindowShow() {
  ShowWindow(saver.hwnd, SW_SHOW);
  SetForegroundWindow(saver.hwnd);  // the keys come to the saver
  UpdateWindow(saver.hwnd);
}

void SaverWindowMakeTopmost() {
  SetWindowPos(saver.hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);  // 0x13
}

WindowHandle SaverWindowHandle() { return static_cast<WindowHandle>(reinterpret_cast<INT_PTR>(saver.hwnd)); }

DrawingSurface& SaverDisplay() { return saver.areas.Area(0); }

void UnloadSaverWindow() {
  saver.unloading = true;
  if (saver.display_power) UnregisterPowerSettingNotification(saver.display_power);
  saver.display_power = nullptr;
  if (saver.hwnd) DestroyWindow(saver.hwnd);
  ReleaseBuffer();
}

}  // namespace plat
