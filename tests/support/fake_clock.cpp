/*
 * Timers enter their clock's list when made and leave it when destroyed, so the list's bare
 * pointers stay good without the clock owning any timer. Time stands still until advance() runs,
 * which picks the earliest due timer, moves the time to it and fires it, over and over. Each timer
 * refers back to its clock, so the clock must outlive them all.
 */
#include "fake_clock.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace quillmoor::testing {

class FakeClock::FakeTimer : public Timer {
 public:
  FakeTimer(FakeClock& clock, std::function<void()> fired) : m_clock(clock), m_fired(std::move(fired)) {
    m_clock.m_timers.push_back(this);
  }
  ~FakeTimer() override { std::erase(m_clock.m_timers, this); }
  FakeTimer(const FakeTimer&) = delete;
  FakeTimer& operator=(const FakeTimer&) = delete;

  void start(std::chrono::milliseconds delay) override {
    m_active = true;
    m_due = m_clock.m_now + delay;
    // Every start takes a higher number, so a restarted timer goes behind others due at the same
    // time.
    m_order = ++m_clock.m_starts;
  }
  void stop() override { m_active = false; }
  bool active() const override { return m_active; }

  bool m_active = false;
  std::chrono::milliseconds m_due{0};
  std::uint64_t m_order = 0;

  void fire() {
    // Cleared before the callback runs, so that a callback may start this timer again and the new
    // start stands.
    m_active = false;
    m_fired();
  }

 private:
  FakeClock& m_clock;
  std::function<void()> m_fired;
};

FakeClock::~FakeClock() {
  if (!m_timers.empty()) std::terminate();  // a timer outlives its clock
}

std::unique_ptr<Timer> FakeClock::timer(std::function<void()> fired) {
  return std::make_unique<FakeTimer>(*this, std::move(fired));
}

void FakeClock::advance(std::chrono::milliseconds by) {
  if (by.count() < 0) throw std::invalid_argument("a clock never goes back");
  const std::chrono::milliseconds end = m_now + by;
  while (true) {
    // Searched afresh after each firing, since a callback may start, stop, make or destroy timers.
    // With timers due at 10 and 30, advance(20) from 0 fires the first at 10 and ends at 20.
    FakeTimer* next = nullptr;
    for (FakeTimer* timer : m_timers) {
      if (!timer->m_active || timer->m_due > end) continue;
      if (next == nullptr || timer->m_due < next->m_due ||
          (timer->m_due == next->m_due && timer->m_order < next->m_order)) {
        next = timer;
      }
    }
    if (next == nullptr) break;
    m_now = std::max(m_now, next->m_due);
    next->fire();
  }
  m_now = std::max(m_now, end);  // a timer's firing may have moved the clock on further
}

int FakeClock::active() const {
  return static_cast<int>(
      std::count_if(m_timers.begin(), m_timers.end(), [](const FakeTimer* timer) { return timer->m_active; }));
}

}  // namespace quillmoor::testing
