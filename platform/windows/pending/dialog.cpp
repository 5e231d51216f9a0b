// Stands in for the settings dialog's form and system services until the dialog lands its Windows backend, so that Brisalo.scr links
// meanwhile. It is linked after everything else and only when something still needs it: once
// the real backend defines these functions, this file is no longer used; delete it then.
// The system calls map one to one onto Win32; the form shows nothing yet, so the configure mode
// ends at once.
#include <windows.h>
#include <shellapi.h>
#undef MessageBox
#undef ShellExecute
#undef GetOpenFileName

#include "platform/dialog.h"
#include "platform/windows/text.h"

namespace plat {
namespace {
HWND Hwnd(WindowHandle w) { return reinterpret_cast<HWND>(static_cast<INT_PTR>(w)); }
WindowHandle Handle(HWND w) { return static_cast<WindowHandle>(reinterpret_cast<INT_PTR>(w)); }
}  // namespace

bool GetCursorPos(Point& point) {
  POINT p;
  if (!::GetCursorPos(&p)) return false;
  point = {p.x, p.y};
  return true;
}

WindowHandle WindowFromPoint(Point point) { return Handle(::WindowFromPoint(POINT{point.x, point.y})); }

bool GetWindowRect(WindowHandle window, Rect& rect) {
  RECT r;
  if (!::GetWindowRect(Hwnd(window), &r)) return false;
  rect = {r.left, r.top, r.right, r.bottom};
  return true;
}

void DrawAnimatedRects(WindowHandle window, int animation, const Rect& from, const Rect& to) {
  const RECT a{from.left, from.top, from.right, from.bottom}, b{to.left, to.top, to.right, to.bottom};
  ::DrawAnimatedRects(Hwnd(window), animation, &a, &b);
}

std::int64_t ProgramInstance() { return reinterpret_cast<INT_PTR>(GetModuleHandleA(nullptr)); }

void ShellExecute(WindowHandle owner, const std::string& operation, const std::string& file,
                          const std::string& parameters, const std::string& folder, int show) {
  ShellExecuteA(Hwnd(owner), winplat::Utf8ToAnsi(operation).c_str(), winplat::Utf8ToAnsi(file).c_str(),
                winplat::Utf8ToAnsi(parameters).c_str(), winplat::Utf8ToAnsi(folder).c_str(), show);
}

void MessageBox(WindowHandle owner, const std::string& text, const std::string& caption, std::uint32_t flags) {
  MessageBoxA(Hwnd(owner), winplat::Utf8ToAnsi(text).c_str(), winplat::Utf8ToAnsi(caption).c_str(), flags);
}

std::int32_t GetOpenFileName(OpenFileName&) { return 0; }
void LoadForm(const FormLook&, const std::vector<ControlLook>&, FormHandlers) {}
void MoveForm(int, int) {}
void ShowFormModal() {}
void UnloadForm() {}
WindowHandle FormWindow() { return 0; }
WindowHandle ControlWindow(ControlId) { return 0; }
void SetControlEnabled(ControlId, bool) {}
void CopyPicture(ControlId, ControlId) {}
std::string ControlText(ControlId) { return {}; }
void SetControlText(ControlId, const std::string&) {}
void ComboAddItem(ControlId, const std::string&) {}
void SetControlPointer(ControlId, const std::string&) {}
void SetScreenPointer(int) {}

}  // namespace plat
