// Pieces shared by the Win32 dialog files.
#pragma once
#include <windows.h>

#include <string>

#include "platform/dialog.h"

namespace winplat::dialog {

// The screen-wide pointer (0 default, 11 hourglass) that the dialog's windows show.
extern int screen_pointer;
bool ScreenPointerOverride();
// The form's window while it is loaded, else null.
HWND FormHwnd();
HFONT MakeFont(const plat::Font& font);
// An embedded 24-bit bitmap as a device-dependent bitmap (cached), or null.
HBITMAP Picture(const std::string& name);
HCURSOR CursorFromFile(const std::string& name);

// The window of another process that owns the form while it is shown: disabled from TakeOwner on,
// enabled again by ReleaseOwner (called when the form is unloaded and when the process ends). An
// owner that is no window, the desktop or one of this process is not taken.
void TakeOwner(HWND form, plat::WindowHandle owner);
void ReleaseOwner();

}  // namespace winplat::dialog
