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

}  // namespace winplat::dialog
