#include "qt/ending_signals.h"

#include "app/program.h"

namespace quillmoor {

EndingSignals::EndingSignals(Program& program) : m_program(program) {
  // Without a queue to take them from, the signals end the program by their default actions.
  if (m_queue.descriptor() < 0) {
    unblockEndingSignals();
    return;
  }
  m_notifier = std::make_unique<QSocketNotifier>(m_queue.descriptor(), QSocketNotifier::Read);
  QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { signalled(); });
}

EndingSignals::~EndingSignals() = default;

void EndingSignals::signalled() {
  if (const int signal = m_queue.take()) m_program.endBySignal(signal);
}

}  // namespace quillmoor
