// A clock that tests move on by hand: its timers fire only inside advance(), each at its time.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "window_model/clock.h"

namespace quillmoor::testing {

class FakeClock : public Clock {
 public:
  FakeClock() = default;
  ~FakeClock() override;
  FakeClock(const FakeClock&) = delete;
  FakeClock& operator=(const FakeClock&) = delete;

  std::unique_ptr<Timer> timer(std::function<void()> fired) override;

  // Moves the time on by `by`; every timer that falls due on the way fires at its time, in the
  // order of those times (started earlier first on a tie), also one started by another's firing.
  // A timer's firing may move the clock on itself (as an event loop run inside a message box
  // does): the time is then never put back.
  void advance(std::chrono::milliseconds by);
  // The time since the clock was made.
  std::chrono::milliseconds now() const { return m_now; }
  // How many of its timers are started now.
  int active() const;

 private:
  class FakeTimer;
  friend class FakeTimer;

  std::chrono::milliseconds m_now{0};
  std::uint64_t m_starts = 0;  // orders timers due at the same time
  std::vector<FakeTimer*> m_timers;
};

}  // namespace quillmoor::testing
