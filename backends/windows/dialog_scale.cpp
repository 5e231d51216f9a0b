// The settings dialog at its monitor's scale on Win32: the scale it is laid out at, its fonts at
// that scale, and the new layout when the system moves it to a monitor of another scale
// (WM_DPICHANGED, with the program aware of each monitor's scale).
#include <windows.h>

#include "backends/windows/dialog_win32.h"

namespace winplat::dialog {

namespace {

int SystemDpi(int index) {
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, index) : 0;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

HFONT StockFont() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

void Relayout(Control& c) {
  HFONT old = c.font;
  c.font = ControlFont(c);
  if (c.own_caption_font) {
    FreeFont(c.caption_font);
    c.caption_font = MakeFont(c.caption_look);
  } else {
    c.caption_font = c.font;
  }
  c.rect = PlaceRect(c.look);
  if (c.look.kind == plat::ControlKind::Label) FitLabel(c, ContainerWindow(c));
  if (c.hwnd) {
    SendMessageW(c.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(c.font), FALSE);
    // A skin button's resize paints its face again at the new size and scale.
    SetWindowPos(c.hwnd, nullptr, c.rect.left, c.rect.top, c.rect.right - c.rect.left, WindowHeight(c),
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  PlaceFocusWindow(c);
  FreeFont(old);
}

}  // namespace

int DpiX() {
  const Form* g = Loaded();
  return g && g->dpi_x > 0 ? g->dpi_x : SystemDpi(LOGPIXELSX);
}

int DpiY() {
  const Form* g = Loaded();
  return g && g->dpi_y > 0 ? g->dpi_y : SystemDpi(LOGPIXELSY);
}

int WindowDpi(HWND hwnd) {
  // Looked up, not linked: Windows 7 and 8 have no such function.
  using Function = UINT(WINAPI*)(HWND);
  static const auto get = reinterpret_cast<Function>(
      reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  return get ? static_cast<int>(get(hwnd)) : 0;
}

HFONT ControlFont(const Control& c) {
  if (!c.look.default_font) return MakeFont(c.look.font);
  // The system's dialog font is made for the system's scale: at another, the same font scaled.
  const int system = SystemDpi(LOGPIXELSY), dpi = DpiY();
  if (dpi == system) return StockFont();
  LOGFONTW lf{};
  if (!GetObjectW(StockFont(), sizeof lf, &lf)) return StockFont();
  lf.lfHeight = MulDiv(lf.lfHeight, dpi, system);
  HFONT made = CreateFontIndirectW(&lf);
  return made ? made : StockFont();
}

void FreeFont(HFONT font) {
  if (font && font != StockFont()) DeleteObject(font);
}

void Rescale(int dpi_x, int dpi_y, const RECT& suggested) {
  Form* g = Loaded();
  if (!g || !g->hwnd || dpi_x <= 0 || dpi_y <= 0) return;
  g->dpi_x = dpi_x;
  g->dpi_y = dpi_y;
  SetWindowPos(g->hwnd, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  // In design order: a picture box is placed before the controls inside it.
  for (auto& c : g->controls) Relayout(*c);
  FitClientArea(Px(g->design_width));
  RedrawWindow(g->hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

}  // namespace winplat::dialog
