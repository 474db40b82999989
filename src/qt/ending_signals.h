// SIGTERM, SIGINT and SIGHUP end the program as Quit does, without its question: a signal's
// handler only writes its number to a pipe, and a QSocketNotifier on the pipe's other end ends
// the program from the event loop, once the handling under way (a save, say) has finished. The
// exit status is 128 plus the signal's number.
#pragma once

#include <QSocketNotifier>
#include <memory>

namespace quillmoor {

class Program;

class EndingSignals {
 public:
  // Catches the signals for the program until it goes; only one may live at a time.
  explicit EndingSignals(Program& program);
  ~EndingSignals();
  EndingSignals(const EndingSignals&) = delete;
  EndingSignals& operator=(const EndingSignals&) = delete;

 private:
  void signalled();

  Program& m_program;
  int m_pipe[2] = {-1, -1};
  std::unique_ptr<QSocketNotifier> m_notifier;
};

}  // namespace quillmoor
