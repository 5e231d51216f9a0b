// Looks at the windows of other processes the way Windows would, for the Wine tests.
//   wintool find TITLE [CLASS]
//                          FindWindowW(CLASS or NULL, TITLE); prints the window's facts, exit 0
//                          found, 1 not
//   wintool titled TITLE   shows a window of this tool's own titled TITLE (another program's
//                          window with the title of one of Brisalo's) until the tool is ended
//   wintool cursor         prints whether the foreground thread shows the cursor
//   wintool resources FILE prints the version strings, the icon sizes and the manifest of a program
//   wintool window HWND    prints whether the window (a decimal handle) exists, is enabled and
//                          visible, and the foreground window
//   wintool activate HWND  makes the window the foreground window
//   wintool dpichanged HWND DPI LEFT TOP RIGHT BOTTOM
//                          sends the window WM_DPICHANGED as the system does when it moves to a
//                          monitor of that scale, with the suggested rectangle in the window's
//                          own process; prints the window's rectangle after it
//   wintool displaypower TITLE STATE
//                          sends the top-level window of that title WM_POWERBROADCAST with PBT_POWERSETTINGCHANGE for
//                          GUID_CONSOLE_DISPLAY_STATE (0 off, 1 on, 2 dimmed), its setting in the
//                          window's own process as the system puts it
//   wintool acp            prints the system's ANSI code page
//   wintool shortpath PATH prints the short (8.3) form of the path
//   wintool choose TITLE FILE
//                          in the file-open dialog titled TITLE: prints its type and folder, puts
//                          the UTF-8 path in FILE into its name field and presses its open button
//   wintool combo TITLE    prints whether the list of the combo box in that window is open
//   wintool chooser TITLE  prints the folder that the file-open dialog titled TITLE shows, and
//                          whether its "Open as read-only" box is shown, and the text of a
//                          message it shows over itself, and where its list of types is
//   wintool message TITLE  prints the text of the message box titled TITLE and where it is
// Output goes to a file named by the environment variable WINTOOL_OUT when set (a console-less
// Wine process has no usable standard output), else to standard output.
#include <windows.h>
#include <shellapi.h>

#include <cstddef>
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

int Find(const wchar_t* title, const wchar_t* window_class = nullptr) {
  HWND w = FindWindowW(window_class, title);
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
  RECT client{};
  GetClientRect(w, &client);
  POINT origin{0, 0};
  ClientToScreen(w, &origin);
  std::fprintf(Out(), "client=%ld,%ld,%ld,%ld\n", origin.x, origin.y, origin.x + client.right, origin.y + client.bottom);
  return 0;
}

int Titled(const wchar_t* title) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = L"WintoolTitled";
  RegisterClassW(&wc);
  HWND w = CreateWindowExW(0, wc.lpszClassName, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 300, 200, nullptr,
                           nullptr, wc.hInstance, nullptr);
  if (!w) return 1;
  std::fprintf(Out(), "hwnd=%lld\n", Decimal(w));
  std::fflush(Out());
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0) > 0) DispatchMessageW(&m);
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

int DpiChanged(char** argv) {
  HWND w = FromDecimal(argv[2]);
  const int dpi = std::atoi(argv[3]);
  const RECT suggested{std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]), std::atoi(argv[7])};
  // The rectangle goes by address: it must be in the memory of the window's process.
  DWORD process_id = 0;
  GetWindowThreadProcessId(w, &process_id);
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, process_id);
  void* remote = process ? VirtualAllocEx(process, nullptr, sizeof suggested, MEM_COMMIT, PAGE_READWRITE) : nullptr;
  if (!remote || !WriteProcessMemory(process, remote, &suggested, sizeof suggested, nullptr)) {
    std::fprintf(Out(), "sent=0\n");
    return 1;
  }
  DWORD_PTR result = 0;
  const LRESULT sent = SendMessageTimeoutW(w, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(remote),
                                           SMTO_ABORTIFHUNG, 10000, &result);
  VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  CloseHandle(process);
  RECT r{};
  GetWindowRect(w, &r);
  std::fprintf(Out(), "sent=%d\nrect=%ld,%ld,%ld,%ld\n", sent != 0, r.left, r.top, r.right, r.bottom);
  return sent ? 0 : 1;
}

int DisplayPower(const wchar_t* title, char** argv) {
  HWND w = FindWindowW(nullptr, title);
  if (!w) {
    std::fprintf(Out(), "found=0\n");
    return 1;
  }
  struct {
    GUID setting;
    DWORD length;
    DWORD state;
  } message{GUID_CONSOLE_DISPLAY_STATE, sizeof(DWORD), static_cast<DWORD>(std::atoi(argv[3]))};
  static_assert(sizeof message >= offsetof(POWERBROADCAST_SETTING, Data) + sizeof(DWORD));
  DWORD process_id = 0;
  GetWindowThreadProcessId(w, &process_id);
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, process_id);
  void* remote = process ? VirtualAllocEx(process, nullptr, sizeof message, MEM_COMMIT, PAGE_READWRITE) : nullptr;
  if (!remote || !WriteProcessMemory(process, remote, &message, sizeof message, nullptr)) {
    std::fprintf(Out(), "sent=0\n");
    return 1;
  }
  DWORD_PTR result = 0;
  const LRESULT sent = SendMessageTimeoutW(w, WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE,
                                           reinterpret_cast<LPARAM>(remote), SMTO_ABORTIFHUNG, 10000, &result);
  VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  CloseHandle(process);
  std::fprintf(Out(), "sent=%d\nresult=%lld\n", sent != 0, static_cast<long long>(result));
  return sent ? 0 : 1;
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
    for (const char* name :
         {"FileVersion", "ProductVersion", "ProductName", "OriginalFilename", "CompanyName", "LegalCopyright"})
      VersionString(data, key, name);
  }
  VS_FIXEDFILEINFO* fixed = nullptr;
  if (VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&fixed), &length) && fixed)
    std::fprintf(Out(), "FileFields=%u,%u,%u,%u\nProductFields=%u,%u,%u,%u\n", HIWORD(fixed->dwFileVersionMS),
                 LOWORD(fixed->dwFileVersionMS), HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS),
                 HIWORD(fixed->dwProductVersionMS), LOWORD(fixed->dwProductVersionMS),
                 HIWORD(fixed->dwProductVersionLS), LOWORD(fixed->dwProductVersionLS));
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

std::string Utf8(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), &out[0], n, nullptr, nullptr);
  return out;
}

std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &out[0], n);
  return out;
}

// The file-open dialog's name field and list of types, by their dialog item numbers.
constexpr int kNameCombo = 0x47c;  // cmb13, the name field of the Explorer-style dialog
constexpr int kNameField = 0x480;  // edt1, the name field of the older one
constexpr int kTypeList = 0x470;   // cmb1
constexpr int kFolderList = 0x471; // cmb2, the folder it shows

int Choose(const wchar_t* title, const wchar_t* path_file) {
  HWND dialog = FindWindowW(nullptr, title);
  if (!dialog) {
    std::fprintf(Out(), "found=0\n");
    return 1;
  }
  FILE* in = _wfopen(path_file, L"rb");
  if (!in) return 2;
  std::string path;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, in)) > 0;) path.append(buf, n);
  std::fclose(in);
  while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
  auto selected = [&](int id) {
    HWND list = GetDlgItem(dialog, id);
    wchar_t text[512] = {};
    const LRESULT sel = list ? SendMessageW(list, CB_GETCURSEL, 0, 0) : CB_ERR;
    if (sel != CB_ERR && SendMessageW(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(sel), 0) < 512)
      SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(text));
    return Utf8(text);
  };
  HWND types = GetDlgItem(dialog, kTypeList);
  std::fprintf(Out(), "found=1\ntypes=%d\ntype=%s\nfolder=%s\n",
               types ? static_cast<int>(SendMessageW(types, CB_GETCOUNT, 0, 0)) : -1, selected(kTypeList).c_str(),
               selected(kFolderList).c_str());
  const int name_id = GetDlgItem(dialog, kNameCombo) ? kNameCombo : kNameField;
  if (!SetDlgItemTextW(dialog, name_id, Wide(path).c_str())) {
    std::fprintf(Out(), "name_field=0\n");
    return 1;
  }
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
  return 0;
}

// The folder the file-open dialog titled TITLE shows, asked of the dialog itself (CDM_GETFOLDERPATH,
// with a buffer in its process), whether its "Open as read-only" box is shown, and a message box
// over it.
int ChooserState(const wchar_t* title) {
  HWND dialog = FindWindowW(nullptr, title);
  if (!dialog) {
    std::fprintf(Out(), "found=0\n");
    return 1;
  }
  DWORD process_id = 0;
  GetWindowThreadProcessId(dialog, &process_id);
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, process_id);
  constexpr int kChars = 32768;
  void* remote = process ? VirtualAllocEx(process, nullptr, kChars * sizeof(wchar_t), MEM_COMMIT, PAGE_READWRITE) : nullptr;
  std::vector<wchar_t> folder(kChars, L'\0');
  DWORD_PTR length = 0;
  const bool asked = remote && SendMessageTimeoutW(dialog, WM_USER + 102 /* CDM_GETFOLDERPATH */, kChars,
                                                   reinterpret_cast<LPARAM>(remote), SMTO_ABORTIFHUNG, 10000, &length);
  const bool read = asked && ReadProcessMemory(process, remote, folder.data(), kChars * sizeof(wchar_t), nullptr);
  if (remote) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  if (process) CloseHandle(process);
  folder.back() = L'\0';
  HWND read_only = GetDlgItem(dialog, 0x410);  // chk1
  // A message the chooser shows over itself (a refused name): the text of its static 0xFFFF.
  struct Owned {
    HWND owner, found;
  } owned{dialog, nullptr};
  EnumWindows(
      [](HWND w, LPARAM data) -> BOOL {
        auto* o = reinterpret_cast<Owned*>(data);
        if (GetWindow(w, GW_OWNER) != o->owner || !IsWindowVisible(w)) return TRUE;
        o->found = w;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&owned));
  wchar_t message[512] = {};
  if (owned.found) GetDlgItemTextW(owned.found, 0xFFFF, message, 512);
  RECT types{};
  if (HWND list = GetDlgItem(dialog, kTypeList)) GetWindowRect(list, &types);
  std::fprintf(Out(), "found=1\nfolder_path=%s\nreadonly_box=%d\nmessage=%s\ntypes_rect=%ld,%ld,%ld,%ld\n",
               read ? Utf8(folder.data()).c_str() : "", read_only && IsWindowVisible(read_only) ? 1 : 0,
               Utf8(message).c_str(), types.left, types.top, types.right, types.bottom);
  return read ? 0 : 1;
}

// The text of a message box titled TITLE (its static 0xFFFF) and where it is on the screen.
int Message(const wchar_t* title) {
  struct Search {
    const wchar_t* title;
    HWND text;
  } search{title, nullptr};
  EnumWindows(
      [](HWND w, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        wchar_t caption[256] = {};
        GetWindowTextW(w, caption, 256);
        HWND text = IsWindowVisible(w) && lstrcmpW(caption, s->title) == 0 ? GetDlgItem(w, 0xFFFF) : nullptr;
        if (!text) return TRUE;
        s->text = text;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  if (!search.text) {
    std::fprintf(Out(), "found=0\n");
    return 1;
  }
  RECT r{};
  GetWindowRect(search.text, &r);
  wchar_t text[1024] = {};
  GetWindowTextW(search.text, text, 1024);
  std::fprintf(Out(), "found=1\ntext_rect=%ld,%ld,%ld,%ld\ntext=%s\n", r.left, r.top, r.right, r.bottom,
               Utf8(text).c_str());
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
  // Texts of other languages than the system's arrive intact only in the wide command line.
  int wargc = 0;
  wchar_t** wargv = CommandLineToArgvW(GetCommandLineW(), &wargc);
  int rc = 2;
  if (argc == 3 && wargc == 3 && std::string(argv[1]) == "find") rc = Find(wargv[2]);
  else if (argc == 4 && wargc == 4 && std::string(argv[1]) == "find") rc = Find(wargv[2], wargv[3]);
  else if (argc == 3 && wargc == 3 && std::string(argv[1]) == "titled") rc = Titled(wargv[2]);
  else if (argc == 2 && std::string(argv[1]) == "cursor") rc = Cursor();
  else if (argc == 3 && std::string(argv[1]) == "resources") rc = Resources(argv[2]);
  else if (argc == 3 && std::string(argv[1]) == "window") rc = Window(argv[2]);
  else if (argc == 3 && std::string(argv[1]) == "activate") rc = Activate(argv[2]);
  else if (argc == 8 && std::string(argv[1]) == "dpichanged") rc = DpiChanged(argv);
  else if (argc == 4 && wargc == 4 && std::string(argv[1]) == "displaypower") rc = DisplayPower(wargv[2], argv);
  else if (argc == 2 && std::string(argv[1]) == "acp") {
    std::fprintf(Out(), "acp=%u\n", GetACP());
    rc = 0;
  } else if (argc == 4 && wargc == 4 && std::string(argv[1]) == "choose") rc = Choose(wargv[2], wargv[3]);
  else if (argc == 3 && std::string(argv[1]) == "combo") rc = Combo(argv[2]);
  else if (argc == 3 && wargc == 3 && std::string(argv[1]) == "chooser") rc = ChooserState(wargv[2]);
  else if (argc == 3 && wargc == 3 && std::string(argv[1]) == "message") rc = Message(wargv[2]);
  else if (argc == 3 && wargc == 3 && std::string(argv[1]) == "shortpath") {
    wchar_t buf[32768] = {};
    const DWORD n = GetShortPathNameW(wargv[2], buf, 32768);
    std::fprintf(Out(), "short=%s\n", n > 0 && n < 32768 ? Utf8(buf).c_str() : "");
    rc = n > 0 && n < 32768 ? 0 : 1;
  }
  else std::fprintf(Out(), "usage: wintool find TITLE [CLASS] | titled TITLE | cursor | resources FILE | window HWND | activate HWND | dpichanged HWND DPI L T R B | displaypower TITLE STATE | combo TITLE | chooser TITLE | message TITLE | acp | shortpath PATH | choose TITLE FILE\n");
  std::fflush(Out());
  return rc;
}
