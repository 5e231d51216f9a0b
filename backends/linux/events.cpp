// The event loop, yields and timers on Qt. The saver sleeps in the loop between its wakes; Qt's
// dispatcher blocks in poll on the X connection and its other sources until an event or a timer.
#include "platform/events.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

#include "backends/linux/qt_app.h"

namespace plat {

namespace {

long long MonotonicNs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

std::vector<std::unique_ptr<QTimer>>& Timers() {
  static auto* timers = new std::vector<std::unique_ptr<QTimer>>;  // never destroyed: the end is immediate
  return *timers;
}

// Windows go away in many ways (closed, hidden, destroyed with a host), and each hides its
// top-level widget: the loop ends when the last one is hidden. Told by the hide, not by a timer
// that looks many times a second, so a saver asleep between two steps is not woken for it; a
// slow look once a second stays for a way of going that sends no hide.
class LastWindowWatch final : public QObject {
 public:
  explicit LastWindowWatch(QEventLoop& loop) : loop_(loop) {
    qApp->installEventFilter(this);
    backstop_.setTimerType(Qt::VeryCoarseTimer);
    QObject::connect(&backstop_, &QTimer::timeout, this, &LastWindowWatch::Look);
    backstop_.start(1000);
  }
  ~LastWindowWatch() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Hide && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
      QMetaObject::invokeMethod(this, &LastWindowWatch::Look, Qt::QueuedConnection);  // once the hide is done
    return false;
  }

 private:
  void Look() {
    if (!linux_qt::AnyWindowLeft()) loop_.quit();
  }
  QEventLoop& loop_;
  QTimer backstop_;
};

}  // namespace

void YieldToEvents() {
  if (linux_qt::AppExists()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

std::int64_t SteadyNanoseconds() { return MonotonicNs(); }

void RunEventLoop() {
  if (!linux_qt::AnyWindowLeft()) return;
  QEventLoop loop;
  LastWindowWatch watch(loop);
  loop.exec();
}

TimerId CreateTimer(int interval_ms, bool enabled, std::function<void()> on_tick) {
  linux_qt::App();
  auto timer = std::make_unique<QTimer>();
  timer->setInterval(interval_ms);
  timer->setTimerType(Qt::PreciseTimer);
  QObject::connect(timer.get(), &QTimer::timeout, [tick = std::move(on_tick)] { tick(); });
  if (enabled) timer->start();
  Timers().push_back(std::move(timer));
  return static_cast<TimerId>(Timers().size());
}

namespace {
QTimer* Find(TimerId timer) {
  if (timer < 1 || static_cast<std::size_t>(timer) > Timers().size()) return nullptr;
  return Timers()[timer - 1].get();
}

// The moment each wake timer is set for, by id (0: unset).
std::vector<long long>& WakeMoments() {
  static auto* moments = new std::vector<long long>;  // never destroyed: the end is immediate
  return *moments;
}

// Starts the timer for what is left until its moment: whole milliseconds, rounded up, so that it
// never ticks before the moment; 0 when the moment has come (after the events waiting).
void ArmWake(QTimer& t, long long moment) {
  const long long left = moment - MonotonicNs();
  t.start(left <= 0 ? 0 : static_cast<int>(std::min<long long>((left + 999999) / 1000000, 1 << 30)));
}
}  // namespace

void SetTimerEnabled(TimerId timer, bool enabled) {
  QTimer* t = Find(timer);
  if (!t) return;
  if (!enabled)
    t->stop();
  else if (!t->isActive())
    t->start();
}

bool TimerEnabled(TimerId timer) {
  QTimer* t = Find(timer);
  return t && t->isActive();
}

TimerId CreateWakeTimer(std::function<void()> on_wake) {
  linux_qt::App();
  auto timer = std::make_unique<QTimer>();
  timer->setSingleShot(true);
  timer->setTimerType(Qt::PreciseTimer);
  const auto id = static_cast<TimerId>(Timers().size() + 1);
  QTimer* t = timer.get();
  QObject::connect(t, &QTimer::timeout, [t, id, wake = std::move(on_wake)] {
    long long& moment = WakeMoments()[id];
    if (MonotonicNs() < moment) return ArmWake(*t, moment);  // a timer that came early waits on
    moment = 0;
    wake();
  });
  Timers().push_back(std::move(timer));
  WakeMoments().resize(Timers().size() + 1, 0);
  return id;
}

void WakeAt(TimerId wake_timer, std::int64_t moment) {
  QTimer* t = Find(wake_timer);
  if (!t || static_cast<std::size_t>(wake_timer) >= WakeMoments().size()) return;
  WakeMoments()[wake_timer] = moment;
  ArmWake(*t, moment);
}

}  // namespace plat
