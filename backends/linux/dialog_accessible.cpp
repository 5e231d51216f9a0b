// The dialog's skin buttons and choices on Qt's accessibility (AT-SPI on X11): push buttons and
// radio buttons with their names and states. The other controls are Qt's own widgets, which Qt
// describes itself.
#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

#include "backends/linux/dialog_qt.h"

namespace plat::linux_dialog {

namespace {

class ControlAccessible final : public QAccessibleWidget {
 public:
  ControlAccessible(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role) {}

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    const QWidget* w = widget();
    // A skin button that does not answer keeps its window enabled (a click still focuses it).
    const QVariant available = w->property(kAvailableProperty);
    if (available.isValid() && !available.toBool()) {
      s.disabled = true;
      s.focusable = false;
    }
    if (role() == QAccessible::RadioButton) {
      // Every choice is reached by the arrow keys, though only the checked one by Tab.
      s.focusable = true;
      s.checkable = true;
      s.checked = w->property(kCheckedProperty).toBool();
    }
    return s;
  }
};

QAccessibleInterface* Factory(const QString&, QObject* object) {
  auto* w = qobject_cast<QWidget*>(object);
  if (!w) return nullptr;
  const QString role = w->property(kRoleProperty).toString();
  if (role == "button") return new ControlAccessible(w, QAccessible::Button);
  if (role == "radio") return new ControlAccessible(w, QAccessible::RadioButton);
  return nullptr;
}

}  // namespace

void InstallAccessibility() {
  static bool done = false;
  if (done) return;
  done = true;
  QAccessible::installFactory(Factory);
}

}  // namespace plat::linux_dialog
