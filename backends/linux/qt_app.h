// The one Qt application of the process and the pieces of its event loop, shared by every Linux
// window of the program (saver, preview, settings dialog).
#pragma once
#include <functional>
#include <string>

class QApplication;
class QWidget;
class QWindow;

namespace plat::linux_qt {

// Keeps the program's arguments for the command line and for Qt; main() calls it first.
void SetArguments(int argc, char** argv);
int ArgumentCount();
char** Arguments();
// The argument text that the command line reports, when it is not the arguments joined by
// blanks (a preview handle given in hexadecimal, read as decimal).
void SetArgumentText(const std::string& text);
const std::string* ArgumentText();

// The application, created at the first need of it (forced onto xcb). Start-up's instance guard
// runs before, without it, so a start that ends at once never pays for loading Qt.
QApplication& App();
bool AppExists();

// Windows of the program: the cursor state is applied to them, and the event loop runs while one
// of them is left. A widget is forgotten when it is destroyed.
void RegisterWindow(QWidget* window);
void RegisterWindow(QWindow* window);  // a window without a widget (the saver's own)
bool AnyWindowLeft();

// ShowCursor's display count: the cursor shows while it is 0 or more.
int& CursorDisplayCount();
// Shows or hides the cursor on every registered window as the display count says.
void ApplyCursor();

// Sends everything queued for the X server (before an immediate end).
void FlushDisplay();

}  // namespace plat::linux_qt
