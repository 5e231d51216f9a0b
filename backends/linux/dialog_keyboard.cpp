// The dialog from the keyboard on Qt Widgets: the keyboard's order, the group of choices with its
// one stop and its keys, and the focus shown around a choice's label. Qt then moves the focus.
#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <algorithm>

#include "backends/linux/dialog_qt.h"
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
    const QRect g = label->geometry();
    const Rect r = form::ChoiceFocusRect(Rect{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()});
    setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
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

// A choice's label: its keys go to the form, its focus shows on its frame.
class ChoiceKeys final : public QObject {
 public:
  ChoiceKeys(ControlId id, FocusFrame* frame, QObject* parent) : QObject(parent), id_(id), frame_(frame) {}

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) frame_->update();
    if (e->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(e);
    const std::optional<Key> k = FormKey(key->key());
    if (!k || *k == Key::Enter) return false;
    if (!key->isAutoRepeat() && State().handlers.key_down) State().handlers.key_down(id_, *k);
    return true;
  }

 private:
  ControlId id_;
  FocusFrame* frame_;
};

void MakeChoice(const ControlLook& c, QWidget* label) {
  label->setAccessibleName(Q(c.text));
  auto* frame = new FocusFrame(label, label->parentWidget());
  frame->show();
  frame->raise();
  label->installEventFilter(new ChoiceKeys(c.id, frame, label));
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
    if (c.choice) {
      s.choices.push_back(c.id);
      MakeChoice(c, w);
    }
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

}  // namespace plat::linux_dialog

namespace plat {

using namespace linux_dialog;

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

}  // namespace plat
