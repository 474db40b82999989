/*
 * Holds the ending signals back with the thread's signal mask and collects them while they are
 * pending, through sigtimedwait or a signalfd. Both ways need the signals blocked first, and both
 * consume the signal they return, so it is reported once.
 */
#include "platform/ending_signals.h"

#include <sys/signalfd.h>
#include <unistd.h>

namespace quillmoor {

namespace {

sigset_t endingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : kEndingSignals) sigaddset(&set, signal);
  return set;
}

}  // namespace

void blockEndingSignals() {
  const sigset_t set = endingSignals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void unblockEndingSignals() {
  const sigset_t set = endingSignals();
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

int takePendingEndingSignal() {
  if (!endingSignalPending()) return 0;
  const sigset_t set = endingSignals();
  const timespec none{0, 0};
  const int signal = sigtimedwait(&set, nullptr, &none);
  return signal > 0 ? signal : 0;
}

int releaseEndingSignals(int status) {
  // Taken before the unblocking, which would deliver a signal still pending at once; SIGTERM,
  // number 15, gives 143.
  const int signal = takePendingEndingSignal();
  unblockEndingSignals();
  return signal != 0 ? 128 + signal : status;
}

EndingSignalQueue::EndingSignalQueue() {
  const sigset_t set = endingSignals();
  m_fd = ::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
}

EndingSignalQueue::~EndingSignalQueue() {
  if (m_fd >= 0) ::close(m_fd);
}

int EndingSignalQueue::take() {
  if (m_fd < 0) return 0;
  // The descriptor never waits, so no signal interrupts the read.
  signalfd_siginfo info{};
  const ssize_t got = ::read(m_fd, &info, sizeof info);
  // A failed read, as when nothing is pending, counts as no signal.
  return got == static_cast<ssize_t>(sizeof info) ? static_cast<int>(info.ssi_signo) : 0;
}

}  // namespace quillmoor
