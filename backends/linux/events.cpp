// The event loop, yields and timers on Qt.
#include "platform/events.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <cerrno>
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

// Running flat out (unpaced, or behind its pace), the drawing yields after every branch, millions
// of times a second. A real dispatch costs over a microsecond even when nothing waits, so most
// yields only count; every few calls the clock is read, and about once a millisecond the events
// run. Input and timers thus wait at most about a millisecond, far below what anyone notices.
constexpr unsigned kCallsPerClockRead = 8;
constexpr long long kDispatchIntervalNs = 1000000;

struct Pump {
  unsigned calls = 0;
  long long last_dispatch = 0;
  long long last_frame = 0;
};
Pump g_pump;

void ShowFrame(long long now) {
  g_pump.last_frame = now;
  linux_qt::RunFrameHandler();
}

// While the drawing runs flat out (behind its pace, or unpaced): the events every millisecond and
// a frame once a displayed frame.
void Dispatch(long long now) {
  g_pump.last_dispatch = now;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  if (now - g_pump.last_frame >= linux_qt::FrameNanoseconds()) {
    ShowFrame(now);
    linux_qt::RunFrameReadHandler();
  }
}

// Sleeps in the event loop until an event or the wake: Qt's dispatcher blocks in poll on the X
// connection and its other sources, and a single-shot timer ends the sleep. Events that come run
// at once; the loop goes back to sleep until wake has passed.
void WaitInEventLoop(long long wake) {
  static QTimer* alarm = [] {
    auto* t = new QTimer;  // never destroyed: the end is immediate
    t->setSingleShot(true);
    t->setTimerType(Qt::PreciseTimer);
    return t;
  }();
  for (long long now = MonotonicNs(); now < wake; now = MonotonicNs()) {
    // Whole milliseconds, rounded up: the timer may fire a little early, never the wait end early.
    alarm->start(static_cast<int>((wake - now + 999999) / 1000000));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  alarm->stop();
}

void SleepUntil(long long wake) {
  const timespec until{static_cast<time_t>(wake / 1000000000), static_cast<long>(wake % 1000000000)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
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
  if (++g_pump.calls % kCallsPerClockRead != 0) return;
  const long long now = MonotonicNs();
  if (now - g_pump.last_dispatch < kDispatchIntervalNs) return;
  if (!linux_qt::AppExists()) return;
  Dispatch(now);
}

std::int64_t SteadyNanoseconds() { return MonotonicNs(); }

void YieldToEventsUntil(std::int64_t wake) {
  if (wake <= 0) return YieldToEvents();
  const long long now = MonotonicNs();
  if (now >= wake) return YieldToEvents();
  if (!linux_qt::AppExists()) return SleepUntil(wake);
  // The next branch is not due yet: show the frame, then run what waits and sleep until the wake
  // or the next event. The X server copies the frame meanwhile; the drawing goes on once it is done.
  ShowFrame(now);
  WaitInEventLoop(wake);
  linux_qt::RunFrameReadHandler();
  // The screen is as current as the drawing: the step's branches that follow are shown by the
  // next wait, not by a frame of their own in the middle (one more copy for the server, and a
  // wait for it here), unless drawing them takes longer than a displayed frame.
  g_pump.last_dispatch = g_pump.last_frame = MonotonicNs();
}

void RunEventLoop() {
  if (!linux_qt::AnyWindowLeft()) return;
  QEventLoop loop;
  LastWindowWatch watch(loop);
  // Frames are shown from the yields while the saver draws; before the drawing starts and in
  // windows that do not draw, Qt paints on its own.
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
  return static_cast<TimerId>(Timers().size() - 1);
}

void SetTimerEnabled(TimerId timer, bool enabled) {
  if (timer < 0 || static_cast<std::size_t>(timer) >= Timers().size()) return;
  QTimer& t = *Timers()[timer];
  if (!enabled)
    t.stop();
  else if (!t.isActive())
    t.start();
}

bool TimerEnabled(TimerId timer) {
  if (timer < 0 || static_cast<std::size_t>(timer) >= Timers().size()) return false;
  return Timers()[timer]->isActive();
}

}  // namespace plat
