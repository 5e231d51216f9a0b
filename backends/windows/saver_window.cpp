// The saver's window on Win32: a borderless topmost popup with no task-bar button, drawing into a
// 32-bit top-down DIB section through the shared rasteriser. Each frame shows the rectangle drawn
// since the last one, and nothing when nothing was drawn.
#include "platform/saver_window.h"

#include <windows.h>

#include "backends/shared/raster.h"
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
  RasterSurface surface;
  bool button_down = false;
};

Saver saver;

void ReleaseBuffer() {
  if (saver.memory_dc) {
    SelectObject(saver.memory_dc, saver.previous_bitmap);
    DeleteDC(saver.memory_dc);
  }
  if (saver.dib) DeleteObject(saver.dib);
  saver.memory_dc = nullptr;
  saver.dib = nullptr;
  saver.surface.Attach(nullptr, 0, 0, 0);
}

// Copies a rectangle of the back buffer (in buffer coordinates) to the window.
void Blit(HDC dc, int left, int top, int width, int height) {
  BitBlt(dc, saver.display.left + left, saver.display.top + top, width, height, saver.memory_dc, left, top, SRCCOPY);
}

void PresentDirty() {
  if (!saver.hwnd || !saver.memory_dc) return;
  const DirtyRect d = saver.surface.TakeDirty();
  if (d.Empty() || !IsWindowVisible(saver.hwnd)) return;
  // The window's own device context (CS_OWNDC) stays valid while the window lives: no GetDC a frame.
  if (!saver.window_dc) saver.window_dc = GetDC(saver.hwnd);
  Blit(saver.window_dc, d.left, d.top, d.right - d.left, d.bottom - d.top);
  // GDI may keep the copy in its batch: it must have read the DIB section before the drawing
  // changes it again (a clear would otherwise show as a hole in the old tree).
  GdiFlush();
}

void Paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  const int saved = SaveDC(dc);  // the clipping below must not outlive this paint in our own DC
  if (saver.memory_dc) {
    Blit(dc, 0, 0, saver.display.right - saver.display.left, saver.display.bottom - saver.display.top);
    ExcludeClipRect(dc, saver.display.left, saver.display.top, saver.display.right, saver.display.bottom);
    saver.surface.TakeDirty();  // all of it is on the screen now
  }
  FillRect(dc, &ps.rcPaint, saver.form_brush);
  RestoreDC(dc, saved);
  EndPaint(hwnd, &ps);
  GdiFlush();  // as after every frame: the DIB section is read before the drawing goes on
}

void Run(const std::function<void()>& handler) {
  if (handler) handler();
}

LRESULT CALLBACK SaverWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_MOUSEMOVE:
      Run(saver.handlers.mouse_move);
      return 0;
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
  wc.lpszClassName = L"BrisaloSaver";
  RegisterClassExW(&wc);
  // The caption through the W function, so that it shows on every system locale.
  saver.hwnd = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, wc.lpszClassName,
                               winplat::Utf8ToWide(look.caption).c_str(), WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                               instance, nullptr);
  if (saver.hwnd) winplat::ProgramWindowOpened();
  winplat::SetFramePresenter(&PresentDirty);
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
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down: row 0 is the top row, as the rasteriser draws
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    saver.dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!saver.dib) return;
    saver.memory_dc = CreateCompatibleDC(nullptr);
    saver.previous_bitmap = SelectObject(saver.memory_dc, saver.dib);
    saver.surface.Attach(static_cast<std::uint32_t*>(bits), width, height, width);
    saver.surface.SetBackColour(saver.look.display_back);
    saver.surface.SetForeColour(GetSysColor(COLOR_WINDOWTEXT));
    saver.surface.Clear();
  }
  if (saver.hwnd) InvalidateRect(saver.hwnd, nullptr, FALSE);
}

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

DrawingSurface& SaverDisplay() { return saver.surface; }

void UnloadSaverWindow() {
  if (saver.hwnd) DestroyWindow(saver.hwnd);
  ReleaseBuffer();
}

}  // namespace plat
