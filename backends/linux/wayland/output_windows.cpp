// The saver's windows on Wayland: one full-screen toplevel on each output, each showing its
// output's area of the display's memory through Qt's shared-memory buffers, and each taking the
// input that ends the saver. Outputs that come or go are followed at the next covering of the
// desktop, which the form starts once their change has settled.
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "backends/linux/instances.h"
#include "backends/linux/qt_app.h"
#include "backends/linux/saver_display.h"
#include "backends/linux/wayland/outputs.h"

namespace plat::linux_saver {

namespace {

class OutputWidget final : public QWidget {
 public:
  OutputWidget(std::shared_ptr<SaverWindowHandlers> handlers, const QString& title, Colour back)
      : handlers_(std::move(handlers)) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setWindowTitle(title);
    setCursor(Qt::ArrowCursor);
    back_ = QColor(back & 0xFF, (back >> 8) & 0xFF, (back >> 16) & 0xFF);
  }

  // Its output and its area of the memory (device pixels).
  void Assign(QScreen* screen, const QRect& area) {
    area_ = area;
    if (screen_ != screen) {
      screen_ = screen;
      setScreen(screen);
      setGeometry(screen->geometry());
      if (isVisible()) showFullScreen();  // the compositor moves a full-screen window to its output
    }
    update();
  }
  QScreen* Screen() const { return screen_; }
  const QRect& Area() const { return area_; }

  // Adds the part of the memory in r (device pixels of the memory) to what the frame shows.
  void Changed(const QRect& r) {
    const QRect inside = r & area_;
    if (inside.isEmpty()) return;
    const double ratio = devicePixelRatioF();
    const QRect local = inside.translated(-area_.topLeft());
    changed_ += QRect(QPoint(static_cast<int>(std::floor(local.left() / ratio)), static_cast<int>(std::floor(local.top() / ratio))),
                      QPoint(static_cast<int>(std::ceil((local.right() + 1) / ratio)) - 1,
                             static_cast<int>(std::ceil((local.bottom() + 1) / ratio)) - 1));
  }
  // Shows the frame's changes at once, in one buffer.
  void ShowChanged() {
    if (changed_.isEmpty()) return;
    update(changed_);
    changed_ = QRegion();
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    const Memory& d = TheMemory();
    QPainter p(this);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    const double ratio = devicePixelRatioF();
    const QRect shown = event->rect();
    const QRectF source(area_.left() + shown.left() * ratio, area_.top() + shown.top() * ratio, shown.width() * ratio,
                        shown.height() * ratio);
    const QRectF inside = source & QRectF(d.image.rect());
    if (d.image.isNull() || inside.isEmpty()) {
      p.fillRect(shown, back_);
      return;
    }
    if (inside != source) p.fillRect(shown, back_);  // an output bigger than its area, for a moment
    p.drawImage(QRectF(inside.left() / ratio - area_.left() / ratio, inside.top() / ratio - area_.top() / ratio,
                       inside.width() / ratio, inside.height() / ratio),
                d.image, inside);
  }

  // Where the pointer is on the desktop, as QCursor tells it (GetCursorPos).
  void mouseMoveEvent(QMouseEvent* e) override {
    const QPoint at = e->globalPosition().toPoint();
    if (handlers_->mouse_move) handlers_->mouse_move({at.x(), at.y()});
  }
  void mousePressEvent(QMouseEvent*) override { pressed_ = true; }
  void mouseReleaseEvent(QMouseEvent*) override {
    const bool click = pressed_;
    pressed_ = false;
    if (click && handlers_->click) handlers_->click();
  }
  void keyPressEvent(QKeyEvent*) override {
    if (handlers_->key_down) handlers_->key_down();
  }

 private:
  std::shared_ptr<SaverWindowHandlers> handlers_;
  QColor back_;
  QScreen* screen_ = nullptr;
  QRect area_;
  QRegion changed_;
  bool pressed_ = false;
};

class OutputWindows final : public Window {
 public:
  OutputWindows(const SaverWindowLook& look, SaverWindowHandlers handlers)
      : handlers_(std::make_shared<SaverWindowHandlers>(std::move(handlers))),
        title_(QString::fromStdString(look.caption)),
        back_(look.display_back) {
    // Other starts find the saver by this mark, from the moment the windows exist.
    linux_qt::MarkOwnWindow(look.caption, nullptr);
    Follow();
    // Each word of the compositor about its outputs is passed on; the form lets them settle.
    auto changed = [h = handlers_] {
      if (h->desktop_changed) h->desktop_changed();
    };
    auto watch = [this, changed](QScreen* s) { QObject::connect(s, &QScreen::geometryChanged, &watcher_, changed); };
    for (QScreen* s : QGuiApplication::screens()) watch(s);
    QObject::connect(qApp, &QGuiApplication::screenAdded, &watcher_, [watch, changed](QScreen* s) {
      watch(s);
      changed();
    });
    QObject::connect(qApp, &QGuiApplication::screenRemoved, &watcher_, changed);
  }

  int InnerWidth() const override { return Bounds().width(); }
  int InnerHeight() const override { return Bounds().height(); }
  void Place(int left, int top, int width, int height) override {
    Follow();
    Memory& d = TheMemory();
    d.place = QRect(left, top, std::max(width, 0), std::max(height, 0));
    SizeMemory(width, height);
    d.areas.SetAreas({});
    for (auto& w : widgets_) w->update();
  }
  bool Showing() const override {
    if (!shown_) return false;
    for (const auto& w : widgets_)
      if (w && w->isVisible()) return true;
    return false;
  }
  void Put(const QRect& r) override {
    for (auto& w : widgets_)
      if (w) w->Changed(r);
  }
  void AfterFrame() override {
    for (auto& w : widgets_)
      if (w) w->ShowChanged();
  }
  void Show() override {
    shown_ = true;
    linux_qt::ApplyCursor();  // hidden from the moment the windows map, when the count says so
    for (auto& w : widgets_) ShowOne(w);
    if (!widgets_.empty() && widgets_.front()) widgets_.front()->activateWindow();
  }
  WindowHandle Handle() const override { return 0; }  // a Wayland surface has no number to share
  void Unload() override {
    linux_qt::UnmarkOwnWindow(title_.toStdString());
    shown_ = false;
    for (auto& w : widgets_)
      if (w) {
        w->hide();
        w->deleteLater();
      }
    widgets_.clear();
  }

 private:
  QRect Bounds() const {
    QRect all;
    for (const linux_wayland::Output& o : linux_wayland::Outputs()) all |= o.memory;
    return all;
  }

  void ShowOne(OutputWidget* w) {
    w->setGeometry(w->Screen()->geometry());
    w->showFullScreen();
    w->setFocus();
  }

  // A window for each output of now, each knowing its area; windows of outputs gone are closed.
  void Follow() {
    const std::vector<linux_wayland::Output> outputs = linux_wayland::Outputs();
    std::vector<QPointer<OutputWidget>> kept;
    for (const linux_wayland::Output& o : outputs) {
      OutputWidget* w = nullptr;
      for (auto& old : widgets_)
        if (old && old->Screen() == o.screen) {
          w = old;
          old = nullptr;
        }
      const bool made = !w;
      if (made) {
        w = new OutputWidget(handlers_, title_, back_);
        linux_qt::RegisterWindow(w);
      }
      w->Assign(o.screen, o.memory);
      if (made && shown_) ShowOne(w);
      kept.emplace_back(w);
    }
    for (auto& old : widgets_)
      if (old) {
        old->hide();
        old->deleteLater();
      }
    widgets_ = std::move(kept);
  }

  std::shared_ptr<SaverWindowHandlers> handlers_;
  QString title_;
  Colour back_;
  QObject watcher_;
  std::vector<QPointer<OutputWidget>> widgets_;
  bool shown_ = false;
};

}  // namespace

std::unique_ptr<Window> LoadOutputWindows(const SaverWindowLook& look, SaverWindowHandlers handlers) {
  return std::make_unique<OutputWindows>(look, std::move(handlers));
}

}  // namespace plat::linux_saver
