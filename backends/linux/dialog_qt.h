// Pieces shared by the Linux dialog files: the form's widgets and the embedded pictures.
#pragma once
#include <QImage>
#include <QPixmap>
#include <QString>
#include <string>

#include "platform/dialog.h"

class QWidget;

namespace plat::linux_dialog {

// twips to pixels at the screen's resolution.
int Px(double twips);
int PxY(double twips);
QString Q(const std::string& utf8);
// An embedded picture, decoded (a null image when missing).
QImage Picture(const std::string& name);
// The embedded cursor file as a pointer shape.
QCursor Cursor(const std::string& name);
// The font of a control: the face through the project's font aliases, its size in pixels.
QFont MakeFont(const plat::Font& font);
// Installs the project's fontconfig aliases; once, before the first font is made.
void InstallFontAliases();

// The widget behind a window handle of the dialog, or null.
QWidget* WidgetOf(WindowHandle handle);
// The form widget while it exists.
QWidget* Form();
// The window handle for the point under a widget: the form, or the control owning a window.
WindowHandle HandleOf(QWidget* widget);

// Marks the form as a transient window of the X window owner (0: none), before it is shown, so
// that a window manager keeps it above its owner and with it.
void SetTransientOwner(QWidget* form, WindowHandle owner);

}  // namespace plat::linux_dialog
