// Pieces shared by the Win32 dialog files: the loaded form and its controls, as the form runtime
// (dialog_form.cpp), its window-less controls (dialog_controls.cpp), the skin surfaces
// (dialog_skin.cpp) and the pictures and fonts (dialog_resources.cpp) see them.
#pragma once
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backends/windows/backend.h"
#include "platform/dialog.h"

namespace winplat::dialog {

struct Control {
  plat::ControlLook look;
  HWND hwnd = nullptr;        // controls with a window of their own
  RECT rect{};                // pixels, in the container's client area
  HBITMAP picture = nullptr;  // images: shared, owned by the picture cache
  std::wstring text;
  HFONT font = nullptr;
  HCURSOR pointer = nullptr;
  // Skin buttons: the back buffer, a top-down 32-bit DIB section of the client size.
  HDC buffer_dc = nullptr;
  HBITMAP buffer = nullptr;
  std::uint32_t* bits = nullptr;
  int buffer_w = 0, buffer_h = 0;
  int back_style = 1;
  std::wstring caption;
  HFONT caption_font = nullptr;  // the control's own font until a caption font is set
  plat::Font caption_look{};
  bool own_caption_font = false;
  plat::Colour caption_colour = 0;
  bool caption_enabled = true;
  float cap_left = 0, cap_top = 0, cap_width = 0, cap_height = 0;  // twips
  bool available = true;  // skin buttons: their Enabled, for the keyboard and screen readers
  // Choices: the window over the label that takes the focus, and whether it is checked.
  HWND focus = nullptr;
  bool checked = false;
};

struct Form {
  HWND owner = nullptr;
  HWND hwnd = nullptr;
  plat::FormHandlers handlers;
  std::vector<std::unique_ptr<Control>> controls;  // in design order (the paint order)
  std::vector<Control*> order;    // the keyboard's order
  std::vector<Control*> choices;  // the group of choices, in that order
  COLORREF back = 0;
  HBRUSH back_brush = nullptr;
  bool unloaded = false;
  plat::ControlId pressed_label = -1;
  HWND last_focus = nullptr;  // the control that had the focus when the form was last active
  int design_width = 0;  // twips
  // The scale the form is laid out at (dots per inch): its monitor's; 0 the system's.
  int dpi_x = 0, dpi_y = 0;
};

// The loaded form, or null before the first LoadForm.
Form* Loaded();
// The form's window while it is loaded, else null.
HWND FormHwnd();
Control* Find(plat::ControlId id);
Control* FindByWindow(HWND hwnd);
// The window a control lies in: its container's, or the form's.
HWND ContainerWindow(const Control& c);
bool Windowless(const Control& c);

COLORREF Ref(plat::Colour c);
// Twips to pixels at the form's scale.
int Px(double twips);
int PxY(double twips);
RECT PlaceRect(const plat::ControlLook& look);
// The height of a control's window: a combo box's includes its drop-down list.
int WindowHeight(const Control& c);
// Grows the form until its client area shows the lowest controls whole.
void FitClientArea(int design_width_px);

// The form's scale, or the system's while no form is loaded (dialog_scale.cpp).
int DpiX();
int DpiY();
// The scale of the monitor a window is on where the system tells it (Windows 10 on), else 0.
int WindowDpi(HWND hwnd);
// A control's font at the form's scale; FreeFont releases one made so (not the stock font).
HFONT ControlFont(const Control& c);
void FreeFont(HFONT font);
// WM_DPICHANGED: the form moved to a monitor of another scale. It takes the suggested
// rectangle, and its fonts, controls and skin buttons are laid out again at the new scale.
void Rescale(int dpi_x, int dpi_y, const RECT& suggested);

int ButtonOf(UINT msg);
int ButtonsHeld(WPARAM w);
int ShiftOf(WPARAM w);

// The screen-wide pointer (0 default, 11 hourglass) that the dialog's windows show.
extern int screen_pointer;
bool ScreenPointerOverride();

// Messages of the form and of picture boxes: window-less controls' painting, clicks and pointers,
// and the text box's colours. `handled` is false for a message left to the default.
LRESULT ContainerMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool* handled);
// A label's rectangle once its text is measured in its font.
void FitLabel(Control& c, HWND parent);

LRESULT CALLBACK SkinProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
// Paints the window-less controls of a container into a DC whose origin is the container's.
void PaintWindowless(HWND container, HDC dc);

// The keyboard (dialog_keyboard.cpp): the choices' focus windows, the keyboard's order and the
// group's one stop, once every control exists; a choice's window placed again after a rescale.
void ArrangeKeyboard(HINSTANCE inst);
void PlaceFocusWindow(Control& c);
void UpdateTabStops();
// The window of the first control of the keyboard's order that takes the focus, or null.
HWND FirstStop();
// The form's key of a virtual key, if it is one.
bool FormKeyOf(WPARAM vk, plat::Key* key);
// The control whose choice window this is, or null.
Control* FindByFocusWindow(HWND hwnd);

// Screen readers (dialog_accessible.cpp): the answer to WM_GETOBJECT for a control's window (a
// skin button, a choice, the text box, the combo box and its edit field); 0 leaves it to the
// default. Edits and combo boxes are subclassed for it by ListenForReaders.
LRESULT AnswerGetObject(HWND hwnd, WPARAM wp, LPARAM lp);
void ListenForReaders(HWND hwnd);
// Tells screen readers that a control's state changed.
void StateChanged(HWND hwnd);

// A font at the form's scale.
HFONT MakeFont(const plat::Font& font);
// An embedded bitmap as a 32-bit DIB section (cached), or null.
HBITMAP Picture(const std::string& name);
HCURSOR CursorFromFile(const std::string& name);

// The window of another process that owns the form while it is shown: disabled from TakeOwner on,
// enabled again by ReleaseOwner (called when the form is unloaded and when the process ends). An
// owner that is no window, the desktop or one of this process is not taken.
void TakeOwner(HWND form, plat::WindowHandle owner);
void ReleaseOwner();

}  // namespace winplat::dialog
