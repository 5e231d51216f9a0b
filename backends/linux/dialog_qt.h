// Pieces shared by the Linux dialog files: the loaded form and its widgets, as the form runtime
// (dialog_form.cpp), its controls (dialog_controls.cpp), the skin surfaces (dialog_skin.cpp),
// the pictures (dialog_resources.cpp), the fonts (dialog_fonts.cpp) and the system services
// (dialog_system.cpp) see them.
#pragma once
#include <QCursor>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialog.h"

class QEventLoop;

namespace plat::linux_dialog {

struct FormState {
  QPointer<QWidget> form;
  std::map<ControlId, QPointer<QWidget>> controls;
  std::map<ControlId, ControlKind> kinds;
  FormHandlers handlers;
  std::vector<ControlId> order;    // the keyboard's order
  std::vector<ControlId> choices;  // the group of choices, in that order
  QEventLoop* loop = nullptr;
  bool unloaded = false;
  std::string caption;  // the title its mark for other starts bears
};
// The dialog of the process (one exists at a time).
FormState& State();
// The widget of a control, or null.
QWidget* Widget(ControlId id);

// The control of a widget, or 0.
ControlId IdOf(const QWidget* widget);

// What screen readers learn of a skin button or a choice, kept on its widget: its role ("button",
// "radio"), whether it answers, whether it is checked. The widgets' accessible names are set where
// they are made.
inline constexpr const char* kRoleProperty = "brisaloRole";
inline constexpr const char* kAvailableProperty = "brisaloAvailable";
inline constexpr const char* kCheckedProperty = "brisaloChecked";
// Gives those widgets their roles and states on Qt's accessibility (AT-SPI); once a process.
void InstallAccessibility();
// The key of the form's vocabulary for a Qt key, if it is one.
std::optional<Key> FormKey(int qt_key);
// The keyboard's order and the group's one stop, once every control exists (dialog_keyboard.cpp).
void ArrangeKeyboard(const std::vector<ControlLook>& controls);
void UpdateChoiceStops();

// twips to pixels at the screen's resolution.
int Px(double twips);
int PxY(double twips);
QRect PlaceRect(const ControlLook& look);
QString Q(const std::string& utf8);
QColor ToQColor(plat::Colour c);
// The forms runtime's numbers for mouse buttons and the shift state.
int Button(Qt::MouseButton b);
int Buttons(Qt::MouseButtons b);
int Shift(Qt::KeyboardModifiers m);

// A widget's back and text colours; `fill`: it paints its back colour.
void ApplyColours(QWidget* w, plat::Colour back, plat::Colour fore, bool fill);
// The widget of a control of this look inside `parent`, placed (dialog_controls.cpp; skin
// buttons from dialog_skin.cpp).
QWidget* MakeControl(const ControlLook& look, QWidget* parent);
QWidget* MakeSkin(const ControlLook& look, QWidget* parent);
// A skin button's first resize, once the form holds every control.
void FirstResize(ControlId id);

// An embedded bitmap, decoded (a null image when missing).
QImage Picture(const std::string& name);
// The embedded cursor file as a pointer shape.
QCursor Cursor(const std::string& name);
// The font of a control: the face through the project's font aliases, its size in pixels.
QFont MakeFont(const plat::Font& font);
// Installs the project's fontconfig aliases; once, before the first font is made.
void InstallFontAliases();
// Qt's own words in the user's language; once a process.
void InstallQtTranslation();

// The form widget behind a window handle of the dialog, or null.
QWidget* WidgetOf(WindowHandle handle);
// The form widget while it exists.
QWidget* Form();
// What a widget under the pointer is to the dialog: the form, a control with a window of its
// own (on Windows), or nothing of the form.
WindowUnder UnderWidget(QWidget* widget);

// Marks the form as a transient window of the X window owner (0: none), before it is shown, so
// that a window manager keeps it above its owner and with it.
void SetTransientOwner(QWidget* form, WindowHandle owner);

}  // namespace plat::linux_dialog
