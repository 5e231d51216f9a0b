// The dialog form on Win32: a fixed-border window owned by a hidden window (so it has no task bar
// button) with child windows for the picture box, text box, combo box and skin buttons, its
// modal loop with the form's cancel key, and the lookups the other dialog files
// share. Window-less images and labels are in dialog_controls.cpp, skin buttons in dialog_skin.cpp.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "backends/shared/form_layout.h"
#include "backends/windows/backend.h"
#include "backends/windows/dialog_win32.h"
#include "backends/windows/text.h"
#include "platform/system.h"

namespace winplat::dialog {

namespace {

Form* g = nullptr;

LRESULT CALLBACK FormProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (g && g->hwnd == hwnd) {
    if (msg == WM_CLOSE) {
      // The window stays until the handler unloads the form.
      if (g->handlers.close_box) g->handlers.close_box();
      return 0;
    }
    if (msg == WM_ACTIVATE) {
      // As the system's dialogs do: the control that had the focus gets it back when the form is
      // active again (after the file chooser, a message, another program), the first at first.
      if (LOWORD(wp) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        if (focus && IsChild(hwnd, focus)) g->last_focus = focus;
        return 0;
      }
      const HWND back = g->last_focus && IsWindow(g->last_focus) && IsWindowEnabled(g->last_focus) ? g->last_focus : FirstStop();
      if (back) {
        SetFocus(back);
        return 0;
      }
    }
    if (msg == WM_DPICHANGED) {
      Rescale(LOWORD(wp), HIWORD(wp), *reinterpret_cast<const RECT*>(lp));
      return 0;
    }
    bool handled;
    const LRESULT r = ContainerMessage(hwnd, msg, wp, lp, &handled);
    if (handled) return r;
  }
  if (msg == WM_DESTROY) winplat::ProgramWindowClosed();
  return DefWindowProcW(hwnd, msg, wp, lp);
}

LRESULT CALLBACK PanelProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (g && msg == WM_ERASEBKGND) {
    Control* c = FindByWindow(hwnd);
    RECT r;
    GetClientRect(hwnd, &r);
    HBRUSH b = CreateSolidBrush(c ? Ref(c->look.back) : g->back);
    FillRect(reinterpret_cast<HDC>(wp), &r, b);
    DeleteObject(b);
    return 1;
  }
  if (g) {
    bool handled;
    const LRESULT r = ContainerMessage(hwnd, msg, wp, lp, &handled);
    if (handled) return r;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

void RegisterClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  HINSTANCE inst = GetModuleHandleW(nullptr);
  WNDCLASSW wc{};
  wc.hInstance = inst;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpfnWndProc = FormProc;
  wc.lpszClassName = winplat::kDialogClass;
  wc.hIcon = LoadIconW(inst, MAKEINTRESOURCEW(100));
  RegisterClassW(&wc);
  wc.hIcon = nullptr;
  wc.lpfnWndProc = PanelProc;
  wc.lpszClassName = L"BrisaloPanel";
  RegisterClassW(&wc);
  wc.lpfnWndProc = SkinProc;
  wc.lpszClassName = L"BrisaloSkin";
  RegisterClassW(&wc);
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = L"BrisaloOwner";
  RegisterClassW(&wc);
}

bool ComboListOpen() {
  for (auto& c : g->controls)
    if (c->look.kind == plat::ControlKind::ComboBox && c->hwnd && SendMessageW(c->hwnd, CB_GETDROPPEDSTATE, 0, 0))
      return true;
  return false;
}

// Esc in the form is its cancel key. Enter is a skin button's key when one has the focus, and
// otherwise does nothing (the system's dialog handling would make it the default command). An
// open combo box list keeps both keys (Esc closes it, Enter takes the entry), as does anything
// outside the form. True when taken.
bool FormKey(const MSG& msg) {
  if (msg.message != WM_KEYDOWN || (msg.wParam != VK_ESCAPE && msg.wParam != VK_RETURN)) return false;
  if (msg.hwnd != g->hwnd && !IsChild(g->hwnd, msg.hwnd)) return false;
  if (ComboListOpen()) return false;
  // A held key repeats: only its first press counts.
  if (msg.lParam & (1 << 30)) return true;
  if (msg.wParam == VK_RETURN) {
    const Control* c = FindByWindow(msg.hwnd);
    if (c && c->look.kind == plat::ControlKind::SkinButton && g->handlers.key_down)
      g->handlers.key_down(c->look.id, plat::Key::Enter);
    return true;
  }
  if (g->handlers.cancel_key) g->handlers.cancel_key();
  return true;
}

}  // namespace

// The outer height leaves the client area short of the lowest controls once the title bar and
// borders are taken off; the window grows until they show whole, with the panel's margin below.
void FitClientArea(int design_width_px) {
  int lowest = 0, margin = 0;
  for (auto& c : g->controls) {
    if (c->look.container != 0) continue;
    if (c->look.kind == plat::ControlKind::PictureBox) margin = c->rect.top;
    if (c->rect.left < design_width_px) lowest = std::max(lowest, static_cast<int>(c->rect.bottom));
  }
  RECT client;
  GetClientRect(g->hwnd, &client);
  if (lowest + margin <= client.bottom) return;
  RECT outer;
  ::GetWindowRect(g->hwnd, &outer);
  SetWindowPos(g->hwnd, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top + lowest + margin - client.bottom,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The window's height includes the drop-down list.
int WindowHeight(const Control& c) {
  return c.rect.bottom - c.rect.top + (c.look.kind == plat::ControlKind::ComboBox ? 200 : 0);
}

namespace {

HWND CreateControlWindow(Control& c, HWND parent, HINSTANCE inst) {
  const int x = c.rect.left, y = c.rect.top, w = c.rect.right - x, h = WindowHeight(c);
  switch (c.look.kind) {
    case plat::ControlKind::PictureBox:
      return CreateWindowExW(WS_EX_CONTROLPARENT, L"BrisaloPanel", L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, x, y,
                             w, h, parent, nullptr, inst, nullptr);
    case plat::ControlKind::TextBox:
      return CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", c.text.c_str(),
                             WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL | (c.look.locked ? ES_READONLY : 0), x,
                             y, w, h, parent, nullptr, inst, nullptr);
    case plat::ControlKind::ComboBox:
      // The edit field scrolls, so that it keeps whatever is typed, as wide as it is: without that
      // it stops at the width of three digits.
      return CreateWindowExW(0, L"COMBOBOX", L"",
                             WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, x, y, w,
                             h, parent, nullptr, inst, nullptr);
    case plat::ControlKind::SkinButton:
      // Shown once every control exists; it gets its resize while it is created.
      c.caption_font = c.font;
      return CreateWindowExW(0, L"BrisaloSkin", L"", WS_CHILD | WS_TABSTOP, x, y, w, h, parent, nullptr, inst, &c);
    case plat::ControlKind::Image:
    case plat::ControlKind::Label:
      break;
  }
  return nullptr;
}

}  // namespace

Form* Loaded() { return g; }
HWND FormHwnd() { return g && !g->unloaded ? g->hwnd : nullptr; }

Control* Find(plat::ControlId id) {
  if (!g) return nullptr;
  for (auto& c : g->controls)
    if (c->look.id == id) return c.get();
  return nullptr;
}

Control* FindByWindow(HWND hwnd) {
  if (!g || !hwnd) return nullptr;
  for (auto& c : g->controls)
    if (c->hwnd == hwnd) return c.get();
  return nullptr;
}

HWND ContainerWindow(const Control& c) {
  if (c.look.container == 0) return g->hwnd;
  Control* in = Find(c.look.container);
  return in && in->hwnd ? in->hwnd : g->hwnd;
}

bool Windowless(const Control& c) {
  return c.look.kind == plat::ControlKind::Label || c.look.kind == plat::ControlKind::Image;
}

COLORREF Ref(plat::Colour c) { return RGB(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
int Px(double twips) { return plat::form::TwipsToPixels(twips, plat::TwipsPerPixelX()); }
int PxY(double twips) { return plat::form::TwipsToPixels(twips, plat::TwipsPerPixelY()); }

RECT PlaceRect(const plat::ControlLook& l) {
  const plat::Rect r = plat::form::PlaceTwips(l.left, l.top, l.width, l.height, plat::TwipsPerPixelX(), plat::TwipsPerPixelY());
  return RECT{r.left, r.top, r.right, r.bottom};
}

}  // namespace winplat::dialog

namespace plat {

using namespace winplat::dialog;

void LoadForm(const FormLook& look, const std::vector<ControlLook>& controls, FormHandlers handlers) {
  RegisterClasses();
  HINSTANCE inst = GetModuleHandleW(nullptr);
  g = new Form();  // lives until the process ends
  g->handlers = std::move(handlers);
  g->back = Ref(look.back);
  g->back_brush = CreateSolidBrush(g->back);
  g->design_width = look.width;
  // A hidden owner keeps the dialog off the task bar.
  if (!look.in_taskbar) g->owner = CreateWindowExW(0, L"BrisaloOwner", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, inst, nullptr);
  const std::wstring caption = winplat::Utf8ToWide(look.caption);
  g->hwnd = CreateWindowExW(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, winplat::kDialogClass, caption.c_str(),
                            WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, 0, 0, Px(look.width),
                            PxY(look.height), g->owner, nullptr, inst, nullptr);
  winplat::ProgramWindowOpened();
  // Laid out at the scale of the monitor it opens on, which may not be the system's.
  if (const int dpi = WindowDpi(g->hwnd); dpi > 0 && (dpi != DpiX() || dpi != DpiY())) {
    g->dpi_x = g->dpi_y = dpi;
    SetWindowPos(g->hwnd, nullptr, 0, 0, Px(look.width), PxY(look.height), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  SetClassLongPtrW(g->hwnd, GCLP_HBRBACKGROUND, reinterpret_cast<LONG_PTR>(g->back_brush));
  // The title bar's small icon from the image drawn for its size, not the 32 x 32 shrunk.
  HICON icon = LoadIconW(inst, MAKEINTRESOURCEW(100));
  HANDLE small = LoadImageW(inst, MAKEINTRESOURCEW(100), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                            GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR);
  SendMessageW(g->hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  SendMessageW(g->hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small ? small : icon));

  std::vector<Control*> skins;
  for (const ControlLook& cl : controls) {
    auto c = std::make_unique<Control>();
    c->look = cl;
    c->text = winplat::Utf8ToWide(cl.text);
    c->font = ControlFont(*c);
    c->rect = PlaceRect(cl);
    Control* raw = c.get();
    g->controls.push_back(std::move(c));
    HWND parent = ContainerWindow(*raw);
    if (cl.kind == ControlKind::Image && !cl.picture.empty()) raw->picture = Picture(cl.picture);
    if (cl.kind == ControlKind::Label) FitLabel(*raw, parent);
    // A skin button's window is known from its first message on (dialog_skin.cpp).
    HWND made = CreateControlWindow(*raw, parent, inst);
    if (!raw->hwnd) raw->hwnd = made;
    if (cl.kind == ControlKind::PictureBox) InvalidateRect(raw->hwnd, nullptr, TRUE);
    if (cl.kind == ControlKind::SkinButton) skins.push_back(raw);
    if (raw->hwnd) SendMessageW(raw->hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(raw->font), FALSE);
  }
  for (Control* s : skins) ShowWindow(s->hwnd, SW_SHOWNA);
  ArrangeKeyboard(inst);
  FitClientArea(Px(look.width));
}

void MoveForm(int left_twips, int top_twips) {
  if (FormHwnd()) SetWindowPos(g->hwnd, nullptr, Px(left_twips), PxY(top_twips), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

Rect PrimaryMonitorTwips() {
  // The primary's place from the monitor list, its size from the system's screen metrics.
  const std::vector<Rect> monitors = Monitors();
  const Rect at = monitors.empty() ? Rect{} : monitors.front();
  const double x = TwipsPerPixelX(), y = TwipsPerPixelY();
  auto tw = [](double v) { return static_cast<int>(std::lround(v)); };
  return {tw(at.left * x), tw(at.top * y), tw((at.left + ScreenWidthPixels()) * x), tw((at.top + ScreenHeightPixels()) * y)};
}

void ShowFormModal(WindowHandle owner) {
  if (!FormHwnd()) return;
  TakeOwner(g->hwnd, owner);
  ShowWindow(g->hwnd, SW_SHOW);
  SetForegroundWindow(g->hwnd);
  if (const HWND first = FirstStop()) SetFocus(first);
  UpdateWindow(g->hwnd);
  MSG msg;
  while (!g->unloaded) {
    const BOOL r = GetMessageW(&msg, nullptr, 0, 0);
    if (r <= 0) break;
    if (FormKey(msg)) continue;
    if (g->hwnd && IsDialogMessageW(g->hwnd, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void UnloadForm() {
  if (!FormHwnd()) return;
  g->unloaded = true;
  ReleaseOwner();  // before the form goes, so that the system activates the owner
  DestroyWindow(g->hwnd);
  if (g->owner) DestroyWindow(g->owner);
  PostMessageW(nullptr, WM_NULL, 0, 0);  // wakes the modal loop
}

WindowHandle FormWindow() { return static_cast<WindowHandle>(reinterpret_cast<INT_PTR>(FormHwnd())); }

}  // namespace plat
