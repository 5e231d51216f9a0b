// The dialog form on Qt Widgets: a fixed-size top-level window holding the controls placed in
// twips, its modal loop with the form's cancel key, and the lookups the other dialog
// files share. The controls are in dialog_controls.cpp, the skin buttons in dialog_skin.cpp.
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QAbstractItemView>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <cmath>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef KeyPress  // Xlib's event number, not Qt's QEvent::KeyPress

#include "backends/shared/embedded.h"
#include "backends/linux/dialog_qt.h"
#include "backends/linux/instances.h"
#include "backends/linux/qt_app.h"
#include "backends/shared/form_layout.h"
#include "platform/system.h"

namespace plat::linux_dialog {

namespace {

class FormWidget final : public QWidget {
 public:
  FormWidget() : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                      Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {}

 protected:
  void closeEvent(QCloseEvent* e) override {
    // The window stays until the handler unloads the form.
    e->ignore();
    if (State().handlers.close_box) State().handlers.close_box();
  }
};

bool ComboListOpen() {
  for (auto& [id, w] : State().controls)
    if (auto* b = qobject_cast<QComboBox*>(w.data()); b && b->view() && b->view()->isVisible()) return true;
  return false;
}

// Esc in the form is its cancel key. Enter is a skin button's key when one has the focus, and
// otherwise does nothing: it is taken before a widget could (a read-only line edit, an editable
// combo box). An open combo box list keeps both keys (its popup is a window of its own, and Esc
// closes it, Enter takes the entry), as does anything outside the form.
class FormKeys final : public QObject {
 protected:
  bool eventFilter(QObject* target, QEvent* e) override {
    if (e->type() != QEvent::KeyPress) return false;
    auto* w = qobject_cast<QWidget*>(target);
    FormState& s = State();
    if (!w || !s.form || s.unloaded || w->window() != s.form) return false;
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key != Qt::Key_Escape && key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    if (ComboListOpen()) return false;
    // A held key repeats: only its first press counts.
    if (static_cast<QKeyEvent*>(e)->isAutoRepeat()) return true;
    if (key != Qt::Key_Escape) {
      const ControlId id = IdOf(w);
      if (id && s.kinds[id] == ControlKind::SkinButton && s.handlers.key_down) s.handlers.key_down(id, Key::Enter);
      return true;
    }
    if (s.handlers.cancel_key) s.handlers.cancel_key();
    return true;
  }
};

// Kept off the task bar: the window manager is asked as the window-manager hints say
// (_NET_WM_STATE_SKIP_TASKBAR). Without a window manager nobody listens, and nothing changes.
void SkipTaskbar(QWidget* w) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  Display* d = x11 ? x11->display() : nullptr;
  if (!d) return;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = static_cast<Window>(w->winId());
  e.xclient.message_type = XInternAtom(d, "_NET_WM_STATE", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = 1;  // add
  e.xclient.data.l[1] = static_cast<long>(XInternAtom(d, "_NET_WM_STATE_SKIP_TASKBAR", False));
  e.xclient.data.l[3] = 1;  // a normal application
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XFlush(d);
}

// Qt marks a window it was told to move as placed by the user (USPosition), which a window
// manager keeps whatever the screen; the dialog's place is the program's (PPosition). Qt writes the
// hint again as it maps the window, so the hint is mended between the two under a server grab:
// the window manager reads it only after the grab.
void ShowWithProgramPosition(QWidget* w) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  Display* d = x11 ? x11->display() : nullptr;
  if (!d) {
    w->show();
    return;
  }
  const Window window = static_cast<Window>(w->winId());
  XGrabServer(d);
  w->show();
  XSizeHints hints{};
  long supplied = 0;
  if (XGetWMNormalHints(d, window, &hints, &supplied) && (hints.flags & USPosition)) {
    hints.flags = (hints.flags & ~USPosition) | PPosition;
    XSetWMNormalHints(d, window, &hints);
  }
  XUngrabServer(d);
  XFlush(d);
}

// Asked by a later start: the dialog, or the message or file chooser it has open over itself,
// comes to the front with the focus. The X server takes a focus change dated now (CurrentTime):
// one dated by the last event this process saw would lose to a focus given since.
void BringToFront() {
  QWidget* top = QApplication::activeModalWidget();
  if (!top || !top->isVisible()) top = Form();
  if (!top || !top->isVisible()) return;
  top->raise();
  top->activateWindow();
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  Display* d = x11 ? x11->display() : nullptr;
  if (!d) return;
  const Window w = static_cast<Window>(top->winId());
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = 1;  // a normal application asks
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XWindowAttributes a{};
  if (XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable) XSetInputFocus(d, w, RevertToParent, CurrentTime);
  XFlush(d);
}

void SetIcon(QWidget* form, const std::string& name) {
  const assets::Blob* b = name.empty() ? nullptr : assets::Find(name);
  QPixmap icon;
  if (b && icon.loadFromData(b->data, static_cast<int>(b->size), "ICO")) form->setWindowIcon(QIcon(icon));
}

// Controls that own a window on Windows (picture box, text box, combo box, skin button); labels
// and images belong to their container there.
bool OwnsWindow(ControlKind k) { return k != ControlKind::Label && k != ControlKind::Image; }

}  // namespace

FormState& State() {
  static FormState state;  // one dialog a process, as on Windows
  return state;
}

QWidget* Widget(ControlId id) {
  const auto it = State().controls.find(id);
  return it == State().controls.end() ? nullptr : it->second.data();
}

QWidget* Form() { return State().form.data(); }

QWidget* WidgetOf(WindowHandle handle) {
  QWidget* form = Form();
  return handle && form && static_cast<WindowHandle>(form->winId()) == handle ? form : nullptr;
}

WindowUnder UnderWidget(QWidget* w) {
  FormState& s = State();
  for (; w; w = w->parentWidget()) {
    if (w == s.form) return {WindowUnder::Form, 0};
    for (auto& [id, c] : s.controls)
      if (c == w && OwnsWindow(s.kinds[id])) return {WindowUnder::Control, id};
  }
  return {};
}

int Px(double twips) { return form::TwipsToPixels(twips, plat::TwipsPerPixelX()); }
int PxY(double twips) { return form::TwipsToPixels(twips, plat::TwipsPerPixelY()); }
QRect PlaceRect(const ControlLook& l) {
  const Rect r = form::PlaceTwips(l.left, l.top, l.width, l.height, plat::TwipsPerPixelX(), plat::TwipsPerPixelY());
  return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}
QString Q(const std::string& utf8) { return QString::fromUtf8(utf8.data(), static_cast<int>(utf8.size())); }
QColor ToQColor(plat::Colour c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

}  // namespace plat::linux_dialog

namespace plat {

using namespace linux_dialog;

void LoadForm(const FormLook& look, const std::vector<ControlLook>& controls, FormHandlers handlers) {
  linux_qt::App();
  InstallFontAliases();
  InstallQtTranslation();
  InstallAccessibility();
  static FormKeys* keys = nullptr;
  if (!keys) {
    keys = new FormKeys();  // for the process, like the application it watches
    qApp->installEventFilter(keys);
  }
  FormState& s = State();
  s = FormState();
  s.handlers = std::move(handlers);
  auto* form = new FormWidget();
  s.form = form;
  form->setWindowTitle(Q(look.caption));
  form->setFixedSize(Px(look.width), PxY(look.height));
  ApplyColours(form, look.back, look.back, true);
  SetIcon(form, look.icon);
  std::vector<ControlId> skins;
  for (const ControlLook& c : controls) {
    QWidget* parent = c.container ? Widget(c.container) : form;
    if (!parent) parent = form;
    QWidget* w = MakeControl(c, parent);
    if (c.kind == ControlKind::SkinButton) skins.push_back(c.id);
    s.controls[c.id] = w;
    s.kinds[c.id] = c.kind;
    w->show();
  }
  ArrangeKeyboard(controls);
  for (ControlId id : skins) FirstResize(id);
  linux_qt::RegisterWindow(form);
  // Other starts find the dialog by this mark, from the moment the window exists.
  s.caption = look.caption;
  linux_qt::MarkOwnWindow(s.caption, BringToFront);
}

void MoveForm(int left_twips, int top_twips) {
  if (QWidget* form = Form()) form->move(Px(left_twips), PxY(top_twips));
}

void ShowFormModal(WindowHandle owner) {
  FormState& s = State();
  if (!s.form || s.unloaded) return;
  SetTransientOwner(s.form, owner);
  ShowWithProgramPosition(s.form);
  SkipTaskbar(s.form);
  s.form->raise();
  s.form->activateWindow();
  for (ControlId id : s.order) {
    QWidget* w = Widget(id);
    if (w && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
      w->setFocus(Qt::TabFocusReason);
      break;
    }
  }
  QEventLoop loop;
  s.loop = &loop;
  loop.exec();
  s.loop = nullptr;
}

void UnloadForm() {
  FormState& s = State();
  if (!s.form) return;
  s.unloaded = true;
  linux_qt::UnmarkOwnWindow(s.caption);
  s.form->hide();
  s.form->deleteLater();  // the current handler may still be running inside it
  if (s.loop) s.loop->quit();
}

Rect PrimaryMonitorTwips() {
  // In Qt's own units, the ones the form is moved and sized in: at a scale above 1 (Qt's scale
  // factor, Xft.dpi) the device pixels would place it that much further out.
  linux_qt::App();
  const QScreen* s = QGuiApplication::primaryScreen();
  if (!s) return {};
  const QRect g = s->geometry();
  const double x = TwipsPerPixelX(), y = TwipsPerPixelY();
  auto tw = [](double v) { return static_cast<int>(std::lround(v)); };
  return {tw(g.left() * x), tw(g.top() * y), tw((g.left() + g.width()) * x), tw((g.top() + g.height()) * y)};
}

WindowHandle FormWindow() { return Form() ? static_cast<WindowHandle>(Form()->winId()) : 0; }

}  // namespace plat
