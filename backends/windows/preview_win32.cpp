// The preview form on Win32: a borderless popup, made a child of the host window that the
// display settings name on the command line (a window of another process), showing the embedded
// picture stretched over the image's rectangle.
#include <windows.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "backends/shared/embedded.h"
#include "platform/preview_window.h"
#include "platform/system.h"
#include "backends/windows/backend.h"
#include "backends/windows/text.h"
#include "backends/windows/win32_words.h"

namespace plat {
namespace {

struct Preview {
  HWND hwnd = nullptr;
  HBRUSH back = nullptr;
  std::function<void()> on_unload;
  bool unloaded = false;
  RECT image{};
  // The picture as a packed DIB: its header, then its rows.
  std::vector<unsigned char> dib;
  const BITMAPINFO* info = nullptr;
  const void* bits = nullptr;
};

Preview preview;

HWND Hwnd(WindowHandle window) { return reinterpret_cast<HWND>(static_cast<INT_PTR>(window)); }

// A bitmap file as the generator writes it: the file header, then header and rows as a DIB.
void LoadPicture(const std::string& name) {
  const assets::Blob* blob = assets::Find(name);
  if (!blob || blob->size < sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)) return;
  BITMAPFILEHEADER file;
  std::memcpy(&file, blob->data, sizeof file);
  if (file.bfType != 0x4D42 || file.bfOffBits >= blob->size) return;
  preview.dib.assign(blob->data + sizeof file, blob->data + blob->size);
  preview.info = reinterpret_cast<const BITMAPINFO*>(preview.dib.data());
  preview.bits = preview.dib.data() + (file.bfOffBits - sizeof file);
}

void Unload() {
  if (preview.unloaded) return;
  preview.unloaded = true;
  if (preview.on_unload) preview.on_unload();
}

void Paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  FillRect(dc, &ps.rcPaint, preview.back);
  const RECT& r = preview.image;
  if (preview.info && r.right > r.left && r.bottom > r.top) {
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, 0, 0, preview.info->bmiHeader.biWidth,
                  std::abs(preview.info->bmiHeader.biHeight), preview.bits, preview.info, DIB_RGB_COLORS, SRCCOPY);
  }
  EndPaint(hwnd, &ps);
}

LRESULT CALLBACK PreviewWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // the paint covers everything
    case WM_PAINT:
      Paint(hwnd);
      return 0;
    case WM_MOUSEACTIVATE:
      // A click on the picture leaves the display settings' windows as they were.
      return MA_NOACTIVATE;
    case WM_CLOSE:
      // Closing unloads the form: its handler runs, then the window goes.
      Unload();
      DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      // Destroyed with its host, without a close request first.
      Unload();
      if (preview.hwnd == hwnd) preview.hwnd = nullptr;
      winplat::ProgramWindowClosed();
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wparam, lparam);
  }
}

int TwipsToPixels(std::int32_t twips, float twips_per_pixel) {
  return static_cast<int>(std::lround(twips / static_cast<double>(twips_per_pixel)));
}

}  // namespace

bool HostWindowRect(WindowHandle host, Rect& rect) {
  RECT r{};
  if (!::GetWindowRect(Hwnd(host), &r)) return false;
  rect = {r.left, r.top, r.right, r.bottom};
  return true;
}

void LoadPreviewWindow(const PreviewWindowLook& look, std::function<void()> on_unload) {
  preview.on_unload = std::move(on_unload);
  preview.back = CreateSolidBrush(look.back);
  LoadPicture(look.picture);
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = PreviewWindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  wc.lpszClassName = L"BrisaloPreview";
  RegisterClassExW(&wc);
  // Hidden, at its design place (5190, 3525 twips; 2535 x 1950) until it is embedded.
  const float tx = TwipsPerPixelX(), ty = TwipsPerPixelY();
  preview.hwnd = CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName, winplat::Utf8ToWide(look.caption).c_str(),
                                 WS_CLIPSIBLINGS | WS_CLIPCHILDREN, TwipsToPixels(5190, tx), TwipsToPixels(3525, ty),
                                 TwipsToPixels(2535, tx), TwipsToPixels(1950, ty), nullptr, nullptr, instance, nullptr);
  if (!preview.hwnd) return;
  winplat::ProgramWindowOpened();
  // Neither a popup nor a child yet: the system gave it a title bar, which a borderless form has
  // not. Not a popup, so that once WS_CHILD is added it is a plain child whose parent is the host.
  SetWindowLongW(preview.hwnd, GWL_STYLE, WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
  SetWindowPos(preview.hwnd, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

WindowHandle PreviewWindowHandle() {
  return static_cast<WindowHandle>(reinterpret_cast<INT_PTR>(preview.hwnd));
}

void EmbedPreview(WindowHandle host) {
  const LONG style = GetWindowLongA(preview.hwnd, GWL_STYLE);
  SetWindowLongA(preview.hwnd, GWL_STYLE, winplat::EmbeddedStyle(style));
  ::SetParent(preview.hwnd, Hwnd(host));
}

void QueueCloseRequest(WindowHandle window) { PostMessageA(Hwnd(window), WM_CLOSE, 0, 0); }

void PreviewWindowMove(std::int32_t left, std::int32_t top) {
  SetWindowPos(preview.hwnd, nullptr, TwipsToPixels(left, TwipsPerPixelX()), TwipsToPixels(top, TwipsPerPixelY()), 0,
               0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void PreviewWindowResize(std::int32_t width, std::int32_t height) {
  SetWindowPos(preview.hwnd, nullptr, 0, 0, TwipsToPixels(width, TwipsPerPixelX()),
               TwipsToPixels(height, TwipsPerPixelY()), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void PreviewImagePlace(float left, float top, float width, float height) {
  preview.image = {std::lround(left), std::lround(top), std::lround(left + width), std::lround(top + height)};
  if (preview.hwnd) InvalidateRect(preview.hwnd, nullptr, FALSE);
}

void PreviewWindowShow() {
  // Shown without activation: the display settings keep the keyboard.
  ShowWindow(preview.hwnd, SW_SHOWNA);
  UpdateWindow(preview.hwnd);
}

}  // namespace plat
