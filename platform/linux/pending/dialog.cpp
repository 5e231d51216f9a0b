// Stands in until the Linux backend of these services lands, so that the program links meanwhile.
// It is linked after everything else and only where nothing else defines a function: once the
// real backend is there, this file is no longer used; delete it then.
// The form shows nothing yet, so the configure mode ends at once.
#include "platform/dialog.h"

namespace plat {

bool GetCursorPos(Point&) { return false; }
WindowHandle WindowFromPoint(Point) { return 0; }
bool GetWindowRect(WindowHandle, Rect&) { return false; }
void DrawAnimatedRects(WindowHandle, int, const Rect&, const Rect&) {}
std::int64_t ProgramInstance() { return 0; }
void ShellExecute(WindowHandle, const std::string&, const std::string&, const std::string&, const std::string&, int) {}
void MessageBox(WindowHandle, const std::string&, const std::string&, std::uint32_t) {}
std::int32_t GetOpenFileName(OpenFileName&) { return 0; }
void LoadForm(const FormLook&, const std::vector<ControlLook>&, FormHandlers) {}
void MoveForm(int, int) {}
void ShowFormModal() {}
void UnloadForm() {}
WindowHandle FormWindow() { return 0; }
WindowHandle ControlWindow(ControlId) { return 0; }
void SetControlEnabled(ControlId, bool) {}
void CopyPicture(ControlId, ControlId) {}
std::string ControlText(ControlId) { return {}; }
void SetControlText(ControlId, const std::string&) {}
void ComboAddItem(ControlId, const std::string&) {}
void SetControlPointer(ControlId, const std::string&) {}
void SetScreenPointer(int) {}

}  // namespace plat
