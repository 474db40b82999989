#include "qt/ending_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "app/program.h"
#include "image/held_signals.h"

namespace quillmoor {

namespace {

int g_writeEnd = -1;  // the pipe's end that the handler writes to

extern "C" void onEndingSignal(int signal) {
  const int saved = errno;
  const auto number = static_cast<unsigned char>(signal);
  // A full pipe already holds a signal: the program ends all the same.
  [[maybe_unused]] const ssize_t written = ::write(g_writeEnd, &number, 1);
  errno = saved;
}

}  // namespace

EndingSignals::EndingSignals(Program& program) : m_program(program) {
  if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  g_writeEnd = m_pipe[1];
  m_notifier = std::make_unique<QSocketNotifier>(m_pipe[0], QSocketNotifier::Read);
  QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { signalled(); });
  struct sigaction action {};
  action.sa_handler = onEndingSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : kEndingSignals) ::sigaction(signal, &action, nullptr);
}

EndingSignals::~EndingSignals() {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  for (const int signal : kEndingSignals) ::sigaction(signal, &action, nullptr);
  m_notifier.reset();
  g_writeEnd = -1;
  for (const int fd : m_pipe) {
    if (fd >= 0) ::close(fd);
  }
}

void EndingSignals::signalled() {
  unsigned char number = 0;
  if (::read(m_pipe[0], &number, 1) != 1) return;
  m_program.endBySignal(number);
}

}  // namespace quillmoor
