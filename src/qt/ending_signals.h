// SIGTERM, SIGINT, SIGHUP and SIGQUIT end the program as Quit does, without its question. They
// are blocked in every thread from main() on (blockEndingSignals); a QSocketNotifier on their
// signal descriptor takes them in the event loop, so that the handling under way (a save, say)
// finishes first. The exit status is 128 plus the signal's number.
#pragma once

#include <QSocketNotifier>
#include <memory>

#include "platform/ending_signals.h"

namespace quillmoor {

class Program;

class EndingSignals {
 public:
  // Takes the signals for the program until it goes; only one may live at a time.
  explicit EndingSignals(Program& program);
  ~EndingSignals();
  EndingSignals(const EndingSignals&) = delete;
  EndingSignals& operator=(const EndingSignals&) = delete;

 private:
  void signalled();

  Program& m_program;
  EndingSignalQueue m_queue;
  std::unique_ptr<QSocketNotifier> m_notifier;
};

}  // namespace quillmoor
