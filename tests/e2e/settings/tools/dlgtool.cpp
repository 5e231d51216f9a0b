// Lists the child windows of the top-level window with a title, for the Wine tests: one line each,
//   CLASS|ENABLED|LEFT,TOP,RIGHT,BOTTOM|TEXT        (screen pixels; TEXT in UTF-8)
//   dlgtool TITLE OUT     exit 0 when the window was found, 1 when not
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string Utf8(const wchar_t* text) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return std::string();
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], n, nullptr, nullptr);
  out.resize(static_cast<std::size_t>(n - 1));
  return out;
}

BOOL CALLBACK Child(HWND w, LPARAM param) {
  FILE* out = reinterpret_cast<FILE*>(param);
  wchar_t cls[128] = {}, text[1024] = {};
  GetClassNameW(w, cls, 128);
  // GetWindowText does not ask a window of another process for its text; the message does.
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(w, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, &copied);
  RECT r{};
  GetWindowRect(w, &r);
  std::fprintf(out, "%s|%d|%ld,%ld,%ld,%ld|%s\n", Utf8(cls).c_str(), IsWindowEnabled(w) ? 1 : 0, r.left, r.top,
               r.right, r.bottom, Utf8(text).c_str());
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  HWND w = FindWindowA(nullptr, argv[1]);
  if (!w) return 1;
  FILE* out = std::fopen(argv[2], "wb");
  if (!out) return 2;
  EnumChildWindows(w, Child, reinterpret_cast<LPARAM>(out));
  std::fclose(out);
  return 0;
}
