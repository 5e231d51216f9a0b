// The dialog's system services on Win32, one to one: the cursor, the window under it, window
// rectangles, the caption animation, the file-open dialog, the shell and message boxes.
#include <windows.h>
#include <commdlg.h>
#include <shellapi.h>

#include <vector>

#include "platform/dialog.h"
#include "backends/windows/dialog_win32.h"
#include "backends/windows/text.h"
#undef GetOpenFileName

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

std::int64_t ProgramInstance() { return static_cast<std::int64_t>(reinterpret_cast<INT_PTR>(GetModuleHandleA(nullptr))); }

std::int32_t GetOpenFileName(OpenFileName& d) {
  // The filter's parts cross one by one: a NUL ends each, two end the list.
  std::string filter;
  std::size_t at = 0;
  while (at < d.filter.size()) {
    const std::size_t end = d.filter.find('\0', at);
    const std::string part = d.filter.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (part.empty()) break;
    filter += winplat::Utf8ToAnsi(part);
    filter += '\0';
    if (end == std::string::npos) break;
    at = end + 1;
  }
  filter += '\0';
  std::vector<char> file(d.max_file + 1, '\0'), title(d.max_file_title + 1, '\0');
  const std::string initial = winplat::Utf8ToAnsi(d.initial_dir), caption = winplat::Utf8ToAnsi(d.title);
  OPENFILENAMEA ofn{};
  // The description of 76 bytes is the layout without the Windows 2000 fields; this is its size
  // in the program's own pointer width.
  ofn.lStructSize = d.struct_size == 76 ? OPENFILENAME_SIZE_VERSION_400A : sizeof(OPENFILENAMEA);
  ofn.hwndOwner = Hwnd(d.owner);
  ofn.hInstance = reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(d.instance));
  ofn.lpstrFilter = filter.c_str();
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = d.max_file;
  ofn.lpstrFileTitle = title.data();
  ofn.nMaxFileTitle = d.max_file_title;
  ofn.lpstrInitialDir = initial.empty() ? nullptr : initial.c_str();
  ofn.lpstrTitle = caption.c_str();
  ofn.Flags = d.flags;
  // Loaded when first needed: an import of comdlg32 would bring the printing system (winspool
  // and, under Wine, CUPS with its libraries) into every run of the saver, some megabytes of
  // private memory and two seconds at its exit.
  using OpenDialog = BOOL(WINAPI*)(LPOPENFILENAMEA);
  HMODULE comdlg = LoadLibraryA("comdlg32.dll");
  const auto open_dialog =
      comdlg ? reinterpret_cast<OpenDialog>(reinterpret_cast<void (*)()>(GetProcAddress(comdlg, "GetOpenFileNameA")))
             : nullptr;
  const BOOL r = open_dialog ? open_dialog(&ofn) : FALSE;
  if (!r) return 0;
  const std::string chosen = winplat::AnsiToUtf8(std::string(file.data()));
  d.file.assign(d.max_file, '\0');
  d.file.replace(0, std::min(chosen.size(), d.file.size()), chosen.substr(0, d.file.size()));
  return r;
}

void ShellOpen(WindowHandle owner, const std::string& operation, const std::string& file,
                  const std::string& parameters, const std::string& folder, int show) {
  ShellExecuteA(Hwnd(owner), winplat::Utf8ToAnsi(operation).c_str(), winplat::Utf8ToAnsi(file).c_str(),
                winplat::Utf8ToAnsi(parameters).c_str(), winplat::Utf8ToAnsi(folder).c_str(), show);
}

void ShowMessageBox(WindowHandle owner, const std::string& text, const std::string& caption, std::uint32_t flags) {
  // The wide form shows the Japanese text on any system locale.
  MessageBoxW(Hwnd(owner), winplat::Utf8ToWide(text).c_str(), winplat::Utf8ToWide(caption).c_str(), flags);
}

}  // namespace plat
