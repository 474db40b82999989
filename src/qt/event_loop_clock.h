// The clock of Qt's event loop: each timer is a single-shot QTimer.
#pragma once

#include "window_model/clock.h"

namespace quillmoor {

class EventLoopClock : public Clock {
 public:
  std::unique_ptr<Timer> timer(std::function<void()> fired) override;
};

}  // namespace quillmoor
