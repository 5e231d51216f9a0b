// The dialog's system services on Linux: the pointer position, the window under it, window
// rectangles, the opening and closing outline animation, the file chooser, the browser and
// message boxes.
#include <unistd.h>

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QThread>
#include <QWidget>
#include <vector>

#include "backends/shared/file_chooser.h"
#include "platform/dialog.h"
#include "backends/linux/dialog_qt.h"
#include "backends/linux/qt_app.h"

namespace plat {

using namespace linux_dialog;

bool GetCursorPos(Point& point) {
  linux_qt::App();
  const QPoint p = QCursor::pos();
  point.x = p.x();
  point.y = p.y();
  return true;
}

WindowUnder WindowFromPoint(Point point) {
  // Qt knows only the program's own windows; another program's reads as nothing of the form.
  return UnderWidget(QApplication::widgetAt(QPoint(point.x, point.y)));
}

bool GetWindowRect(WindowHandle window, Rect& rect) {
  QWidget* w = WidgetOf(window);
  if (!w) return false;
  const QRect r = w->isWindow() ? w->frameGeometry() : QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
  rect.left = r.left();
  rect.top = r.top();
  rect.right = r.left() + r.width();
  rect.bottom = r.top() + r.height();
  return true;
}

void AnimateCaption(WindowHandle, const Rect& from, const Rect& to) {
  // An outline that moves and grows from one rectangle to the other in a few steps, drawn with
  // four thin windows above everything else.
  linux_qt::App();
  constexpr int kSteps = 8;
  constexpr int kStepMs = 15;
  std::vector<QWidget*> edges;
  for (int i = 0; i < 4; ++i) {
    auto* e = new QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
                                       Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    e->setAttribute(Qt::WA_ShowWithoutActivating);
    e->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette pal = e->palette();
    pal.setColor(QPalette::Window, QColor(64, 64, 64));
    e->setPalette(pal);
    e->setAutoFillBackground(true);
    edges.push_back(e);
  }
  for (int step = 1; step <= kSteps; ++step) {
    const double t = static_cast<double>(step) / kSteps;
    auto mix = [t](int a, int b) { return static_cast<int>(a + (b - a) * t + 0.5); };
    const int l = mix(from.left, to.left), tp = mix(from.top, to.top);
    const int w = std::max(2, mix(from.right, to.right) - l), h = std::max(2, mix(from.bottom, to.bottom) - tp);
    edges[0]->setGeometry(l, tp, w, 2);
    edges[1]->setGeometry(l, tp + h - 2, w, 2);
    edges[2]->setGeometry(l, tp, 2, h);
    edges[3]->setGeometry(l + w - 2, tp, 2, h);
    for (QWidget* e : edges) e->show();
    QElapsedTimer clock;
    clock.start();
    do {
      QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
      QThread::msleep(2);
    } while (clock.elapsed() < kStepMs);
  }
  for (QWidget* e : edges) delete e;
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

namespace {

// The chooser's list of types as Qt's "desc (patterns)". The system's patterns match regardless
// of letter case; Linux file names do not, so both cases are offered.
QStringList QtFilters(const std::string& filter) {
  const std::vector<std::string> parts = chooser::FilterParts(filter);
  QStringList out;
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns;
    for (const QString& p : Q(parts[i + 1]).split(';', Qt::SkipEmptyParts)) {
      patterns << p;
      if (p.toLower() != p) patterns << p.toLower();
    }
    out << Q(parts[i]) + " (" + patterns.join(' ') + ")";
  }
  return out;
}

}  // namespace

std::optional<std::string> ChooseMusicFile(const std::string& folder, const FileFilter& filter,
                                           const std::string& title) {
  linux_qt::App();
  const chooser::Description d = chooser::Describe(folder, filter, title);
  QFileDialog dialog(Form(), Q(d.title), Q(d.initial_dir));
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // Only a file that is there: a typed name of none is refused with a message and the chooser stays
  // open, as the system's file-open dialog does. Saved, such a name would be dropped at the next start.
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters(QtFilters(d.filter));
  const int answer = dialog.exec();
  dialog.hide();
  // The keyboard goes back to the form and its control that had the focus, as a window manager
  // gives it back; with none, nobody would.
  if (QWidget* form = Form()) form->activateWindow();
  if (answer != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  // The path and its NUL must fit the buffer's characters, as on Windows, or the chooser fails.
  if (static_cast<std::size_t>(files.first().size()) + 1 > d.max_file) return std::nullopt;
  return files.first().toStdString();
}

void OpenAddress(WindowHandle, const std::string& address) {
  if (address.empty()) return;
  // xdg-open with the address as its one argument: no shell ever reads it. Started detached, so
  // the browser outlives the dialog and no child is left to reap.
  linux_qt::App();
  QProcess::startDetached(QStringLiteral("xdg-open"), {Q(address)});
}

void ShowErrorMessage(WindowHandle owner, const std::string& text, const std::string& caption) {
  linux_qt::App();
  QMessageBox box(QMessageBox::Critical, Q(caption), Q(text), QMessageBox::Ok, WidgetOf(owner));
  box.exec();
}

}  // namespace plat
