// The dialog for screen readers on Win32 (Active Accessibility, which UI Automation reads too):
// each control's window answers WM_GETOBJECT with the system's own object for it, told the name,
// the role and the state that the system cannot know. The skin buttons and the choices' windows
// are windows of the program's own classes; the labels the boxes are named after have no window.
#include <windows.h>
#include <oleacc.h>

#include <string>

#include "backends/windows/dialog_win32.h"
#include "backends/windows/text.h"

namespace winplat::dialog {

namespace {

struct Description {
  std::wstring name;
  long role = 0;
  bool choice = false, checked = false, unavailable = false;
};

bool Describe(HWND hwnd, Description* d) {
  if (Control* c = FindByFocusWindow(hwnd)) {
    d->name = c->text;
    d->role = ROLE_SYSTEM_RADIOBUTTON;
    d->choice = true;
    d->checked = c->checked;
    return true;
  }
  Control* c = FindByWindow(hwnd);
  // A combo box's edit field is the combo box to a user.
  const bool field = !c && (c = FindByWindow(GetParent(hwnd))) != nullptr;
  if (!c) return false;
  const std::wstring named = Utf8ToWide(c->look.name);
  switch (c->look.kind) {
    case plat::ControlKind::SkinButton:
      d->name = named.empty() ? c->caption : named;
      d->role = ROLE_SYSTEM_PUSHBUTTON;
      d->unavailable = !c->available;
      return true;
    case plat::ControlKind::TextBox:
      d->name = named;
      d->role = ROLE_SYSTEM_TEXT;
      return true;
    case plat::ControlKind::ComboBox:
      d->name = named;
      d->role = field ? ROLE_SYSTEM_TEXT : ROLE_SYSTEM_COMBOBOX;
      return true;
    default:
      return false;
  }
}

bool Self(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

// The system's object for the window, with the name, role and state of Describe. Asked afresh at
// every call, so that it follows the control.
class ControlObject final : public IAccessible {
 public:
  ControlObject(HWND hwnd, IAccessible* standard) : hwnd_(hwnd), std_(standard) {}
  ControlObject(const ControlObject&) = delete;
  ControlObject& operator=(const ControlObject&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) || iid == __uuidof(IAccessible)) {
      *out = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    // The window behind the object (WindowFromAccessibleObject), from the system's object.
    if (iid == __uuidof(IOleWindow)) return std_->QueryInterface(iid, out);
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG n = InterlockedDecrement(&refs_);
    if (n == 0) {
      std_->Release();
      delete this;
    }
    return static_cast<ULONG>(n);
  }

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override { return std_->GetTypeInfoCount(n); }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT i, LCID l, ITypeInfo** t) override { return std_->GetTypeInfo(i, l, t); }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID r, LPOLESTR* n, UINT c, LCID l, DISPID* d) override {
    return std_->GetIDsOfNames(r, n, c, l, d);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID d, REFIID r, LCID l, WORD f, DISPPARAMS* p, VARIANT* v, EXCEPINFO* e,
                                   UINT* a) override {
    return std_->Invoke(d, r, l, f, p, v, e, a);
  }

  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    Description d;
    if (!name || !Self(child) || !Describe(hwnd_, &d)) return std_->get_accName(child, name);
    *name = SysAllocString(d.name.c_str());
    return *name ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    Description d;
    if (!role || !Self(child) || !Describe(hwnd_, &d)) return std_->get_accRole(child, role);
    VariantInit(role);
    role->vt = VT_I4;
    role->lVal = d.role;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    const HRESULT hr = std_->get_accState(child, state);
    Description d;
    if (FAILED(hr) || !state || state->vt != VT_I4 || !Self(child) || !Describe(hwnd_, &d)) return hr;
    if (d.choice) {
      // Every choice is reached by the arrow keys, though only the checked one by Tab.
      state->lVal |= STATE_SYSTEM_FOCUSABLE;
      state->lVal = d.checked ? (state->lVal | STATE_SYSTEM_CHECKED) : (state->lVal & ~STATE_SYSTEM_CHECKED);
    }
    // The focus in a combo box's edit field is the combo box's.
    if (d.role == ROLE_SYSTEM_COMBOBOX && GetFocus() && GetParent(GetFocus()) == hwnd_) state->lVal |= STATE_SYSTEM_FOCUSED;
    // A skin button that does not answer keeps its window enabled (a click still focuses it).
    if (d.unavailable) state->lVal = (state->lVal | STATE_SYSTEM_UNAVAILABLE) & ~STATE_SYSTEM_FOCUSABLE;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** p) override { return std_->get_accParent(p); }
  HRESULT STDMETHODCALLTYPE get_accChildCount(long* n) override { return std_->get_accChildCount(n); }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT c, IDispatch** p) override { return std_->get_accChild(c, p); }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT c, BSTR* v) override { return std_->get_accValue(c, v); }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT c, BSTR* d) override { return std_->get_accDescription(c, d); }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT c, BSTR* h) override { return std_->get_accHelp(c, h); }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* f, VARIANT c, long* t) override {
    return std_->get_accHelpTopic(f, c, t);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT c, BSTR* k) override {
    return std_->get_accKeyboardShortcut(c, k);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* f) override { return std_->get_accFocus(f); }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* s) override { return std_->get_accSelection(s); }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT c, BSTR* a) override {
    return std_->get_accDefaultAction(c, a);
  }
  HRESULT STDMETHODCALLTYPE accSelect(long f, VARIANT c) override { return std_->accSelect(f, c); }
  HRESULT STDMETHODCALLTYPE accLocation(long* l, long* t, long* w, long* h, VARIANT c) override {
    return std_->accLocation(l, t, w, h, c);
  }
  HRESULT STDMETHODCALLTYPE accNavigate(long d, VARIANT s, VARIANT* e) override { return std_->accNavigate(d, s, e); }
  HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* c) override { return std_->accHitTest(x, y, c); }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT c) override { return std_->accDoDefaultAction(c); }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT c, BSTR n) override { return std_->put_accName(c, n); }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT c, BSTR v) override { return std_->put_accValue(c, v); }

 private:
  LONG refs_ = 1;
  HWND hwnd_;
  IAccessible* std_;
};

constexpr const wchar_t* kOldProc = L"BrisaloReaderProc";

// The system's edits and combo boxes, told to answer WM_GETOBJECT here first.
LRESULT CALLBACK ReaderProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  const auto old = reinterpret_cast<WNDPROC>(GetPropW(hwnd, kOldProc));
  if (msg == WM_GETOBJECT)
    if (const LRESULT r = AnswerGetObject(hwnd, wp, lp)) return r;
  if (msg == WM_NCDESTROY) {
    RemovePropW(hwnd, kOldProc);
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
  }
  return old ? CallWindowProcW(old, hwnd, msg, wp, lp) : DefWindowProcW(hwnd, msg, wp, lp);
}

void Subclass(HWND hwnd) {
  if (!hwnd || GetPropW(hwnd, kOldProc)) return;
  const LONG_PTR old = GetWindowLongPtrW(hwnd, GWLP_WNDPROC);
  SetPropW(hwnd, kOldProc, reinterpret_cast<HANDLE>(old));
  SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ReaderProc));
}

}  // namespace

LRESULT AnswerGetObject(HWND hwnd, WPARAM wp, LPARAM lp) {
  Description d;
  if (static_cast<LONG>(lp) != OBJID_CLIENT || !Describe(hwnd, &d)) return 0;
  IAccessible* standard = nullptr;
  if (FAILED(CreateStdAccessibleObject(hwnd, OBJID_CLIENT, __uuidof(IAccessible), reinterpret_cast<void**>(&standard))) ||
      !standard)
    return 0;
  auto* object = new ControlObject(hwnd, standard);
  const LRESULT r = LresultFromObject(__uuidof(IAccessible), wp, object);
  object->Release();
  return r > 0 ? r : 0;
}

void ListenForReaders(HWND hwnd) {
  Control* c = FindByWindow(hwnd);
  if (!c) return;
  if (c->look.kind == plat::ControlKind::TextBox) Subclass(hwnd);
  if (c->look.kind == plat::ControlKind::ComboBox) {
    Subclass(hwnd);
    Subclass(FindWindowExW(hwnd, nullptr, L"Edit", nullptr));
  }
}

void StateChanged(HWND hwnd) {
  if (hwnd) NotifyWinEvent(EVENT_OBJECT_STATECHANGE, hwnd, OBJID_CLIENT, CHILDID_SELF);
}

}  // namespace winplat::dialog
