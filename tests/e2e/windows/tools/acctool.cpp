// What a screen reader learns of a window through Active Accessibility, for the Wine tests.
//   acctool TITLE   walks the client object of the top-level window TITLE with AccessibleChildren;
//                   for every child window met it prints one line of that window's client object:
//                     CLASS|ROLE|NAME|STATES|VALUE
//                   ROLE in words (push button, radio button, edit, combo box, other N), STATES
//                   the set ones of checked, focused, unavailable, read only, focusable (in that
//                   order, comma-separated; focusable only while available); then "focus=NAME",
//                   the name of the window that has the keyboard focus in that window's thread. Exit 1 when the window is not there.
// Text is UTF-8 on standard output.
#include <windows.h>
#include <oleacc.h>

#include <cstdio>
#include <string>
#include <vector>

// (IID_IAccessible of the MinGW import library is the import thunk, not the GUID: __uuidof is used.)

namespace {

std::string Utf8(const wchar_t* w, int n = -1) {
  if (!w) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, w, n, nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  if (size > 0) WideCharToMultiByte(CP_UTF8, 0, w, n, s.data(), size, nullptr, nullptr);
  if (n == -1 && !s.empty()) s.pop_back();
  return s;
}

std::string Bstr(BSTR b) {
  std::string s = b ? Utf8(b, static_cast<int>(SysStringLen(b))) : std::string();
  SysFreeString(b);
  return s;
}

std::string ClassOf(HWND w) {
  wchar_t name[128] = {};
  GetClassNameW(w, name, 128);
  return Utf8(name);
}

std::string RoleWord(long role) {
  switch (role) {
    case ROLE_SYSTEM_PUSHBUTTON: return "push button";
    case ROLE_SYSTEM_RADIOBUTTON: return "radio button";
    case ROLE_SYSTEM_TEXT: return "edit";
    case ROLE_SYSTEM_COMBOBOX: return "combo box";
    case ROLE_SYSTEM_CLIENT: return "client";
    case ROLE_SYSTEM_DIALOG: return "dialog";
    case ROLE_SYSTEM_WINDOW: return "window";
    case ROLE_SYSTEM_GROUPING: return "grouping";
    case ROLE_SYSTEM_STATICTEXT: return "static text";
  }
  return "other " + std::to_string(role);
}

std::string StateWords(long s) {
  const std::pair<long, const char*> words[] = {{STATE_SYSTEM_CHECKED, "checked"},
                                                {STATE_SYSTEM_FOCUSED, "focused"},
                                                {STATE_SYSTEM_UNAVAILABLE, "unavailable"},
                                                {STATE_SYSTEM_READONLY, "read only"},
                                                {STATE_SYSTEM_FOCUSABLE, "focusable"}};
  std::string out;
  for (const auto& [bit, word] : words)
    if ((s & bit) && !(bit == STATE_SYSTEM_FOCUSABLE && (s & STATE_SYSTEM_UNAVAILABLE)))
      out += (out.empty() ? "" : ",") + std::string(word);
  return out;
}

long PrintClient(HWND w, IAccessible* acc) {
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR name = nullptr, value = nullptr;
  VARIANT role, state;
  VariantInit(&role);
  VariantInit(&state);
  acc->get_accName(self, &name);
  acc->get_accValue(self, &value);
  acc->get_accRole(self, &role);
  acc->get_accState(self, &state);
  std::printf("%s|%s|%s|%s|%s\n", ClassOf(w).c_str(), role.vt == VT_I4 ? RoleWord(role.lVal).c_str() : "none",
              Bstr(name).c_str(), state.vt == VT_I4 ? StateWords(state.lVal).c_str() : "", Bstr(value).c_str());
  const long r = role.vt == VT_I4 ? role.lVal : 0;
  VariantClear(&role);
  VariantClear(&state);
  return r;
}

// Depth first, in the order AccessibleChildren gives: each child object that is a window's is
// shown by that window's client object, whose children come next.
void Walk(IAccessible* parent, int depth) {
  long count = 0;
  if (FAILED(parent->get_accChildCount(&count)) || count <= 0 || depth > 8) return;
  std::vector<VARIANT> kids(static_cast<std::size_t>(count));
  long got = 0;
  if (FAILED(AccessibleChildren(parent, 0, count, kids.data(), &got))) return;
  for (long i = 0; i < got; ++i) {
    VARIANT& k = kids[static_cast<std::size_t>(i)];
    if (k.vt == VT_DISPATCH && k.pdispVal) {
      IAccessible* child = nullptr;
      HWND w = nullptr;
      if (SUCCEEDED(k.pdispVal->QueryInterface(__uuidof(IAccessible), reinterpret_cast<void**>(&child)))) {
        WindowFromAccessibleObject(child, &w);
        child->Release();
      }
      IAccessible* client = nullptr;
      if (w && SUCCEEDED(AccessibleObjectFromWindow(w, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                                    reinterpret_cast<void**>(&client)))) {
        // A combo box's own edit field is the combo box to a user.
        if (PrintClient(w, client) != ROLE_SYSTEM_COMBOBOX) Walk(client, depth + 1);
        client->Release();
      }
    }
    VariantClear(&k);
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: acctool TITLE\n");
    return 2;
  }
  CoInitialize(nullptr);
  HWND form = FindWindowW(nullptr, argv[1]);
  if (!form) {
    std::printf("found=0\n");
    return 1;
  }
  IAccessible* acc = nullptr;
  const HRESULT hr = AccessibleObjectFromWindow(form, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                                reinterpret_cast<void**>(&acc));
  if (FAILED(hr)) {
    std::printf("no accessible object (0x%08lx)\n", static_cast<unsigned long>(hr));
    return 1;
  }
  Walk(acc, 0);
  acc->Release();
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (GetGUIThreadInfo(GetWindowThreadProcessId(form, nullptr), &info) && info.hwndFocus) {
    IAccessible* focused = nullptr;
    BSTR name = nullptr;
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    if (SUCCEEDED(AccessibleObjectFromWindow(info.hwndFocus, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                             reinterpret_cast<void**>(&focused)))) {
      focused->get_accName(self, &name);
      focused->Release();
    }
    std::printf("focus=%s\n", Bstr(name).c_str());
  } else {
    std::printf("focus=none\n");
  }
  std::fflush(stdout);
  CoUninitialize();
  return 0;
}
