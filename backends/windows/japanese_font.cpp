#include "backends/windows/japanese_font.h"

#include <algorithm>
#include <map>
#include <vector>

#include "backends/windows/font_choice.h"

namespace winplat {

namespace {

// A face of the system's with the Japanese character set, by its English or its Japanese name.
bool HasJapaneseFace(const std::wstring& face) {
  if (face.empty() || face.size() >= LF_FACESIZE) return false;
  LOGFONTW lf{};
  lf.lfCharSet = SHIFTJIS_CHARSET;
  face.copy(lf.lfFaceName, face.size());
  bool found = false;
  HDC dc = GetDC(nullptr);
  EnumFontFamiliesExW(
      dc, &lf, [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM data) -> int {
        *reinterpret_cast<bool*>(data) = true;
        return 0;
      },
      reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, dc);
  return found;
}

// Every family with the Japanese character set, once.
std::vector<FontFamily> JapaneseFamilies() {
  std::vector<FontFamily> found;
  LOGFONTW lf{};
  lf.lfCharSet = SHIFTJIS_CHARSET;
  HDC dc = GetDC(nullptr);
  EnumFontFamiliesExW(
      dc, &lf, [](const LOGFONTW* f, const TEXTMETRICW* tm, DWORD, LPARAM data) -> int {
        auto& list = *reinterpret_cast<std::vector<FontFamily>*>(data);
        const std::wstring name = f->lfFaceName;
        if (std::none_of(list.begin(), list.end(), [&](const FontFamily& x) { return x.name == name; }))
          list.push_back({name, (tm->tmPitchAndFamily & TMPF_FIXED_PITCH) != 0});  // the bit means variable pitch
        return 1;
      },
      reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, dc);
  return found;
}

// True when the font itself has glyphs for Japanese text (font linking aside).
bool DrawsJapanese(HFONT font) {
  static const wchar_t kSample[] = L"設定を開くﾌｧｲﾙ";
  constexpr int kLength = sizeof kSample / sizeof kSample[0] - 1;
  WORD glyphs[kLength] = {};
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  const DWORD got = GetGlyphIndicesW(dc, kSample, kLength, glyphs, GGI_MARK_NONEXISTING_GLYPHS);
  SelectObject(dc, old);
  DeleteDC(dc);
  return got == static_cast<DWORD>(kLength) && std::none_of(glyphs, glyphs + kLength, [](WORD g) { return g == 0xFFFF; });
}

// The message box's text grows to what the new font needs, and the box and its buttons with it.
void FitMessageText(HWND box, HWND text, HFONT font) {
  RECT at;
  GetWindowRect(text, &at);
  MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&at), 2);
  const int length = GetWindowTextLengthW(text);
  std::wstring words(static_cast<std::size_t>(length) + 1, L'\0');
  GetWindowTextW(text, words.data(), length + 1);
  words.resize(static_cast<std::size_t>(length));
  HDC dc = GetDC(text);
  HGDIOBJ old = SelectObject(dc, font);
  RECT need{};
  DrawTextW(dc, words.c_str(), -1, &need, DT_CALCRECT | DT_EXPANDTABS | DT_NOPREFIX);
  const int widest = GetSystemMetrics(SM_CXSCREEN) * 3 / 5;
  if (need.right > widest) {
    need = RECT{0, 0, widest, 0};
    DrawTextW(dc, words.c_str(), -1, &need, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
  }
  SelectObject(dc, old);
  ReleaseDC(text, dc);
  SendMessageW(text, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  const int dw = std::max(0, static_cast<int>(need.right) - static_cast<int>(at.right - at.left));
  const int dh = std::max(0, static_cast<int>(need.bottom) - static_cast<int>(at.bottom - at.top));
  if (dw == 0 && dh == 0) return;
  constexpr UINT kOnly = SWP_NOZORDER | SWP_NOACTIVATE;
  SetWindowPos(text, nullptr, 0, 0, at.right - at.left + dw, at.bottom - at.top + dh, SWP_NOMOVE | kOnly);
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t kind[16] = {};
    GetClassNameW(child, kind, 16);
    if (lstrcmpiW(kind, L"Button") != 0) continue;
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&r), 2);
    SetWindowPos(child, nullptr, r.left + dw / 2, r.top + dh, 0, 0, SWP_NOSIZE | kOnly);
  }
  RECT outer;
  GetWindowRect(box, &outer);
  SetWindowPos(box, nullptr, outer.left - dw / 2, outer.top - dh / 2, outer.right - outer.left + dw,
               outer.bottom - outer.top + dh, kOnly);
}

// The message box's text (static 0xFFFF); the file-open dialog's type list (cmb1) and name field
// (cmb13, or edt1 in the older dialog).
constexpr int kMessageText = 0xFFFF;
constexpr int kChooserTexts[] = {0x470, 0x47c, 0x480};

// The font of the guard that lives on this thread: a hook procedure has no data of its own.
thread_local HFONT t_font = nullptr;

LRESULT CALLBACK WatchDialogs(int code, WPARAM w, LPARAM l) {
  HWND window = reinterpret_cast<HWND>(w);
  wchar_t kind[16] = {};
  if (code == HCBT_ACTIVATE && t_font && GetClassNameW(window, kind, 16) && lstrcmpW(kind, L"#32770") == 0 &&
      !GetPropW(window, L"BrisaloJapaneseFont")) {
    SetPropW(window, L"BrisaloJapaneseFont", reinterpret_cast<HANDLE>(1));
    if (HWND text = GetDlgItem(window, kMessageText)) FitMessageText(window, text, t_font);
    for (int id : kChooserTexts)
      if (HWND c = GetDlgItem(window, id)) SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(t_font), TRUE);
  }
  return CallNextHookEx(nullptr, code, w, l);
}

}  // namespace

std::wstring JapaneseFace(const std::wstring& wanted) {
  static std::map<std::wstring, std::wstring> known;  // the fonts of one run do not change
  const auto it = known.find(wanted);
  if (it != known.end()) return it->second;
  return known[wanted] = ChooseJapaneseFace(wanted, HasJapaneseFace, JapaneseFamilies());
}

JapaneseSystemDialogs::JapaneseSystemDialogs() {
  if (t_font) return;  // an outer guard watches already
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return;
  LOGFONTW lf = metrics.lfMessageFont;
  HFONT system = CreateFontIndirectW(&lf);
  const bool enough = system && DrawsJapanese(system);
  if (system) DeleteObject(system);
  if (enough) return;
  const std::wstring face = JapaneseFace(lf.lfFaceName);
  if (face.empty() || face.size() >= LF_FACESIZE || face == lf.lfFaceName) return;  // no Japanese font
  std::fill(std::begin(lf.lfFaceName), std::end(lf.lfFaceName), L'\0');
  face.copy(lf.lfFaceName, face.size());
  lf.lfCharSet = SHIFTJIS_CHARSET;
  HFONT font = CreateFontIndirectW(&lf);
  if (!font) return;
  hook_ = SetWindowsHookExW(WH_CBT, WatchDialogs, nullptr, GetCurrentThreadId());
  if (hook_)
    t_font = font;
  else
    DeleteObject(font);
}

JapaneseSystemDialogs::~JapaneseSystemDialogs() {
  if (!hook_) return;
  UnhookWindowsHookEx(hook_);
  // The system's dialog has ended with the call this guard was made around: no window uses the font.
  DeleteObject(t_font);
  t_font = nullptr;
}

}  // namespace winplat
