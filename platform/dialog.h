// The dialog form: one top-level window with child controls placed in twips, and the system
// services the settings dialog calls (cursor, window rectangles, the caption animation, the file
// chooser, the shell, message boxes, pointers). One dialog exists at a time.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/types.h"

namespace plat {

// Controls are named by a number of the caller's choice; 0 is the form itself.
using ControlId = int;

struct Font {
  std::string face;
  float points = 9.75f;
  int charset = 1;  // 128: Shift-JIS
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool operator==(const Font& o) const {
    return face == o.face && points == o.points && charset == o.charset && bold == o.bold &&
           italic == o.italic && underline == o.underline;
  }
  bool operator!=(const Font& o) const { return !(*this == o); }
};

enum class ControlKind {
  PictureBox,  // a plain container with a back colour
  Image,       // shows a picture stretched to its size
  Label,       // text, transparent background unless opaque is asked for
  TextBox,     // single line; locked: the user cannot edit it
  ComboBox,    // an edit field with a drop-down list
  SkinButton,  // a surface painted by the caller (platform/skin_button.h)
};

struct ControlLook {
  ControlId id = 0;
  ControlKind kind = ControlKind::Label;
  ControlId container = 0;  // 0: the form's client area
  int left = 0, top = 0, width = 0, height = 0;  // twips, from the container's top-left corner
  std::string text;
  Font font;
  bool default_font = false;  // the system's dialog font instead of `font`
  Colour back = Rgb(255, 255, 255);
  Colour fore = Rgb(0, 0, 0);
  bool opaque = false;    // labels: paint the back colour
  bool centred = false;   // labels: centre the text
  bool auto_size = false; // labels: sized to the text
  bool locked = false;    // text boxes
  std::string picture;    // images: the embedded picture shown, empty for none
  // The keyboard and screen readers, which the designed form left out (its skin buttons and
  // option marks were for the mouse only):
  int tab = 0;            // place in the keyboard's order (Tab, Shift+Tab); 0: not in it
  bool choice = false;    // labels: a choice of the form's one group of choices (radio buttons)
  std::string name;       // what a screen reader calls the control; empty: its text or caption
};

struct FormLook {
  std::string caption;
  int width = 0, height = 0;  // twips, outer size
  Colour back = Rgb(224, 224, 224);
  std::string icon;  // embedded icon file for the title bar
  bool in_taskbar = false;
};

// The keys the form hands to its controls. A held key's repeats are not handed on.
enum class Key { Space, Enter, Left, Up, Right, Down };

// Mouse buttons as the forms runtime numbers them.
inline constexpr int kLeftButton = 1;
inline constexpr int kRightButton = 2;
inline constexpr int kMiddleButton = 4;

struct FormHandlers {
  // Labels and images: a mouse button pressed on the control; a completed click.
  std::function<void(ControlId, int button)> mouse_down;
  std::function<void(ControlId)> click;
  // The close box of the title bar (or the system's close request). The window stays until the
  // handler unloads the form.
  std::function<void()> close_box;
  // The form's cancel key: Esc pressed anywhere in the form, except while the combo box's list is
  // open, which keeps it for itself. The form has no default key: Enter does only what the
  // focused control does with it (a skin button gets it as key_down, the list takes its entry;
  // the other controls do nothing).
  std::function<void()> cancel_key;
  // Keys on the control with the focus: on a skin button Space (down and up) and Enter (down),
  // on a choice Space and the arrow keys (down).
  std::function<void(ControlId, Key)> key_down;
  std::function<void(ControlId, Key)> key_up;
  // Skin buttons: their own surface's events.
  std::function<void(ControlId)> resize;
  std::function<void(ControlId)> focus_in;
  std::function<void(ControlId)> focus_out;
  std::function<void(ControlId, int button, int shift)> button_down;
  std::function<void(ControlId, int button, int shift)> mouse_move;
  std::function<void(ControlId, int button, int shift)> button_up;
};

// Creates the form and its controls hidden. Each skin button gets one resize event before the
// form is shown.
void LoadForm(const FormLook& look, const std::vector<ControlLook>& controls, FormHandlers handlers);
// Moves the form's outer top-left corner, in twips.
void MoveForm(int left_twips, int top_twips);
// The primary monitor in the units forms are placed in: its rectangle on the desktop, in twips.
// Its size is the forms runtime's screen width and height.
Rect PrimaryMonitorTwips();
// Shows the form, gives the focus to the first control of the keyboard's order and runs events
// until UnloadForm has been called. With an owner (0: none) the
// form is owned by that window of any process and modal to it: the owner is disabled while the
// form is shown and enabled again when it is unloaded (on Linux: the transient-for hint only).
void ShowFormModal(WindowHandle owner);
// Destroys the form; a running ShowFormModal returns once the current handler has finished.
void UnloadForm();
WindowHandle FormWindow();

void SetControlEnabled(ControlId id, bool enabled);
// Checks or clears a choice, as screen readers and the keyboard see it. The group's one stop in
// the keyboard's order is its checked choice (the first when none is); a check moves the focus
// to the checked choice when another choice of the group has it.
void SetChoiceChecked(ControlId id, bool checked);
// The picture of one image copied to another, stretched to the receiving image.
void CopyPicture(ControlId to, ControlId from);
std::string ControlText(ControlId id);
void SetControlText(ControlId id, const std::string& text);
void ComboAddItem(ControlId id, const std::string& text);
// The pointer shown over a control: an embedded cursor file.
void SetControlPointer(ControlId id, const std::string& cursor);

// The screen-wide mouse pointer: 0 the default, 11 the hourglass.
inline constexpr int kPointerDefault = 0;
inline constexpr int kPointerHourglass = 11;
void SetScreenPointer(int pointer);

// GetCursorPos: false when the position cannot be read.
bool GetCursorPos(Point& point);
// What the deepest visible window under a screen point is to the dialog: the form's own window
// (window-less labels and images on it included), the window of one of its controls (picture
// box, text box, combo box, skin button; a window-less control counts as its container), or
// nothing of the form (another program, a window inside a control, no window at all).
struct WindowUnder {
  enum Kind { Elsewhere, Form, Control };
  Kind kind = Elsewhere;
  ControlId control = 0;  // for Control
  bool operator==(const WindowUnder& o) const { return kind == o.kind && (kind != Control || control == o.control); }
  bool operator!=(const WindowUnder& o) const { return !(*this == o); }
};
// WindowFromPoint, in those terms.
WindowUnder WindowFromPoint(Point point);
// GetWindowRect: the outer rectangle in screen pixels.
bool GetWindowRect(WindowHandle window, Rect& rect);
// The caption animation of the window (DrawAnimatedRects with IDANI_CAPTION): an outline moving
// from one rectangle to the other, in screen pixels; returns when done.
void AnimateCaption(WindowHandle window, const Rect& from, const Rect& to);

// One entry of a file chooser's list of types: its description and its patterns ("*.MP3;*.WAV").
struct FileFilter {
  std::string description;
  std::string patterns;
};
// The system's file-open dialog, modal to the form: opens in folder, lists the files the filter
// matches, shows the title. The path the user chose; none when the user cancels or the dialog
// fails (a path longer than the chooser's 255 characters included). No existence test is made.
std::optional<std::string> ChooseMusicFile(const std::string& folder, const FileFilter& filter,
                                           const std::string& title);

// Opens a document or web address with the program that the system associates with it (the
// shell's "open" verb, shown normally).
void OpenAddress(WindowHandle owner, const std::string& address);

// A message about an error, with an OK button and the error sign, modal to the owner.
void ShowErrorMessage(WindowHandle owner, const std::string& text, const std::string& caption);

}  // namespace plat
