// The dialog's window-less images and labels on Win32, which their container paints and hit-tests
// as the forms runtime has them, and the services that read and change the controls.
#include <windows.h>

#include "backends/shared/form_layout.h"
#include "backends/windows/dialog_win32.h"
#include "backends/windows/text.h"

namespace winplat::dialog {

namespace {

// A control without a window is repainted through its container: its rectangle is in the
// container's client coordinates, and the WM_PAINT this causes redraws it in PaintContainer.
void InvalidateControl(Control& c) {
  if (c.hwnd) {
    InvalidateRect(c.hwnd, nullptr, TRUE);
  } else {
    InvalidateRect(ContainerWindow(c), &c.rect, TRUE);
  }
}

// The window-less control under a point of a container, the topmost (last drawn) first.
Control* HitWindowless(HWND container, POINT p) {
  Form* g = Loaded();
  if (!g) return nullptr;
  // PaintContainer draws from the front of the list, so the search runs from the back: where a
  // label follows an image over the same spot, the label gets the mouse.
  for (auto it = g->controls.rbegin(); it != g->controls.rend(); ++it) {
    Control& c = **it;
    if (Windowless(c) && ContainerWindow(c) == container && PtInRect(&c.rect, p)) return &c;
  }
  return nullptr;
}

void PaintImage(HDC dc, const Control& c) {
  if (!c.picture) return;
  BITMAP bm{};
  GetObject(c.picture, sizeof bm, &bm);
  HDC src = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(src, c.picture);
  // When the picture shrinks, this mode drops the surplus rows and columns instead of combining
  // their colours with the ones kept.
  SetStretchBltMode(dc, COLORONCOLOR);
  StretchBlt(dc, c.rect.left, c.rect.top, c.rect.right - c.rect.left, c.rect.bottom - c.rect.top, src, 0, 0, bm.bmWidth,
             bm.bmHeight, SRCCOPY);
  // The bitmap comes out of the DC before the DC goes, and is not deleted here: CopyPicture lets
  // several controls hold the same handle.
  SelectObject(src, old);
  DeleteDC(src);
}

void PaintLabel(HDC dc, const Control& c) {
  HGDIOBJ old = SelectObject(dc, c.font);
  SetTextColor(dc, Ref(c.look.fore));
  RECT r = c.rect;
  DrawTextW(dc, c.text.c_str(), static_cast<int>(c.text.size()), &r,
            (c.look.centred ? DT_CENTER : DT_LEFT) | DT_TOP | DT_NOPREFIX | DT_SINGLELINE);
  SelectObject(dc, old);
}

// Images and labels of a container, in design order, over its background.
void PaintContainer(HWND container, HDC dc) {
  SetBkMode(dc, TRANSPARENT);
  // A form must be loaded, as nothing here checks for null; the window procedures that lead here
  // test for it first.
  for (auto& cp : Loaded()->controls) {
    const Control& c = *cp;
    if (!Windowless(c) || ContainerWindow(c) != container) continue;
    if (c.look.kind == plat::ControlKind::Image) {
      PaintImage(dc, c);
    } else {
      PaintLabel(dc, c);
    }
  }
}

// The locked text box and the combo box's edit field take their design colours.
HBRUSH TextBoxColours(HDC dc, HWND child) {
  Control* c = FindByWindow(child);
  if (!c) c = FindByWindow(GetParent(child));
  if (!c || c->look.kind != plat::ControlKind::TextBox) return nullptr;
  SetBkColor(dc, Ref(c->look.back));
  SetTextColor(dc, Ref(c->look.fore));
  static HBRUSH brush = nullptr;  // one text box: one brush, remade when its colour changes
  static COLORREF colour = CLR_INVALID;
  // The system paints with the brush after this returns, so it has to outlive the call and is kept
  // for the next one.
  if (!brush || colour != Ref(c->look.back)) {
    if (brush) DeleteObject(brush);
    colour = Ref(c->look.back);
    brush = CreateSolidBrush(colour);
  }
  return brush;
}

// The casts keep the sign: a low word of 0xFFF6 is -10, left of the client area, where LOWORD
// alone would give 65526.
POINT PointOf(LPARAM lp) { return POINT{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))}; }

}  // namespace

void PaintWindowless(HWND container, HDC dc) { PaintContainer(container, dc); }

// DT_CALCRECT draws nothing and only grows the empty rectangle, so its right and bottom are the
// text's width and height. The control's font and placed rectangle must be set before the call,
// since both go into the result.
void FitLabel(Control& c, HWND parent) {
  HDC dc = GetDC(parent);
  HGDIOBJ old = SelectObject(dc, c.font);
  RECT need{0, 0, 0, 0};
  DrawTextW(dc, c.text.c_str(), -1, &need, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old);
  ReleaseDC(parent, dc);
  const plat::Rect r = plat::form::LabelRect(plat::Rect{c.rect.left, c.rect.top, c.rect.right, c.rect.bottom},
                                             c.look.auto_size, c.look.centred, need.right, need.bottom);
  c.rect = RECT{r.left, r.top, r.right, r.bottom};
}

// The result counts only when *handled is true. It starts true for the cases that return; those
// that break out of the switch reach the end, where it turns false and the caller goes on to its
// default handling. The caller makes sure that a form is loaded.
LRESULT ContainerMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  Form* g = Loaded();
  *handled = true;
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      PaintContainer(hwnd, dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN: {
      if (Control* c = HitWindowless(hwnd, PointOf(lp))) {
        const plat::ControlId id = c->look.id;
        // Each button reports a press, but only the left one is remembered, for the click decided
        // at WM_LBUTTONUP.
        if (msg == WM_LBUTTONDOWN) g->pressed_label = id;
        if (g->handlers.mouse_down) g->handlers.mouse_down(id, ButtonOf(msg));
      }
      return 0;
    }
    case WM_LBUTTONUP: {
      Control* c = HitWindowless(hwnd, PointOf(lp));
      const plat::ControlId pressed = g->pressed_label;
      // Cleared before the handler runs, which may do anything, even unload the form. A click
      // needs the press and the release on the same control.
      g->pressed_label = -1;
      if (c && c->look.id == pressed && g->handlers.click) g->handlers.click(pressed);
      return 0;
    }
    case WM_SETCURSOR: {
      // A child window's default handling offers this message to its parent first, so answering
      // TRUE here keeps the hourglass over the children too.
      if (ScreenPointerOverride()) {
        SetCursor(LoadCursor(nullptr, IDC_WAIT));
        return TRUE;
      }
      if (reinterpret_cast<HWND>(wp) == hwnd && LOWORD(lp) == HTCLIENT) {
        // The message carries no position, so it is asked for and brought into client coordinates
        // for the hit test.
        POINT p;
        ::GetCursorPos(&p);
        ScreenToClient(hwnd, &p);
        Control* c = HitWindowless(hwnd, p);
        SetCursor(c && c->pointer ? c->pointer : LoadCursor(nullptr, IDC_ARROW));
        return TRUE;
      }
      break;
    }
    // A read-only edit control asks for its colours with WM_CTLCOLORSTATIC, an editable one with
    // WM_CTLCOLOREDIT.
    case WM_CTLCOLORSTATIC: case WM_CTLCOLOREDIT:
      if (HBRUSH b = TextBoxColours(reinterpret_cast<HDC>(wp), reinterpret_cast<HWND>(lp)))
        return reinterpret_cast<LRESULT>(b);
      break;
  }
  *handled = false;
  return 0;
}

int ButtonOf(UINT msg) {
  switch (msg) {
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: return plat::kLeftButton;
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: return plat::kRightButton;
    case WM_MBUTTONDOWN: case WM_MBUTTONUP: return plat::kMiddleButton;
  }
  return 0;
}
int ButtonsHeld(WPARAM w) {
  return (w & MK_LBUTTON ? plat::kLeftButton : 0) | (w & MK_RBUTTON ? plat::kRightButton : 0) |
         (w & MK_MBUTTON ? plat::kMiddleButton : 0);
}
// The mouse message's flags have no bit for Alt, so it is read from the keyboard state, negative
// while the key is down. Shift with Alt gives 1 + 4 = 5.
int ShiftOf(WPARAM w) {
  return (w & MK_SHIFT ? 1 : 0) | (w & MK_CONTROL ? 2 : 0) | (GetKeyState(VK_MENU) < 0 ? 4 : 0);
}

int screen_pointer = plat::kPointerDefault;
bool ScreenPointerOverride() { return screen_pointer == plat::kPointerHourglass; }

}  // namespace winplat::dialog

namespace plat {

using namespace winplat::dialog;

void SetControlEnabled(ControlId id, bool enabled) {
  Control* c = Find(id);
  if (c && c->hwnd) EnableWindow(c->hwnd, enabled);
}

void CopyPicture(ControlId to, ControlId from) {
  Control *dst = Find(to), *src = Find(from);
  if (!dst || !src) return;
  dst->picture = src->picture;
  InvalidateControl(*dst);
}

std::string ControlText(ControlId id) {
  Control* c = Find(id);
  if (!c) return {};
  if (!c->hwnd) return winplat::WideToUtf8(c->text);
  // The window is asked because the user may have typed since the text was last set. For three
  // characters the buffer holds four, the last for the terminating null, which the resize then
  // cuts off.
  const int n = GetWindowTextLengthW(c->hwnd);
  std::wstring t(static_cast<std::size_t>(n) + 1, L'\0');
  GetWindowTextW(c->hwnd, t.data(), n + 1);
  t.resize(static_cast<std::size_t>(n));
  return winplat::WideToUtf8(t);
}

void SetControlText(ControlId id, const std::string& text) {
  Control* c = Find(id);
  if (!c) return;
  c->text = winplat::Utf8ToWide(text);
  if (c->hwnd) {
    SetWindowTextW(c->hwnd, c->text.c_str());
  } else {
    InvalidateControl(*c);
  }
}

void ComboAddItem(ControlId id, const std::string& text) {
  Control* c = Find(id);
  if (!c || !c->hwnd) return;
  const std::wstring t = winplat::Utf8ToWide(text);
  SendMessageW(c->hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.c_str()));
}

void SetControlPointer(ControlId id, const std::string& cursor) {
  if (Control* c = Find(id)) c->pointer = CursorFromFile(cursor);
}

void SetScreenPointer(int pointer) {
  screen_pointer = pointer;
  // Shown at once, without waiting for the mouse to move. The stored value keeps the hourglass
  // through later WM_SETCURSOR messages; after any other value, the next one brings back the
  // control's own pointer.
  SetCursor(LoadCursor(nullptr, pointer == kPointerHourglass ? IDC_WAIT : IDC_ARROW));
}

}  // namespace plat
