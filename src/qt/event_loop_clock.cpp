/*
 * Wraps one QTimer per timer handed out, so a callback runs only while an event loop is running.
 */
#include "qt/event_loop_clock.h"

#include <QTimer>

namespace quillmoor {

namespace {

class EventLoopTimer : public Timer {
 public:
  explicit EventLoopTimer(std::function<void()> fired) {
    m_timer.setSingleShot(true);
    // The QTimer is also the context object, so the connection and its callback go with it.
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, std::move(fired));
  }
  // Starting a running timer begins the wait again with the new delay.
  void start(std::chrono::milliseconds delay) override { m_timer.start(delay); }
  void stop() override { m_timer.stop(); }
  bool active() const override { return m_timer.isActive(); }

 private:
  QTimer m_timer;
};

}  // namespace

std::unique_ptr<Timer> EventLoopClock::timer(std::function<void()> fired) {
  return std::make_unique<EventLoopTimer>(std::move(fired));
}

}  // namespace quillmoor
