// The event loop's clock: single-shot timers, for what waits a while before it acts. The binding
// gives timers of its event loop; tests give a clock that they move on by hand.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace quillmoor {

class Timer {
 public:
  virtual ~Timer() = default;
  // Fires once, `delay` from now, unless it is started again first (the wait then starts anew
  // from the new call) or stopped. It fires from the event loop, never inside this call.
  virtual void start(std::chrono::milliseconds delay) = 0;
  virtual void stop() = 0;
  // Started and not yet fired or stopped.
  virtual bool active() const = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // A new timer, not started, that calls `fired` each time it fires. The timer must go before
  // the clock.
  virtual std::unique_ptr<Timer> timer(std::function<void()> fired) = 0;
};

}  // namespace quillmoor
