#include "image/held_signals.h"

#include <pthread.h>

namespace quillmoor {

HeldSignals::HeldSignals() {
  sigset_t held;
  sigemptyset(&held);
  for (const int signal : kEndingSignals) sigaddset(&held, signal);
  pthread_sigmask(SIG_BLOCK, &held, &m_before);
}

// The mask as it was: a signal held meanwhile is delivered now, unless an outer HeldSignals
// still holds it.
HeldSignals::~HeldSignals() { pthread_sigmask(SIG_SETMASK, &m_before, nullptr); }

}  // namespace quillmoor
