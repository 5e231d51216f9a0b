// The dialog from the keyboard on Win32: the windows that take the focus for the choices (whose
// labels and marks have no window of their own), the keyboard's order as the windows' order, and
// the group's one stop. The system's dialog handling (IsDialogMessage) then moves the focus.
#include <windows.h>

#include <algorithm>

#include "backends/shared/form_layout.h"
#include "backends/windows/dialog_win32.h"
#include "backends/windows/text.h"

namespace winplat::dialog {

namespace {

RECT FocusRect(const Control& c) {
  const plat::Rect r = plat::form::ChoiceFocusRect(plat::Rect{c.rect.left, c.rect.top, c.rect.right, c.rect.bottom});
  return RECT{r.left, r.top, r.right, r.bottom};
}

// The choice's window shows what its container paints there (the label), with the system's focus
// rectangle around it while it has the focus. The mouse goes through it to the container, which
// hit-tests the label and its mark as it always did.
LRESULT CALLBACK ChoiceProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Control* c = FindByFocusWindow(hwnd);
  Form* g = Loaded();
  if (!c || !g) return DefWindowProcW(hwnd, msg, wp, lp);
  switch (msg) {
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT client;
      GetClientRect(hwnd, &client);
      const HWND container = ContainerWindow(*c);
      Control* in = Find(c->look.container);
      HBRUSH back = CreateSolidBrush(in ? Ref(in->look.back) : g->back);
      FillRect(dc, &client, back);
      DeleteObject(back);
      const RECT at = FocusRect(*c);
      POINT old;
      SetViewportOrgEx(dc, -at.left, -at.top, &old);
      PaintWindowless(container, dc);
      SetViewportOrgEx(dc, old.x, old.y, nullptr);
      if (GetFocus() == hwnd) {
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkColor(dc, RGB(255, 255, 255));
        DrawFocusRect(dc, &client);
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_SETFOCUS: case WM_KILLFOCUS:
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_KEYDOWN: {
      plat::Key key;
      if (FormKeyOf(wp, &key) && key != plat::Key::Enter) {
        if (!(lp & (1 << 30)) && g->handlers.key_down) g->handlers.key_down(c->look.id, key);
        return 0;
      }
      break;
    }
    case WM_GETOBJECT:
      if (const LRESULT r = AnswerGetObject(hwnd, wp, lp)) return r;
      break;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

void SetStyleBit(HWND hwnd, LONG bit, bool on) {
  const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
  const LONG want = on ? (style | bit) : (style & ~bit);
  if (want != style) SetWindowLongW(hwnd, GWL_STYLE, want);
}

HWND KeyWindow(const Control& c) { return c.focus ? c.focus : c.hwnd; }

}  // namespace

Control* FindByFocusWindow(HWND hwnd) {
  Form* g = Loaded();
  if (!g || !hwnd) return nullptr;
  for (auto& c : g->controls)
    if (c->focus == hwnd) return c.get();
  return nullptr;
}

bool FormKeyOf(WPARAM vk, plat::Key* key) {
  switch (vk) {
    case VK_SPACE: *key = plat::Key::Space; return true;
    case VK_RETURN: *key = plat::Key::Enter; return true;
    case VK_LEFT: *key = plat::Key::Left; return true;
    case VK_UP: *key = plat::Key::Up; return true;
    case VK_RIGHT: *key = plat::Key::Right; return true;
    case VK_DOWN: *key = plat::Key::Down; return true;
  }
  return false;
}

HWND FirstStop() {
  Form* g = Loaded();
  if (!g) return nullptr;
  for (Control* c : g->order) {
    const HWND w = KeyWindow(*c);
    if (w && IsWindowEnabled(w) && (GetWindowLongW(w, GWL_STYLE) & WS_TABSTOP)) return w;
  }
  return nullptr;
}

void PlaceFocusWindow(Control& c) {
  if (!c.focus) return;
  const RECT r = FocusRect(c);
  SetWindowPos(c.focus, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void ArrangeKeyboard(HINSTANCE inst) {
  Form* g = Loaded();
  WNDCLASSW wc{};
  wc.hInstance = inst;
  wc.lpfnWndProc = ChoiceProc;
  wc.lpszClassName = L"BrisaloChoice";
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  static const bool registered = RegisterClassW(&wc) != 0;
  (void)registered;
  for (auto& c : g->controls)
    if (c->look.tab > 0) g->order.push_back(c.get());
  std::stable_sort(g->order.begin(), g->order.end(), [](const Control* a, const Control* b) { return a->look.tab < b->look.tab; });
  for (Control* c : g->order) {
    if (c->look.choice) {
      const RECT r = FocusRect(*c);
      c->focus = CreateWindowExW(0, L"BrisaloChoice", c->text.c_str(), WS_CHILD | WS_VISIBLE, r.left, r.top,
                                 r.right - r.left, r.bottom - r.top, ContainerWindow(*c), nullptr, inst, nullptr);
      if (!c->focus) continue;
      g->choices.push_back(c);
    }
    const HWND w = KeyWindow(*c);
    if (!w) continue;
    ListenForReaders(w);
    // Each stop is a group of its own, so that the arrows move only among the choices.
    SetStyleBit(w, WS_GROUP, !c->look.choice || g->choices.size() == 1);
    // The windows' order is the keyboard's: each stop goes below the ones before it, and below
    // the panel that holds the first ones.
    SetWindowPos(w, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  UpdateTabStops();
}

// Tab reaches the group at its checked choice (the first when none is), and skips a skin button
// that does not answer.
void UpdateTabStops() {
  Form* g = Loaded();
  if (!g) return;
  Control* stop = g->choices.empty() ? nullptr : g->choices.front();
  for (Control* c : g->choices)
    if (c->checked) stop = c;
  for (Control* c : g->order) {
    const HWND w = KeyWindow(*c);
    if (!w) continue;
    bool tab = true;
    if (c->look.choice) tab = c == stop;
    if (c->look.kind == plat::ControlKind::SkinButton) tab = c->available;
    SetStyleBit(w, WS_TABSTOP, tab);
  }
}

}  // namespace winplat::dialog

namespace plat {

using namespace winplat::dialog;

void SetChoiceChecked(ControlId id, bool checked) {
  Control* c = Find(id);
  if (!c || !c->focus || c->checked == checked) return;
  c->checked = checked;
  UpdateTabStops();
  if (checked && GetFocus() != c->focus && FindByFocusWindow(GetFocus())) SetFocus(c->focus);
  StateChanged(c->focus);
}

}  // namespace plat
