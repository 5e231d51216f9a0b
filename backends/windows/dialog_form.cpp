// The dialog form on Win32: a fixed-border window owned by a hidden window (so it has no task bar
// button), child windows for the picture box, text box, combo box and skin buttons, and the
// window-less images and labels painted by their container, as the forms runtime has them.
#include <windows.h>
#include <commctrl.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "assets/embedded.h"
#include "platform/dialog.h"
#include "platform/skin_button.h"
#include "backends/windows/backend.h"
#include "backends/windows/dialog_win32.h"
#include "backends/windows/text.h"
#include "platform/system.h"

namespace winplat::dialog {

namespace {

COLORREF Ref(plat::Colour c) { return RGB(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

struct Control {
  plat::ControlLook look;
  HWND hwnd = nullptr;     // controls with a window of their own
  RECT rect{};             // pixels, in the container's client area
  HBITMAP picture = nullptr;  // images: shared, owned by the picture cache
  std::wstring text;
  HFONT font = nullptr;
  HCURSOR pointer = nullptr;
  // Skin buttons.
  HDC buffer_dc = nullptr;
  HBITMAP buffer = nullptr;
  int back_style = 1;
  std::wstring caption;
  HFONT caption_font = nullptr;
  COLORREF caption_colour = 0;
  bool caption_enabled = true;
  float cap_left = 0, cap_top = 0, cap_width = 0, cap_height = 0;
};

struct Form {
  HWND owner = nullptr;
  HWND hwnd = nullptr;
  plat::FormHandlers handlers;
  std::vector<std::unique_ptr<Control>> controls;  // in design order (the paint order)
  COLORREF back = 0;
  HBRUSH back_brush = nullptr;
  bool unloaded = false;
  plat::ControlId pressed_label = -1;
};
Form* g = nullptr;

int Px(double twips) { return static_cast<int>(std::lround(twips / plat::TwipsPerPixelX())); }
int PxY(double twips) { return static_cast<int>(std::lround(twips / plat::TwipsPerPixelY())); }

Control* Find(plat::ControlId id) {
  if (!g) return nullptr;
  for (auto& c : g->controls)
    if (c->look.id == id) return c.get();
  return nullptr;
}

Control* FindByWindow(HWND hwnd) {
  if (!g) return nullptr;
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

void InvalidateControl(Control& c) {
  if (c.hwnd) {
    InvalidateRect(c.hwnd, nullptr, TRUE);
  } else {
    InvalidateRect(ContainerWindow(c), &c.rect, TRUE);
  }
}

// The window-less control under a point of a container, the topmost (last drawn) first.
Control* HitWindowless(HWND container, POINT p) {
  if (!g) return nullptr;
  for (auto it = g->controls.rbegin(); it != g->controls.rend(); ++it) {
    Control& c = **it;
    if (Windowless(c) && ContainerWindow(c) == container && PtInRect(&c.rect, p)) return &c;
  }
  return nullptr;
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
int ShiftOf(WPARAM w) {
  return (w & MK_SHIFT ? 1 : 0) | (w & MK_CONTROL ? 2 : 0) | (GetKeyState(VK_MENU) < 0 ? 4 : 0);
}

// Images and labels of a container, in design order, over its background.
void PaintWindowless(HWND container, HDC dc) {
  SetBkMode(dc, TRANSPARENT);
  for (auto& cp : g->controls) {
    Control& c = *cp;
    if (!Windowless(c) || ContainerWindow(c) != container) continue;
    if (c.look.kind == plat::ControlKind::Image) {
      if (!c.picture) continue;
      BITMAP bm{};
      GetObject(c.picture, sizeof bm, &bm);
      HDC src = CreateCompatibleDC(dc);
      HGDIOBJ old = SelectObject(src, c.picture);
      SetStretchBltMode(dc, COLORONCOLOR);
      StretchBlt(dc, c.rect.left, c.rect.top, c.rect.right - c.rect.left, c.rect.bottom - c.rect.top, src, 0, 0,
                 bm.bmWidth, bm.bmHeight, SRCCOPY);
      SelectObject(src, old);
      DeleteDC(src);
    } else {
      HGDIOBJ old = SelectObject(dc, c.font);
      SetTextColor(dc, Ref(c.look.fore));
      RECT r = c.rect;
      DrawTextW(dc, c.text.c_str(), static_cast<int>(c.text.size()), &r,
                (c.look.centred ? DT_CENTER : DT_LEFT) | DT_TOP | DT_NOPREFIX | DT_SINGLELINE);
      SelectObject(dc, old);
    }
  }
}

LRESULT ContainerMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  *handled = true;
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      PaintWindowless(hwnd, dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN: {
      const POINT p{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
      if (Control* c = HitWindowless(hwnd, p)) {
        const plat::ControlId id = c->look.id;
        if (msg == WM_LBUTTONDOWN) g->pressed_label = id;
        if (g->handlers.mouse_down) g->handlers.mouse_down(id, ButtonOf(msg));
      }
      return 0;
    }
    case WM_LBUTTONUP: {
      const POINT p{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
      Control* c = HitWindowless(hwnd, p);
      const plat::ControlId pressed = g->pressed_label;
      g->pressed_label = -1;
      if (c && c->look.id == pressed && g->handlers.click) g->handlers.click(pressed);
      return 0;
    }
    case WM_SETCURSOR: {
      if (ScreenPointerOverride()) {
        SetCursor(LoadCursor(nullptr, IDC_WAIT));
        return TRUE;
      }
      if (reinterpret_cast<HWND>(wp) == hwnd && LOWORD(lp) == HTCLIENT) {
        POINT p;
        ::GetCursorPos(&p);
        ScreenToClient(hwnd, &p);
        Control* c = HitWindowless(hwnd, p);
        SetCursor(c && c->pointer ? c->pointer : LoadCursor(nullptr, IDC_ARROW));
        return TRUE;
      }
      break;
    }
    case WM_CTLCOLORSTATIC: case WM_CTLCOLOREDIT: {
      // The locked text box and the combo box's edit field take their design colours.
      HWND child = reinterpret_cast<HWND>(lp);
      Control* c = FindByWindow(child);
      if (!c) c = FindByWindow(GetParent(child));
      if (c && c->look.kind == plat::ControlKind::TextBox) {
        HDC dc = reinterpret_cast<HDC>(wp);
        SetBkColor(dc, Ref(c->look.back));
        SetTextColor(dc, Ref(c->look.fore));
        static HBRUSH brush = nullptr;
        static COLORREF colour = CLR_INVALID;
        if (!brush || colour != Ref(c->look.back)) {
          if (brush) DeleteObject(brush);
          colour = Ref(c->look.back);
          brush = CreateSolidBrush(colour);
        }
        return reinterpret_cast<LRESULT>(brush);
      }
      break;
    }
  }
  *handled = false;
  return 0;
}

LRESULT CALLBACK FormProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (g && g->hwnd == hwnd) {
    if (msg == WM_CLOSE) {
      // The window stays until the handler unloads the form.
      if (g->handlers.close_box) g->handlers.close_box();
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

LRESULT CALLBACK SkinProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    // Known by its window from the first message on, so that the creation's WM_SIZE is its resize.
    auto* created = static_cast<Control*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
    if (created) created->hwnd = hwnd;
  }
  Control* c = FindByWindow(hwnd);
  if (!c || !g) return DefWindowProcW(hwnd, msg, wp, lp);
  const plat::ControlId id = c->look.id;
  const plat::FormHandlers& h = g->handlers;
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT client;
      GetClientRect(hwnd, &client);
      if (c->back_style == 1 && c->buffer_dc) {
        BitBlt(dc, 0, 0, client.right, client.bottom, c->buffer_dc, 0, 0, SRCCOPY);
      } else {
        // Transparent: only the caption shows, over the container's colour.
        Control* in = Find(c->look.container);
        HBRUSH b = CreateSolidBrush(in ? Ref(in->look.back) : g->back);
        FillRect(dc, &client, b);
        DeleteObject(b);
      }
      SetBkMode(dc, TRANSPARENT);
      HGDIOBJ old = SelectObject(dc, c->caption_font);
      RECT r{Px(c->cap_left), PxY(c->cap_top), Px(c->cap_left + c->cap_width), PxY(c->cap_top + c->cap_height)};
      const UINT fmt = DT_CENTER | DT_TOP | DT_WORDBREAK | DT_NOPREFIX;
      if (c->caption_enabled) {
        SetTextColor(dc, c->caption_colour);
        DrawTextW(dc, c->caption.c_str(), -1, &r, fmt);
      } else {
        // A disabled label: etched grey text.
        RECT lower = r;
        OffsetRect(&lower, 1, 1);
        SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawTextW(dc, c->caption.c_str(), -1, &lower, fmt);
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        DrawTextW(dc, c->caption.c_str(), -1, &r, fmt);
      }
      SelectObject(dc, old);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_SIZE: {
      HDC screen = GetDC(nullptr);
      if (c->buffer) {
        SelectObject(c->buffer_dc, GetStockObject(BLACK_BRUSH));
        DeleteObject(c->buffer);
      }
      if (!c->buffer_dc) c->buffer_dc = CreateCompatibleDC(screen);
      c->buffer = CreateCompatibleBitmap(screen, std::max(1, static_cast<int>(LOWORD(lp))),
                                         std::max(1, static_cast<int>(HIWORD(lp))));
      SelectObject(c->buffer_dc, c->buffer);
      ReleaseDC(nullptr, screen);
      if (h.resize) h.resize(id);
      return 0;
    }
    case WM_SETFOCUS: if (h.focus_in) h.focus_in(id); return 0;
    case WM_KILLFOCUS: if (h.focus_out) h.focus_out(id); return 0;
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

void RegisterClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  HINSTANCE inst = GetModuleHandleW(nullptr);
  WNDCLASSW wc{};
  wc.hInstance = inst;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpfnWndProc = FormProc;
  wc.lpszClassName = L"BrisaloDialog";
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

}  // namespace

int screen_pointer = plat::kPointerDefault;
bool ScreenPointerOverride() { return screen_pointer == plat::kPointerHourglass; }

HFONT MakeFont(const plat::Font& f) {
  // Points at the display's resolution, as the runtime sizes fonts: 9.75 pt is 13 px at 96 dpi.
  // Crisp, unsmoothed glyphs, as the design font's bitmaps at this size are.
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  const int height = -static_cast<int>(std::lround(f.points * dpi / 72.0));
  const std::wstring face = winplat::Utf8ToWide(f.face);
  return CreateFontW(height, 0, 0, 0, f.bold ? FW_BOLD : FW_NORMAL, f.italic, f.underline, FALSE,
                     static_cast<BYTE>(f.charset), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY,
                     DEFAULT_PITCH | FF_DONTCARE, face.c_str());
}

HBITMAP Picture(const std::string& name) {
  static std::map<std::string, HBITMAP> cache;
  const auto it = cache.find(name);
  if (it != cache.end()) return it->second;
  HBITMAP bmp = nullptr;
  const assets::Blob* b = assets::Find(name);
  if (b && b->size > sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)) {
    const auto* file = reinterpret_cast<const BITMAPFILEHEADER*>(b->data);
    const auto* info = reinterpret_cast<const BITMAPINFO*>(b->data + sizeof(BITMAPFILEHEADER));
    if (file->bfOffBits < b->size) {
      HDC screen = GetDC(nullptr);
      bmp = CreateDIBitmap(screen, &info->bmiHeader, CBM_INIT, b->data + file->bfOffBits, info, DIB_RGB_COLORS);
      ReleaseDC(nullptr, screen);
    }
  }
  cache[name] = bmp;
  return bmp;
}

HCURSOR CursorFromFile(const std::string& name) {
  // A cursor file: a directory entry with the hot spot, then the image; the resource form wants
  // the hot spot in front of the image.
  const assets::Blob* b = assets::Find(name);
  if (!b || b->size < 22) return nullptr;
  const unsigned char* d = b->data;
  const WORD hot_x = static_cast<WORD>(d[10] | (d[11] << 8)), hot_y = static_cast<WORD>(d[12] | (d[13] << 8));
  const DWORD size = d[14] | (d[15] << 8) | (d[16] << 16) | (DWORD(d[17]) << 24);
  const DWORD offset = d[18] | (d[19] << 8) | (d[20] << 16) | (DWORD(d[21]) << 24);
  if (offset + size > b->size) return nullptr;
  std::vector<BYTE> res(4 + size);
  res[0] = hot_x & 0xFF;
  res[1] = hot_x >> 8;
  res[2] = hot_y & 0xFF;
  res[3] = hot_y >> 8;
  std::copy(d + offset, d + offset + size, res.begin() + 4);
  return reinterpret_cast<HCURSOR>(CreateIconFromResourceEx(res.data(), static_cast<DWORD>(res.size()), FALSE,
                                                            0x00030000, 32, 32, LR_DEFAULTCOLOR));
}

HWND FormHwnd() { return g && !g->unloaded ? g->hwnd : nullptr; }

}  // namespace winplat::dialog

namespace plat {

using namespace winplat::dialog;

namespace {
WindowHandle Handle(HWND w) { return static_cast<WindowHandle>(reinterpret_cast<INT_PTR>(w)); }
}  // namespace

void LoadForm(const FormLook& look, const std::vector<ControlLook>& controls, FormHandlers handlers) {
  RegisterClasses();
  HINSTANCE inst = GetModuleHandleW(nullptr);
  g = new Form();  // lives until the process ends
  g->handlers = std::move(handlers);
  g->back = Ref(look.back);
  g->back_brush = CreateSolidBrush(g->back);
  // A hidden owner keeps the dialog off the task bar.
  if (!look.in_taskbar) g->owner = CreateWindowExW(0, L"BrisaloOwner", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, inst, nullptr);
  const std::wstring caption = winplat::Utf8ToWide(look.caption);
  g->hwnd = CreateWindowExW(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, L"BrisaloDialog", caption.c_str(),
                            WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, 0, 0, Px(look.width),
                            PxY(look.height), g->owner, nullptr, inst, nullptr);
  winplat::ProgramWindowOpened();
  SetClassLongPtrW(g->hwnd, GCLP_HBRBACKGROUND, reinterpret_cast<LONG_PTR>(g->back_brush));
  HICON icon = LoadIconW(inst, MAKEINTRESOURCEW(100));
  SendMessageW(g->hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  SendMessageW(g->hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));

  std::vector<Control*> skins;
  for (const ControlLook& cl : controls) {
    auto c = std::make_unique<Control>();
    c->look = cl;
    c->text = winplat::Utf8ToWide(cl.text);
    c->font = cl.default_font ? static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)) : MakeFont(cl.font);
    c->rect = RECT{Px(cl.left), PxY(cl.top), Px(cl.left + cl.width), PxY(cl.top + cl.height)};
    Control* raw = c.get();
    g->controls.push_back(std::move(c));
    HWND parent = ContainerWindow(*raw);
    const int x = raw->rect.left, y = raw->rect.top, w = raw->rect.right - x, h = raw->rect.bottom - y;
    switch (cl.kind) {
      case ControlKind::PictureBox: {
        raw->hwnd = CreateWindowExW(WS_EX_CONTROLPARENT, L"BrisaloPanel", L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                                    x, y, w, h, parent, nullptr, inst, nullptr);
        InvalidateRect(raw->hwnd, nullptr, TRUE);
        break;
      }
      case ControlKind::Image:
        if (!cl.picture.empty()) raw->picture = Picture(cl.picture);
        break;
      case ControlKind::Label: {
        HDC dc = GetDC(parent);
        HGDIOBJ old = SelectObject(dc, raw->font);
        RECT need{0, 0, 0, 0};
        DrawTextW(dc, raw->text.c_str(), -1, &need, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, old);
        ReleaseDC(parent, dc);
        // Sized to the text where the design says so; a left-aligned label whose text runs wider
        // in the font at hand grows to the right rather than cut it off.
        if (cl.auto_size || (!cl.centred && need.right > w)) {
          raw->rect.right = raw->rect.left + need.right;
          if (cl.auto_size) raw->rect.bottom = raw->rect.top + need.bottom;
        }
        break;
      }
      case ControlKind::TextBox: {
        raw->hwnd = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", raw->text.c_str(),
                                    WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL | (cl.locked ? ES_READONLY : 0),
                                    x, y, w, h, parent, nullptr, inst, nullptr);
        break;
      }
      case ControlKind::ComboBox: {
        // The window's height includes the drop-down list.
        raw->hwnd = CreateWindowExW(0, L"COMBOBOX", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN,
                                    x, y, w, h + 200, parent, nullptr, inst, nullptr);
        break;
      }
      case ControlKind::SkinButton: {
        raw->caption_font = raw->font;
        raw->hwnd = CreateWindowExW(0, L"BrisaloSkin", L"", WS_CHILD | WS_TABSTOP, x, y, w, h, parent, nullptr, inst,
                                    raw);
        skins.push_back(raw);
        break;
      }
    }
    if (raw->hwnd) SendMessageW(raw->hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(raw->font), FALSE);
  }
  // Each skin button got its resize while it was created; it is shown once every control exists.
  for (Control* s : skins) ShowWindow(s->hwnd, SW_SHOWNA);

  // The outer height leaves the client area short of the lowest controls once the title bar and
  // borders are taken off; the window grows until they show whole, with the panel's margin below.
  int lowest = 0, margin = 0;
  for (auto& c : g->controls) {
    if (c->look.container != 0) continue;
    if (c->look.kind == ControlKind::PictureBox) margin = c->rect.top;
    if (c->rect.left < Px(look.width)) lowest = std::max(lowest, static_cast<int>(c->rect.bottom));
  }
  RECT client;
  GetClientRect(g->hwnd, &client);
  if (lowest + margin > client.bottom) {
    RECT outer;
    ::GetWindowRect(g->hwnd, &outer);
    SetWindowPos(g->hwnd, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top + lowest + margin - client.bottom,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void MoveForm(int left_twips, int top_twips) {
  if (FormHwnd()) SetWindowPos(g->hwnd, nullptr, Px(left_twips), PxY(top_twips), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ShowFormModal() {
  if (!FormHwnd()) return;
  ShowWindow(g->hwnd, SW_SHOW);
  SetForegroundWindow(g->hwnd);
  UpdateWindow(g->hwnd);
  MSG msg;
  while (!g->unloaded) {
    const BOOL r = GetMessageW(&msg, nullptr, 0, 0);
    if (r <= 0) break;
    if (g->hwnd && IsDialogMessageW(g->hwnd, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void UnloadForm() {
  if (!FormHwnd()) return;
  g->unloaded = true;
  DestroyWindow(g->hwnd);
  if (g->owner) DestroyWindow(g->owner);
  PostMessageW(nullptr, WM_NULL, 0, 0);  // wakes the modal loop
}

WindowHandle FormWindow() { return Handle(FormHwnd()); }

WindowHandle ControlWindow(ControlId id) {
  Control* c = Find(id);
  return c ? Handle(c->hwnd) : 0;
}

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
  SetCursor(LoadCursor(nullptr, pointer == kPointerHourglass ? IDC_WAIT : IDC_ARROW));
}

void SkinPaint(ControlId id, const FacePaint& p) {
  Control* c = Find(id);
  if (!c || !c->buffer_dc) return;
  HDC dc = c->buffer_dc;
  RECT client;
  GetClientRect(c->hwnd, &client);
  HBRUSH back = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  FillRect(dc, &client, back);  // clear to the back colour
  DeleteObject(back);
  TRIVERTEX v[2];
  for (int i = 0; i < 2; ++i) {
    v[i].x = p.vertex[i].x;
    v[i].y = p.vertex[i].y;
    v[i].Red = p.vertex[i].red;
    v[i].Green = p.vertex[i].green;
    v[i].Blue = p.vertex[i].blue;
    v[i].Alpha = p.vertex[i].alpha;
  }
  GRADIENT_RECT rect{p.upper_left, p.lower_right};
  GradientFill(dc, v, 2, &rect, 1, GRADIENT_FILL_RECT_V);
  if (HBITMAP picture = Picture(p.picture)) {
    HDC src = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(src, picture);
    SetStretchBltMode(dc, COLORONCOLOR);
    for (const PictureCopy& s : p.copies) {
      const int dw = Px(s.dst_w), dh = PxY(s.dst_h);
      if (dw <= 0 || dh <= 0) continue;
      StretchBlt(dc, Px(s.dst_x), PxY(s.dst_y), dw, dh, src, Px(s.src_x), PxY(s.src_y), Px(s.src_w), PxY(s.src_h),
                 SRCCOPY);
    }
    SelectObject(src, old);
    DeleteDC(src);
  }
  InvalidateRect(c->hwnd, nullptr, FALSE);
  UpdateWindow(c->hwnd);
}

float SkinWidthTwips(ControlId id) {
  Control* c = Find(id);
  if (!c || !c->hwnd) return 0;
  RECT r;
  GetClientRect(c->hwnd, &r);
  return static_cast<float>(r.right * TwipsPerPixelX());
}
float SkinHeightTwips(ControlId id) {
  Control* c = Find(id);
  if (!c || !c->hwnd) return 0;
  RECT r;
  GetClientRect(c->hwnd, &r);
  return static_cast<float>(r.bottom * TwipsPerPixelY());
}
int SkinInnerWidthPixels(ControlId id) {
  Control* c = Find(id);
  RECT r{};
  if (c && c->hwnd) GetClientRect(c->hwnd, &r);
  return r.right;
}
int SkinInnerHeightPixels(ControlId id) {
  Control* c = Find(id);
  RECT r{};
  if (c && c->hwnd) GetClientRect(c->hwnd, &r);
  return r.bottom;
}

void SkinSetBackStyle(ControlId id, int style) {
  if (Control* c = Find(id)) {
    c->back_style = style;
    if (c->hwnd) InvalidateRect(c->hwnd, nullptr, FALSE);
  }
}
void SkinSetCaption(ControlId id, const std::string& text) {
  if (Control* c = Find(id)) {
    c->caption = winplat::Utf8ToWide(text);
    if (c->hwnd) InvalidateRect(c->hwnd, nullptr, FALSE);
  }
}
void SkinSetCaptionFont(ControlId id, const Font& font) {
  if (Control* c = Find(id)) {
    c->caption_font = MakeFont(font);
    if (c->hwnd) InvalidateRect(c->hwnd, nullptr, FALSE);
  }
}
void SkinSetCaptionColour(ControlId id, Colour colour) {
  if (Control* c = Find(id)) {
    c->caption_colour = Ref(colour);
    if (c->hwnd) InvalidateRect(c->hwnd, nullptr, FALSE);
  }
}
void SkinSetCaptionEnabled(ControlId id, bool enabled) {
  if (Control* c = Find(id)) {
    c->caption_enabled = enabled;
    if (c->hwnd) InvalidateRect(c->hwnd, nullptr, FALSE);
  }
}
void SkinPlaceCaption(ControlId id, float left, float top, float width, float height) {
  if (Control* c = Find(id)) {
    c->cap_left = left;
    c->cap_top = top;
    c->cap_width = width;
    c->cap_height = height;
    if (c->hwnd) InvalidateRect(c->hwnd, nullptr, FALSE);
  }
}
// The running program keeps no design data.
void SkinPropertyChanged(ControlId, const std::string&) {}

}  // namespace plat
