// The signals that end the program (SIGTERM, SIGINT, SIGHUP), held back for as long as a
// HeldSignals lives: one that arrives meanwhile waits and is delivered when the last one goes.
// A save holds them around its writes, so that nothing ends the program with a record
// half-written.
#pragma once

#include <signal.h>

#include <array>

namespace quillmoor {

inline constexpr std::array<int, 3> kEndingSignals = {SIGTERM, SIGINT, SIGHUP};

class HeldSignals {
 public:
  HeldSignals();
  ~HeldSignals();
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  sigset_t m_before;
};

}  // namespace quillmoor
