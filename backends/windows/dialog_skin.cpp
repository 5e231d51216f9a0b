// The skin button's surface on Win32: a child window with a retained back buffer (a 32-bit DIB
// section) that the shared painter fills, shown on WM_PAINT with the caption drawn over it.
#include <windows.h>

#include <algorithm>

#include "backends/shared/form_layout.h"
#include "backends/shared/pictures.h"
#include "backends/shared/skin_face.h"
#include "backends/windows/dialog_win32.h"
#include "backends/windows/text.h"
#include "platform/skin_button.h"
#include "platform/system.h"

namespace winplat::dialog {

namespace {

// Read at each paint, so changed system colours show the next time the caption is drawn.
plat::skin::SystemColours SystemColours() {
  // COLORREF and the program's colours share the 0x00BBGGRR layout.
  return {GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_GRAYTEXT)};
}

void MakeBuffer(Control& c, int width, int height) {
  if (c.buffer) {
    SelectObject(c.buffer_dc, GetStockObject(BLACK_BRUSH));
    DeleteObject(c.buffer);
    c.buffer = nullptr;
    c.bits = nullptr;
  }
  if (!c.buffer_dc) c.buffer_dc = CreateCompatibleDC(nullptr);
  // A DIB section cannot have a zero side, so a window sized 0 by 0 still gets a buffer of one
  // pixel.
  c.buffer = TopDownDib(std::max(1, width), std::max(1, height), &c.bits);
  // The pixel pointer is null after a failure, and SkinPaint then does nothing.
  if (!c.buffer) return;
  c.buffer_w = std::max(1, width);
  c.buffer_h = std::max(1, height);
  std::fill_n(c.bits, std::size_t(c.buffer_w) * c.buffer_h, 0xFF000000u | GetSysColor(COLOR_BTNFACE));
  SelectObject(c.buffer_dc, c.buffer);
}

void PaintSurface(Control& c, HWND hwnd, HDC dc) {
  RECT client;
  GetClientRect(hwnd, &client);
  if (c.back_style == 1 && c.buffer_dc) {
    BitBlt(dc, 0, 0, client.right, client.bottom, c.buffer_dc, 0, 0, SRCCOPY);
  } else {
    // Transparent: only the caption shows, over the container's colour.
    Control* in = Find(c.look.container);
    HBRUSH b = CreateSolidBrush(in ? Ref(in->look.back) : Loaded()->back);
    FillRect(dc, &client, b);
    DeleteObject(b);
  }
  SetBkMode(dc, TRANSPARENT);
  HGDIOBJ old = SelectObject(dc, c.caption_font);
  const plat::skin::CaptionText text =
      plat::skin::PlaceCaptionText(c.cap_left, c.cap_top, c.cap_width, c.cap_height, c.caption_enabled,
                                   c.caption_colour, SystemColours(), plat::TwipsPerPixelX(), plat::TwipsPerPixelY());
  for (int i = 0; i < text.passes; ++i) {
    const plat::Rect& p = text.pass[i].rect;
    RECT r{p.left, p.top, p.right, p.bottom};
    SetTextColor(dc, Ref(text.pass[i].colour));
    DrawTextW(dc, c.caption.c_str(), -1, &r, DT_CENTER | DT_TOP | DT_WORDBREAK | DT_NOPREFIX);
  }
  SelectObject(dc, old);
  // The keyboard's focus, which the state pictures alone do not always show (a repaint while
  // focused shows Normal); drawn over the face, so that an unfocused face is the picture's.
  if (GetFocus() == hwnd) {
    const plat::Rect f = plat::form::SkinFocusRect(client.right, client.bottom);
    const RECT r{f.left, f.top, f.right, f.bottom};
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, RGB(255, 255, 255));
    DrawFocusRect(dc, &r);
  }
}

// No erasing is asked for, because PaintSurface covers the whole client area. The paint comes
// later through the message loop, so several property changes in a row can end in one repaint.
void Refresh(Control& c) {
  if (c.hwnd) InvalidateRect(c.hwnd, nullptr, FALSE);
}

// An unknown id or a control without a window gives 0. A client rectangle starts at 0, so its
// right edge is the width.
int ClientWidth(const Control* c) {
  RECT r{};
  if (c && c->hwnd) GetClientRect(c->hwnd, &r);
  return r.right;
}
int ClientHeight(const Control* c) {
  RECT r{};
  if (c && c->hwnd) GetClientRect(c->hwnd, &r);
  return r.bottom;
}

}  // namespace

LRESULT CALLBACK SkinProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    // Known by its window from the first message on, so that the creation's WM_SIZE is its resize.
    auto* created = static_cast<Control*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
    if (created) created->hwnd = hwnd;
  }
  Control* c = FindByWindow(hwnd);
  Form* g = Loaded();
  if (!c || !g) return DefWindowProcW(hwnd, msg, wp, lp);
  const plat::ControlId id = c->look.id;
  const plat::FormHandlers& h = g->handlers;
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      PaintSurface(*c, hwnd, dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_SIZE:
      MakeBuffer(*c, LOWORD(lp), HIWORD(lp));
      if (h.resize) h.resize(id);
      return 0;
    case WM_SETFOCUS:
      InvalidateRect(hwnd, nullptr, FALSE);
      if (h.focus_in) h.focus_in(id);
      return 0;
    case WM_KILLFOCUS:
      InvalidateRect(hwnd, nullptr, FALSE);
      if (h.focus_out) h.focus_out(id);
      return 0;
    // Space clicks as on a system push button: down, then up on the control. Enter comes from the
    // form's modal loop (dialog_form.cpp), before the system's dialog handling could take it.
    case WM_KEYDOWN: case WM_KEYUP:
      if (wp == VK_SPACE) {
        const bool repeat = msg == WM_KEYDOWN && (lp & (1 << 30));
        const auto& handler = msg == WM_KEYDOWN ? h.key_down : h.key_up;
        if (!repeat && handler) handler(id, plat::Key::Space);
        return 0;
      }
      break;
    case WM_GETOBJECT:
      if (const LRESULT r = AnswerGetObject(hwnd, wp, lp)) return r;
      break;
    case WM_MOUSEACTIVATE: return MA_ACTIVATE;
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
      // A press focuses the control and keeps the mouse routed to it until the release.
      if (GetFocus() != hwnd) SetFocus(hwnd);
      SetCapture(hwnd);
      if (h.button_down) h.button_down(id, ButtonOf(msg), ShiftOf(wp));
      return 0;
    case WM_MOUSEMOVE:
      if (h.mouse_move) h.mouse_move(id, ButtonsHeld(wp), ShiftOf(wp));
      return 0;
    case WM_LBUTTONUP: case WM_RBUTTONUP: case WM_MBUTTONUP:
      if (GetCapture() == hwnd && !(wp & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON))) ReleaseCapture();
      if (h.button_up) h.button_up(id, ButtonOf(msg), ShiftOf(wp));
      return 0;
    case WM_SETCURSOR:
      if (ScreenPointerOverride()) {
        SetCursor(LoadCursor(nullptr, IDC_WAIT));
        return TRUE;
      }
      break;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace winplat::dialog

namespace plat {

using namespace winplat::dialog;

// Paints the face into the buffer's memory and shows it before returning, without waiting for the
// message loop. It does nothing while the control has no buffer.
void SkinPaint(ControlId id, const FacePaint& paint) {
  Control* c = Find(id);
  if (!c || !c->bits) return;
  GdiFlush();  // GDI is done with the buffer before it is written directly
  const skin::Target target{c->bits, c->buffer_w, c->buffer_h, c->buffer_w, TwipsPerPixelX(), TwipsPerPixelY()};
  skin::PaintFace(paint, pictures::EmbeddedBitmap(paint.picture), GetSysColor(COLOR_BTNFACE), target);
  InvalidateRect(c->hwnd, nullptr, FALSE);
  UpdateWindow(c->hwnd);
}

// Client pixels times the twips per pixel: at 96 dpi a pixel is 15 twips, so 100 pixels give 1500.
float SkinWidthTwips(ControlId id) { return static_cast<float>(ClientWidth(Find(id)) * TwipsPerPixelX()); }
float SkinHeightTwips(ControlId id) { return static_cast<float>(ClientHeight(Find(id)) * TwipsPerPixelY()); }
int SkinInnerWidthPixels(ControlId id) { return ClientWidth(Find(id)); }
int SkinInnerHeightPixels(ControlId id) { return ClientHeight(Find(id)); }

void SkinSetBackStyle(ControlId id, int style) {
  if (Control* c = Find(id)) {
    c->back_style = style;
    Refresh(*c);
  }
}
void SkinSetCaption(ControlId id, const std::string& text) {
  if (Control* c = Find(id)) {
    c->caption = winplat::Utf8ToWide(text);
    // The window's text is what the system tells of it (a screen reader's fallback too).
    if (c->hwnd) SetWindowTextW(c->hwnd, c->caption.c_str());
    Refresh(*c);
  }
}
void SkinSetCaptionFont(ControlId id, const Font& font) {
  if (Control* c = Find(id)) {
    if (c->own_caption_font) FreeFont(c->caption_font);
    c->caption_font = MakeFont(font);
    c->caption_look = font;
    c->own_caption_font = true;
    Refresh(*c);
  }
}
void SkinSetCaptionColour(ControlId id, Colour colour) {
  if (Control* c = Find(id)) {
    c->caption_colour = colour;
    Refresh(*c);
  }
}
void SkinSetCaptionEnabled(ControlId id, bool enabled) {
  if (Control* c = Find(id)) {
    c->caption_enabled = enabled;
    Refresh(*c);
  }
}
void SkinPlaceCaption(ControlId id, float left, float top, float width, float height) {
  if (Control* c = Find(id)) {
    c->cap_left = left;
    c->cap_top = top;
    c->cap_width = width;
    c->cap_height = height;
    Refresh(*c);
  }
}
void SkinSetAvailable(ControlId id, bool available) {
  Control* c = Find(id);
  if (!c || c->available == available) return;
  c->available = available;
  UpdateTabStops();
  StateChanged(c->hwnd);
}
// The running program keeps no design data.
void SkinPropertyChanged(ControlId, const std::string&) {}

}  // namespace plat
