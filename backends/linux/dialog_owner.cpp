// The settings dialog's owner on X11: the window whose id the display settings passed. X has no
// disabled windows of another client, so the dialog is only marked transient for it
// (WM_TRANSIENT_FOR), which a window manager honours by keeping the dialog above its owner.
#include <QWidget>
#include <QWindow>

#include "backends/linux/dialog_qt.h"

namespace plat::linux_dialog {

void SetTransientOwner(QWidget* form, WindowHandle owner) {
  if (!form || owner <= 0) return;
  QWindow* foreign = QWindow::fromWinId(static_cast<WId>(owner));
  if (!foreign) return;
  form->winId();  // the native window, so that its QWindow exists
  if (QWindow* own = form->windowHandle()) own->setTransientParent(foreign);
}

}  // namespace plat::linux_dialog
