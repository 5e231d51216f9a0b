// The saver's windows on Wayland: one full-screen toplevel on each output, each showing its
// output's area of the display's memory through shared-memory buffers of its own (shm_surface.h),
// and each taking the input that ends the saver. Outputs that come or go are followed at the next covering of the
// desktop, which the form starts once their change has settled.
#include <QExposeEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QWindow>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "backends/linux/instances.h"
#include "backends/linux/qt_app.h"
#include "backends/linux/saver_display.h"
#include "backends/linux/wayland/outputs.h"
#include "backends/linux/wayland/shm_surface.h"

namespace plat::linux_saver {

namespace {

// A bare QWindow, not a widget: a widget would paint through Qt's backing store, whose buffers
// Qt attaches itself. Qt keeps the window's role and input; its pictures are the ShmSurface's.
class OutputWindow final : public QWindow {
 public:
  OutputWindow(std::shared_ptr<SaverWindowHandlers> handlers, std::shared_ptr<linux_wayland::ShmQueue> queue,
               const QString& title, Colour back)
      : handlers_(std::move(handlers)),
        frames_(std::move(queue), this),
        back_(((back & 0xFFu) << 16) | (back & 0xFF00u) | ((back >> 16) & 0xFFu)) {
    setFlags(Qt::Window | Qt::FramelessWindowHint);
    setTitle(title);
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
    frames_.ChangedAll();
  }
  QScreen* Screen() const { return screen_; }
  void ChangedAll() { frames_.ChangedAll(); }

  // Adds the part of the memory in r (device pixels of the memory) to what the frame shows.
  void Changed(const QRect& r) {
    const QRect inside = r & area_;
    if (!inside.isEmpty()) frames_.Changed(inside.translated(-area_.topLeft()));
  }
  // Shows the frame's changes at once, in one buffer.
  void ShowChanged() { frames_.Present(TheMemory().image, area_, back_); }

 protected:
  // Shown, or shown again at a new size: all of it, from the memory.
  void exposeEvent(QExposeEvent*) override {
    if (!isExposed()) return;
    frames_.ChangedAll();
    ShowChanged();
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
  linux_wayland::ShmSurface frames_;
  std::uint32_t back_;
  QScreen* screen_ = nullptr;
  QRect area_;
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
    for (auto& w : windows_)
      if (w) w->ChangedAll();
  }
  bool Showing() const override {
    if (!shown_) return false;
    for (const auto& w : windows_)
      if (w && w->isVisible()) return true;
    return false;
  }
  void Put(const QRect& r) override {
    for (auto& w : windows_)
      if (w) w->Changed(r);
  }
  void AfterFrame() override {
    for (auto& w : windows_)
      if (w) w->ShowChanged();
  }
  void Show() override {
    shown_ = true;
    linux_qt::ApplyCursor();  // hidden from the moment the windows map, when the count says so
    for (auto& w : windows_) ShowOne(w);
    if (!windows_.empty() && windows_.front()) windows_.front()->requestActivate();
  }
  WindowHandle Handle() const override { return 0; }  // a Wayland surface has no number to share
  void Unload() override {
    linux_qt::UnmarkOwnWindow(title_.toStdString());
    shown_ = false;
    for (auto& w : windows_)
      if (w) {
        w->hide();
        w->deleteLater();
      }
    windows_.clear();
  }

 private:
  QRect Bounds() const {
    QRect all;
    for (const linux_wayland::Output& o : linux_wayland::Outputs()) all |= o.memory;
    return all;
  }

  void ShowOne(OutputWindow* w) {
    w->setGeometry(w->Screen()->geometry());
    w->showFullScreen();
  }

  // A window for each output of now, each knowing its area; windows of outputs gone are closed.
  void Follow() {
    const std::vector<linux_wayland::Output> outputs = linux_wayland::Outputs();
    std::vector<QPointer<OutputWindow>> kept;
    for (const linux_wayland::Output& o : outputs) {
      OutputWindow* w = nullptr;
      for (auto& old : windows_)
        if (old && old->Screen() == o.screen) {
          w = old;
          old = nullptr;
        }
      const bool made = !w;
      if (made) {
        w = new OutputWindow(handlers_, queue_, title_, back_);
        linux_qt::RegisterWindow(w);
      }
      w->Assign(o.screen, o.memory);
      if (made && shown_) ShowOne(w);
      kept.emplace_back(w);
    }
    for (auto& old : windows_)
      if (old) {
        old->hide();
        old->deleteLater();
      }
    windows_ = std::move(kept);
  }

  std::shared_ptr<SaverWindowHandlers> handlers_;
  QString title_;
  Colour back_;
  QObject watcher_;
  std::shared_ptr<linux_wayland::ShmQueue> queue_ = linux_wayland::ShmQueue::Open();
  std::vector<QPointer<OutputWindow>> windows_;
  bool shown_ = false;
};

}  // namespace

std::unique_ptr<Window> LoadOutputWindows(const SaverWindowLook& look, SaverWindowHandlers handlers) {
  return std::make_unique<OutputWindows>(look, std::move(handlers));
}

}  // namespace plat::linux_saver
