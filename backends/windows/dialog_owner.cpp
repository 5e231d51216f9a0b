// The settings dialog's owner on Win32: the window of another process (the display settings)
// that the dialog belongs to and is modal to, as a dialog box of the system would be. The owner
// is disabled while the dialog is shown and enabled again before the dialog goes, so that the
// system gives it the activation back; the end of the process enables it too, for an owner left
// disabled by a process that is gone would stay unusable.
#include <windows.h>

#include "backends/windows/dialog_win32.h"

namespace winplat::dialog {

namespace {
HWND g_modal_owner = nullptr;  // the owner this process disabled, until it is enabled again
}  // namespace

void TakeOwner(HWND form, plat::WindowHandle owner) {
  HWND w = reinterpret_cast<HWND>(static_cast<INT_PTR>(owner));
  if (!w || !IsWindow(w)) return;
  // Only a top-level window can own one; the handle given may be a control inside it.
  w = GetAncestor(w, GA_ROOT);
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  if (!w || w == GetDesktopWindow() || pid == GetCurrentProcessId()) return;
  SetWindowLongPtrW(form, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(w));
  // An owner already disabled (by a dialog of its own) is left as it is found.
  if (EnableWindow(w, FALSE)) return;
  g_modal_owner = w;
}

void ReleaseOwner() {
  if (!g_modal_owner) return;
  EnableWindow(g_modal_owner, TRUE);
  g_modal_owner = nullptr;
}

}  // namespace winplat::dialog
