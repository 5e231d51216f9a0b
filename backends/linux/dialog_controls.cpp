// The dialog's controls on Qt Widgets: picture boxes, images, labels, the locked text box and the
// combo box as the form places them, and the services that read and change them.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

#include "backends/linux/dialog_qt.h"
#include "backends/linux/qt_app.h"
#include "backends/shared/form_layout.h"

namespace plat::linux_dialog {

namespace {

// Labels and images report the button pressed and the completed click.
class ClickLabel final : public QLabel {
 public:
  ClickLabel(ControlId id, QWidget* parent) : QLabel(parent), id_(id) {}

 protected:
  // Any mouse button arms the click; the handler gets 0 for one that Button does not map.
  void mousePressEvent(QMouseEvent* e) override {
    pressed_ = true;
    if (State().handlers.mouse_down) State().handlers.mouse_down(id_, Button(e->button()));
  }
  // A click needs the press and the release on this label, so dragging off before letting go
  // cancels it.
  void mouseReleaseEvent(QMouseEvent* e) override {
    const bool inside = rect().contains(e->position().toPoint());
    const bool clicked = pressed_ && inside;
    // Reset before the handler is called, so the press is already used up whatever the handler
    // does.
    pressed_ = false;
    if (clicked && State().handlers.click) State().handlers.click(id_);
  }

 private:
  ControlId id_;
  bool pressed_ = false;
};

QLabel* MakeLabel(const ControlLook& c, QWidget* parent) {
  auto* l = new ClickLabel(c.id, parent);
  // A choice is a radio button to screen readers (dialog_keyboard.cpp takes its keys). Set
  // before the text: a screen reader's view of a widget is made at its first change.
  if (c.choice) l->setProperty(kRoleProperty, "radio");
  l->setText(Q(c.text));
  l->setFont(MakeFont(c.font));
  l->setAlignment((c.centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
  l->setWordWrap(false);  // a label clips its text, as the runtime's labels do
  ApplyColours(l, c.back, c.fore, c.opaque);
  l->setGeometry(PlaceRect(c));
  // The stand-in font may set the text wider than the design font did.
  const QSize need = l->sizeHint();
  const QRect d = l->geometry();
  const Rect r = form::LabelRect(Rect{d.left(), d.top(), d.left() + d.width(), d.top() + d.height()}, c.auto_size,
                                 c.centred, need.width(), need.height());
  l->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
  return l;
}

}  // namespace

// Maps a single button, for press events; Buttons below combines all those held into a bit mask.
int Button(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton: return plat::kLeftButton;
    case Qt::RightButton: return plat::kRightButton;
    case Qt::MiddleButton: return plat::kMiddleButton;
    default: return 0;
  }
}
int Buttons(Qt::MouseButtons b) {
  return (b & Qt::LeftButton ? plat::kLeftButton : 0) | (b & Qt::RightButton ? plat::kRightButton : 0) |
         (b & Qt::MiddleButton ? plat::kMiddleButton : 0);
}
// Bit mask of modifiers: Shift is 1, Control 2 and Alt 4, so Shift with Alt gives 5.
int Shift(Qt::KeyboardModifiers m) {
  return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

// Sets two pairs of palette roles because labels paint with Window and WindowText, while text
// fields use Base and Text. With fill false the parent's background shows through.
void ApplyColours(QWidget* w, plat::Colour back, plat::Colour fore, bool fill) {
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, ToQColor(back));
  pal.setColor(QPalette::Base, ToQColor(back));
  pal.setColor(QPalette::WindowText, ToQColor(fore));
  pal.setColor(QPalette::Text, ToQColor(fore));
  w->setPalette(pal);
  w->setAutoFillBackground(fill);
}

// Creates the widget for one control as a child of parent, which then owns it. Labels and skin
// buttons return early and skip the shared setGeometry at the end; for a label, that call would
// undo the adjusted rectangle.
QWidget* MakeControl(const ControlLook& c, QWidget* parent) {
  QWidget* w = nullptr;
  switch (c.kind) {
    case ControlKind::Label:
      return MakeLabel(c, parent);
    case ControlKind::Image: {
      auto* l = new ClickLabel(c.id, parent);
      l->setScaledContents(true);
      if (!c.picture.empty()) l->setPixmap(QPixmap::fromImage(Picture(c.picture)));
      w = l;
      break;
    }
    case ControlKind::TextBox: {
      auto* e = new QLineEdit(parent);
      e->setReadOnly(c.locked);
      e->setText(Q(c.text));
      e->setFont(MakeFont(c.font));
      ApplyColours(e, c.back, c.fore, true);
      e->setFrame(true);
      w = e;
      break;
    }
    case ControlKind::ComboBox: {
      auto* b = new QComboBox(parent);
      b->setEditable(true);
      // Pressing Enter on typed text does not add it to the list.
      b->setInsertPolicy(QComboBox::NoInsert);
      if (!c.default_font) b->setFont(MakeFont(c.font));
      w = b;
      break;
    }
    case ControlKind::SkinButton:
      return MakeSkin(c, parent);
    case ControlKind::PictureBox:
      w = new QWidget(parent);
      ApplyColours(w, c.back, c.fore, true);
      break;
  }
  w->setGeometry(PlaceRect(c));
  return w;
}

}  // namespace plat::linux_dialog

namespace plat {

using namespace linux_dialog;

// An id without a widget is ignored, here and in the other services below.
void SetControlEnabled(ControlId id, bool enabled) {
  if (QWidget* w = Widget(id)) w->setEnabled(enabled);
}

// Works only between labels and images, both of which are QLabel underneath; for other kinds
// nothing happens.
void CopyPicture(ControlId to, ControlId from) {
  auto* dst = dynamic_cast<QLabel*>(Widget(to));
  auto* src = dynamic_cast<QLabel*>(Widget(from));
  if (dst && src) dst->setPixmap(src->pixmap());
}

// The three widget classes are unrelated, so at most one cast succeeds. A null widget or another
// kind fails them all and yields an empty string.
std::string ControlText(ControlId id) {
  QWidget* w = Widget(id);
  QString t;
  if (auto* l = dynamic_cast<QLabel*>(w)) t = l->text();
  if (auto* e = dynamic_cast<QLineEdit*>(w)) t = e->text();
  if (auto* b = dynamic_cast<QComboBox*>(w)) t = b->currentText();
  const QByteArray u = t.toUtf8();
  // The size is passed explicitly, so the text is not cut at an embedded zero byte.
  return std::string(u.constData(), static_cast<std::size_t>(u.size()));
}

void SetControlText(ControlId id, const std::string& text) {
  QWidget* w = Widget(id);
  if (auto* l = dynamic_cast<QLabel*>(w)) l->setText(Q(text));
  if (auto* e = dynamic_cast<QLineEdit*>(w)) {
    e->setText(Q(text));
    // setText leaves the cursor at the end, which would scroll a long text; moving it to 0 shows
    // the beginning.
    e->setCursorPosition(0);
  }
  // Changes the edit field only; the selected list entry stays as it was.
  if (auto* b = dynamic_cast<QComboBox*>(w)) b->setEditText(Q(text));
}

void ComboAddItem(ControlId id, const std::string& text) {
  if (auto* b = dynamic_cast<QComboBox*>(Widget(id))) {
    const QString keep = b->currentText();  // adding to the list leaves the edit field alone
    b->addItem(Q(text));
    // Qt selects the first item added to an empty combo box and copies it into the edit field, so
    // the earlier text is put back.
    b->setEditText(keep);
  }
}

void SetControlPointer(ControlId id, const std::string& cursor) {
  if (QWidget* w = Widget(id)) w->setCursor(Cursor(cursor));
}

// Qt keeps override cursors on a stack. Emptying it first means repeated hourglass calls do not
// pile up, and one call with another pointer value brings the normal cursors back.
void SetScreenPointer(int pointer) {
  if (!linux_qt::AppExists()) return;
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  if (pointer == kPointerHourglass) QApplication::setOverrideCursor(Qt::WaitCursor);
  // Handles pending events now, so the change can appear before a long task; other event handlers
  // may therefore run inside this call.
  QApplication::processEvents();
}

}  // namespace plat
