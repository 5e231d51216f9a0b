// The dialog's controls on Qt Widgets: picture boxes, images, labels, the locked text box and the
// combo box as the form places them, and the services that read and change them.
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "backends/linux/dialog_qt.h"
#include "backends/linux/qt_app.h"
#include "backends/shared/form_layout.h"

namespace plat::linux_dialog {

namespace {

// The focus of a choice, drawn around its label by a sibling over it that the mouse goes through,
// so that the label keeps its pixels and its place under the mouse.
class FocusFrame final : public QWidget {
 public:
  FocusFrame(QWidget* label, QWidget* parent) : QWidget(parent), label_(label) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
  }
  void Place() {
    const QRect g = label_->geometry();
    const Rect r = form::ChoiceFocusRect(Rect{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()});
    setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
    raise();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!label_->hasFocus()) return;
    QPainter p(this);
    QPen pen(Qt::black);
    pen.setDashPattern({1, 1});
    p.setPen(pen);
    p.drawRect(0, 0, width() - 1, height() - 1);
  }

 private:
  QWidget* label_;
};

// Labels and images report the button pressed and the completed click; a choice's label also
// takes the focus from the keyboard and its keys.
class ClickLabel final : public QLabel {
 public:
  ClickLabel(ControlId id, QWidget* parent) : QLabel(parent), id_(id) {}
  void MakeChoice() {
    setAccessibleName(text());
    frame_ = new FocusFrame(this, parentWidget());
    frame_->Place();
    frame_->show();
  }

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    const std::optional<Key> k = FormKey(e->key());
    if (!frame_ || !k || *k == Key::Enter) return QLabel::keyPressEvent(e);
    if (!e->isAutoRepeat() && State().handlers.key_down) State().handlers.key_down(id_, *k);
  }
  void focusInEvent(QFocusEvent* e) override {
    QLabel::focusInEvent(e);
    if (frame_) frame_->update();
  }
  void focusOutEvent(QFocusEvent* e) override {
    QLabel::focusOutEvent(e);
    if (frame_) frame_->update();
  }
  void mousePressEvent(QMouseEvent* e) override {
    pressed_ = true;
    if (State().handlers.mouse_down) State().handlers.mouse_down(id_, Button(e->button()));
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    const bool inside = rect().contains(e->position().toPoint());
    const bool clicked = pressed_ && inside;
    pressed_ = false;
    if (clicked && State().handlers.click) State().handlers.click(id_);
  }

 private:
  ControlId id_;
  bool pressed_ = false;
  FocusFrame* frame_ = nullptr;
};

QLabel* MakeLabel(const ControlLook& c, QWidget* parent) {
  auto* l = new ClickLabel(c.id, parent);
  // Before the text: a screen reader's view of a widget is made at its first change.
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
  if (c.choice) l->MakeChoice();
  return l;
}

}  // namespace

std::optional<Key> FormKey(int qt_key) {
  switch (qt_key) {
    case Qt::Key_Space: return Key::Space;
    case Qt::Key_Return: case Qt::Key_Enter: return Key::Enter;
    case Qt::Key_Left: return Key::Left;
    case Qt::Key_Up: return Key::Up;
    case Qt::Key_Right: return Key::Right;
    case Qt::Key_Down: return Key::Down;
  }
  return std::nullopt;
}

void ArrangeKeyboard(const std::vector<ControlLook>& controls) {
  FormState& s = State();
  std::vector<ControlLook> stops;
  for (const ControlLook& c : controls)
    if (c.tab > 0 && Widget(c.id)) stops.push_back(c);
  std::stable_sort(stops.begin(), stops.end(), [](const ControlLook& a, const ControlLook& b) { return a.tab < b.tab; });
  QWidget* before = nullptr;
  for (const ControlLook& c : stops) {
    QWidget* w = Widget(c.id);
    s.order.push_back(c.id);
    if (c.choice) s.choices.push_back(c.id);
    if (!c.name.empty()) w->setAccessibleName(Q(c.name));
    // Qt chains only widgets that take the focus; the group's stop is chosen below.
    if (w->focusPolicy() == Qt::NoFocus) w->setFocusPolicy(Qt::TabFocus);
    if (before) QWidget::setTabOrder(before, w);
    before = w;
  }
  for (const ControlLook& c : controls)
    if (c.tab == 0 && Widget(c.id) && c.kind != ControlKind::SkinButton) Widget(c.id)->setFocusPolicy(Qt::NoFocus);
  UpdateChoiceStops();
}

// Tab reaches the group at its checked choice, the first when none is; a click on a label takes
// no focus (the designed labels had no window to take it).
void UpdateChoiceStops() {
  FormState& s = State();
  ControlId stop = s.choices.empty() ? 0 : s.choices.front();
  for (ControlId id : s.choices)
    if (Widget(id)->property(kCheckedProperty).toBool()) stop = id;
  for (ControlId id : s.choices) Widget(id)->setFocusPolicy(id == stop ? Qt::TabFocus : Qt::NoFocus);
}

ControlId IdOf(const QWidget* w) {
  for (auto& [id, c] : State().controls)
    if (c == w) return id;
  return 0;
}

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
int Shift(Qt::KeyboardModifiers m) {
  return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

void ApplyColours(QWidget* w, plat::Colour back, plat::Colour fore, bool fill) {
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, ToQColor(back));
  pal.setColor(QPalette::Base, ToQColor(back));
  pal.setColor(QPalette::WindowText, ToQColor(fore));
  pal.setColor(QPalette::Text, ToQColor(fore));
  w->setPalette(pal);
  w->setAutoFillBackground(fill);
}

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

void SetControlEnabled(ControlId id, bool enabled) {
  if (QWidget* w = Widget(id)) w->setEnabled(enabled);
}

void SetChoiceChecked(ControlId id, bool checked) {
  FormState& s = State();
  QWidget* w = Widget(id);
  if (!w || std::find(s.choices.begin(), s.choices.end(), id) == s.choices.end()) return;
  if (w->property(kCheckedProperty).toBool() == checked) return;
  w->setProperty(kCheckedProperty, checked);
  UpdateChoiceStops();
  QWidget* focus = QApplication::focusWidget();
  const ControlId focused = IdOf(focus);
  if (checked && focus != w && std::find(s.choices.begin(), s.choices.end(), focused) != s.choices.end())
    w->setFocus(Qt::OtherFocusReason);
  QAccessible::State changed;
  changed.checked = true;
  QAccessibleStateChangeEvent event(w, changed);
  QAccessible::updateAccessibility(&event);
}

void CopyPicture(ControlId to, ControlId from) {
  auto* dst = dynamic_cast<QLabel*>(Widget(to));
  auto* src = dynamic_cast<QLabel*>(Widget(from));
  if (dst && src) dst->setPixmap(src->pixmap());
}

std::string ControlText(ControlId id) {
  QWidget* w = Widget(id);
  QString t;
  if (auto* l = dynamic_cast<QLabel*>(w)) t = l->text();
  if (auto* e = dynamic_cast<QLineEdit*>(w)) t = e->text();
  if (auto* b = dynamic_cast<QComboBox*>(w)) t = b->currentText();
  const QByteArray u = t.toUtf8();
  return std::string(u.constData(), static_cast<std::size_t>(u.size()));
}

void SetControlText(ControlId id, const std::string& text) {
  QWidget* w = Widget(id);
  if (auto* l = dynamic_cast<QLabel*>(w)) l->setText(Q(text));
  if (auto* e = dynamic_cast<QLineEdit*>(w)) {
    e->setText(Q(text));
    e->setCursorPosition(0);
  }
  if (auto* b = dynamic_cast<QComboBox*>(w)) b->setEditText(Q(text));
}

void ComboAddItem(ControlId id, const std::string& text) {
  if (auto* b = dynamic_cast<QComboBox*>(Widget(id))) {
    const QString keep = b->currentText();  // adding to the list leaves the edit field alone
    b->addItem(Q(text));
    b->setEditText(keep);
  }
}

void SetControlPointer(ControlId id, const std::string& cursor) {
  if (QWidget* w = Widget(id)) w->setCursor(Cursor(cursor));
}

void SetScreenPointer(int pointer) {
  if (!linux_qt::AppExists()) return;
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  if (pointer == kPointerHourglass) QApplication::setOverrideCursor(Qt::WaitCursor);
  QApplication::processEvents();
}

}  // namespace plat
