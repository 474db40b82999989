#include "platform/ending_signals.h"

#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>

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

EndingSignalQueue::EndingSignalQueue() {
  const sigset_t set = endingSignals();
  m_fd = ::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
}

EndingSignalQueue::~EndingSignalQueue() {
  if (m_fd >= 0) ::close(m_fd);
}

int EndingSignalQueue::take() {
  if (m_fd < 0) return 0;
  signalfd_siginfo info{};
  ssize_t got = 0;
  do {
    got = ::read(m_fd, &info, sizeof info);
  } while (got < 0 && errno == EINTR);
  return got == static_cast<ssize_t>(sizeof info) ? static_cast<int>(info.ssi_signo) : 0;
}

}  // namespace quillmoor
