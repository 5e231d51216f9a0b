// Looks at the windows of other processes the way Windows would, for the Wine tests.
//   wintool find TITLE     FindWindowA(NULL, TITLE); prints the window's facts, exit 0 found, 1 not
//   wintool cursor         prints whether the foreground thread shows the cursor
//   wintool resources FILE prints the version strings, the icon sizes and the manifest of a program
//   wintool window HWND    prints whether the window (a decimal handle) exists, is enabled and
//                          visible, and the foreground window
//   wintool activate HWND  makes the window the foreground window
//   wintool combo TITLE    prints whether the list of the combo box in that window is open
// Output goes to a file named by the environment variable WINTOOL_OUT when set (a console-less
// Wine process has no usable standard output), else to standard output.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

FILE* Out() {
  static FILE* out = nullptr;
  if (!out) {
    const char* path = std::getenv("WINTOOL_OUT");
    out = path ? std::fopen(path, "w") : stdout;
    if (!out) out = stdout;
  }
  return out;
}

long long Decimal(HWND w) { return static_cast<long long>(reinterpret_cast<INT_PTR>(w)); }

int Find(const char* title) {
  HWND w = FindWindowA(nullptr, title);
  if (!w) {
    std::fprintf(Out(), "found=0\n");
    return 1;
  }
  RECT r{};
  GetWindowRect(w, &r);
  const LONG style = GetWindowLongA(w, GWL_STYLE);
  const LONG ex = GetWindowLongA(w, GWL_EXSTYLE);
  wchar_t caption[256] = {};
  GetWindowTextW(w, caption, 256);
  std::fprintf(Out(),
               "found=1\nrect=%ld,%ld,%ld,%ld\nscreen=%d,%d\npopup=%d\ncaption_bar=%d\nthick_frame=%d\n"
               "topmost=%d\ntoolwindow=%d\nappwindow=%d\nvisible=%d\nowner=%d\ncaption_length=%d\n",
               r.left, r.top, r.right, r.bottom, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
               (style & WS_POPUP) != 0, (style & WS_CAPTION) == WS_CAPTION, (style & WS_THICKFRAME) != 0,
               (ex & WS_EX_TOPMOST) != 0, (ex & WS_EX_TOOLWINDOW) != 0, (ex & WS_EX_APPWINDOW) != 0,
               IsWindowVisible(w) != 0, GetWindow(w, GW_OWNER) != nullptr, lstrlenW(caption));
  std::fprintf(Out(), "hwnd=%lld\nowner_hwnd=%lld\nforeground=%lld\n", Decimal(w), Decimal(GetWindow(w, GW_OWNER)),
               Decimal(GetForegroundWindow()));
  return 0;
}

HWND FromDecimal(const char* text) {
  return reinterpret_cast<HWND>(static_cast<INT_PTR>(std::strtoll(text, nullptr, 10)));
}

int Window(const char* handle) {
  HWND w = FromDecimal(handle);
  std::fprintf(Out(), "exists=%d\nenabled=%d\nvisible=%d\nforeground=%lld\n", IsWindow(w) != 0,
               IsWindowEnabled(w) != 0, IsWindowVisible(w) != 0, Decimal(GetForegroundWindow()));
  return IsWindow(w) ? 0 : 1;
}

int Activate(const char* handle) {
  HWND w = FromDecimal(handle);
  const BOOL ok = SetForegroundWindow(w);
  std::fprintf(Out(), "activated=%d\nforeground=%lld\n", ok != 0, Decimal(GetForegroundWindow()));
  return ok ? 0 : 1;
}

int Cursor() {
  CURSORINFO info{};
  info.cbSize = sizeof info;
  if (!GetCursorInfo(&info)) {
    std::fprintf(Out(), "cursor_query_failed=1\n");
    return 2;
  }
  std::fprintf(Out(), "cursor_showing=%d\n", (info.flags & CURSOR_SHOWING) != 0);
  return 0;
}

void VersionString(const std::vector<char>& data, const char* translation, const char* name) {
  char* value = nullptr;
  UINT length = 0;
  const std::string path = std::string("\\StringFileInfo\\") + translation + "\\" + name;
  if (VerQueryValueA(data.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) && value)
    std::fprintf(Out(), "%s=%s\n", name, value);
}

BOOL CALLBACK PrintIconGroup(HMODULE module, LPCSTR, LPSTR name, LONG_PTR) {
  HRSRC found = FindResourceA(module, name, MAKEINTRESOURCEA(14));  // RT_GROUP_ICON
  if (!found) return TRUE;
  const auto* group = static_cast<const unsigned char*>(LockResource(LoadResource(module, found)));
  const int count = group[4] | (group[5] << 8);
  const unsigned long id = IS_INTRESOURCE(name) ? reinterpret_cast<ULONG_PTR>(name) : 0;
  for (int i = 0; i < count; ++i) {
    const unsigned char* entry = group + 6 + i * 14;  // width, height, colours, reserved, planes, bits, ...
    const int bits = entry[6] | (entry[7] << 8);
    std::fprintf(Out(), "icon=%lu:%dx%dx%d\n", id, entry[0] ? entry[0] : 256, entry[1] ? entry[1] : 256, bits);
  }
  return TRUE;
}

int Resources(const char* file) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(file, &ignored);
  if (size == 0) {
    std::fprintf(Out(), "version_info=0\n");
    return 1;
  }
  std::vector<char> data(size);
  if (!GetFileVersionInfoA(file, 0, size, data.data())) return 1;
  struct Translation {
    WORD language, code_page;
  }* translations = nullptr;
  UINT length = 0;
  VerQueryValueA(data.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations), &length);
  for (UINT i = 0; translations && i < length / sizeof(Translation); ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "%04X%04X", translations[i].language, translations[i].code_page);
    std::fprintf(Out(), "translation=%s\n", key);
    for (const char* name : {"FileVersion", "ProductVersion", "ProductName", "OriginalFilename"})
      VersionString(data, key, name);
  }
  HMODULE module = LoadLibraryExA(file, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!module) return 1;
  EnumResourceNamesA(module, MAKEINTRESOURCEA(14), PrintIconGroup, 0);
  HRSRC manifest = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));  // RT_MANIFEST
  if (manifest) {
    const char* text = static_cast<const char*>(LockResource(LoadResource(module, manifest)));
    std::fprintf(Out(), "manifest<<\n%.*s\nmanifest>>\n", static_cast<int>(SizeofResource(module, manifest)), text);
  }
  return 0;
}

BOOL CALLBACK FirstCombo(HWND w, LPARAM found) {
  char name[32] = {};
  GetClassNameA(w, name, sizeof name);
  if (lstrcmpiA(name, "ComboBox") != 0) return TRUE;
  *reinterpret_cast<HWND*>(found) = w;
  return FALSE;
}

int Combo(const char* title) {
  HWND w = FindWindowA(nullptr, title);
  HWND combo = nullptr;
  if (w) EnumChildWindows(w, FirstCombo, reinterpret_cast<LPARAM>(&combo));
  if (!combo) {
    std::fprintf(Out(), "combo=0\n");
    return 1;
  }
  std::fprintf(Out(), "combo=1\ndropped=%d\n", SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0) ? 1 : 0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int rc = 2;
  if (argc == 3 && std::string(argv[1]) == "find") rc = Find(argv[2]);
  else if (argc == 2 && std::string(argv[1]) == "cursor") rc = Cursor();
  else if (argc == 3 && std::string(argv[1]) == "resources") rc = Resources(argv[2]);
  else if (argc == 3 && std::string(argv[1]) == "window") rc = Window(argv[2]);
  else if (argc == 3 && std::string(argv[1]) == "activate") rc = Activate(argv[2]);
  else if (argc == 3 && std::string(argv[1]) == "combo") rc = Combo(argv[2]);
  else std::fprintf(Out(), "usage: wintool find TITLE | cursor | resources FILE | window HWND | activate HWND | combo TITLE\n");
  std::fflush(Out());
  return rc;
}
