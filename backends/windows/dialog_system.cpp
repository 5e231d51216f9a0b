// The dialog's system services on Win32, one to one: the cursor, the window under it, window
// rectangles, the caption animation, the file-open dialog, the shell and message boxes, all
// through the wide functions, so that texts and paths of any language cross unchanged.
#include <windows.h>
#include <commdlg.h>
#include <shellapi.h>

#include <vector>

#include "backends/shared/file_chooser.h"
#include "platform/dialog.h"
#include "backends/windows/dialog_win32.h"
#include "backends/windows/japanese_font.h"
#include "backends/windows/text.h"

namespace plat {

namespace {

static_assert(chooser::kHideReadOnly == OFN_HIDEREADONLY && chooser::kPathMustExist == OFN_PATHMUSTEXIST &&
              chooser::kFileMustExist == OFN_FILEMUSTEXIST);

HWND Hwnd(WindowHandle w) { return reinterpret_cast<HWND>(static_cast<INT_PTR>(w)); }

// The chooser's first folder, only when it takes it: a folder that exists and fits its MAX_PATH
// (Wine's chooser faults on a longer one). Otherwise none, and it opens where the system opens it.
std::wstring ChooserFolder(const std::string& folder) {
  std::wstring wide = winplat::Utf8ToWide(folder);
  if (wide.empty() || wide.size() >= MAX_PATH) return {};
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return {};
  return wide;
}

}  // namespace

bool GetCursorPos(Point& point) {
  POINT p;
  if (!::GetCursorPos(&p)) return false;
  point = {p.x, p.y};
  return true;
}

WindowUnder WindowFromPoint(Point point) {
  HWND under = ::WindowFromPoint(POINT{point.x, point.y});
  if (!under) return {};
  if (under == winplat::dialog::FormHwnd()) return {WindowUnder::Form, 0};
  if (const winplat::dialog::Control* c = winplat::dialog::FindByWindow(under)) return {WindowUnder::Control, c->look.id};
  return {};
}

bool GetWindowRect(WindowHandle window, Rect& rect) {
  RECT r;
  if (!::GetWindowRect(Hwnd(window), &r)) return false;
  rect = {r.left, r.top, r.right, r.bottom};
  return true;
}

void AnimateCaption(WindowHandle window, const Rect& from, const Rect& to) {
  const RECT a{from.left, from.top, from.right, from.bottom}, b{to.left, to.top, to.right, to.bottom};
  DrawAnimatedRects(Hwnd(window), IDANI_CAPTION, &a, &b);
}

std::optional<std::string> ChooseMusicFile(const std::string& folder, const FileFilter& filter,
                                           const std::string& title) {
  const chooser::Description d = chooser::Describe(folder, filter, title);
  // The filter's parts cross one by one: a NUL ends each, two end the list.
  std::wstring wide_filter;
  for (const std::string& part : chooser::FilterParts(d.filter)) {
    wide_filter += winplat::Utf8ToWide(part);
    wide_filter += L'\0';
  }
  wide_filter += L'\0';
  std::vector<wchar_t> file(d.max_file + 1, L'\0'), file_title(d.max_file_title + 1, L'\0');
  const std::wstring initial = ChooserFolder(d.initial_dir), caption = winplat::Utf8ToWide(d.title);
  OPENFILENAMEW ofn{};
  // The description of 76 bytes is the layout without the Windows 2000 fields; this is its size
  // in the program's own pointer width.
  ofn.lStructSize = d.struct_size == 76 ? OPENFILENAME_SIZE_VERSION_400W : sizeof(OPENFILENAMEW);
  ofn.hwndOwner = winplat::dialog::FormHwnd();
  ofn.hInstance = GetModuleHandleW(nullptr);
  ofn.lpstrFilter = wide_filter.c_str();
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = d.max_file;
  ofn.lpstrFileTitle = file_title.data();
  ofn.nMaxFileTitle = d.max_file_title;
  ofn.lpstrInitialDir = initial.empty() ? nullptr : initial.c_str();
  ofn.lpstrTitle = caption.c_str();
  ofn.Flags = d.flags;
  // Loaded when first needed: an import of comdlg32 would bring the printing system (winspool
  // and, under Wine, CUPS with its libraries) into every run of the saver, some megabytes of
  // private memory and two seconds at its exit.
  using OpenDialog = BOOL(WINAPI*)(LPOPENFILENAMEW);
  HMODULE comdlg = LoadLibraryW(L"comdlg32.dll");
  const auto open_dialog =
      comdlg ? reinterpret_cast<OpenDialog>(reinterpret_cast<void (*)()>(GetProcAddress(comdlg, "GetOpenFileNameW")))
             : nullptr;
  if (!open_dialog) return std::nullopt;
  const winplat::JapaneseSystemDialogs japanese;  // the title and type list are Japanese
  if (!open_dialog(&ofn)) return std::nullopt;
  return winplat::WideToUtf8(file.data());
}

void OpenAddress(WindowHandle owner, const std::string& address) {
  ShellExecuteW(Hwnd(owner), L"open", winplat::Utf8ToWide(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void ShowErrorMessage(WindowHandle owner, const std::string& text, const std::string& caption) {
  // The wide form shows the Japanese text on any system locale, in a font that has its glyphs.
  const winplat::JapaneseSystemDialogs japanese;
  MessageBoxW(Hwnd(owner), winplat::Utf8ToWide(text).c_str(), winplat::Utf8ToWide(caption).c_str(),
              MB_OK | MB_ICONERROR);
}

}  // namespace plat
