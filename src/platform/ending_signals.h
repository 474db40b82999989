// The signals that end the program: SIGTERM, SIGINT, SIGHUP and SIGQUIT. They are blocked in
// every thread from the start of main() on, so that none of them ever interrupts the program
// where it stands (a save half-written); the program takes them, one at a time, from a signal
// descriptor when it is ready to end (the event loop, or a command between two records).
#pragma once

#include "image/file.h"  // kEndingSignals

namespace quillmoor {

// Blocks the ending signals in the calling thread. Called first thing in main(), before any
// thread is started, every thread inherits the mask, and a signal sent to the program waits
// until it is taken (EndingSignalQueue).
void blockEndingSignals();

// Lets the ending signals through to the calling thread again, with their default actions:
// for a program that has no queue to take them from.
void unblockEndingSignals();

// Takes one ending signal that is pending, blocked, for the calling thread or the process, and
// returns its number; 0 when none is pending. Never waits.
int takePendingEndingSignal();

// The end of a command's writes, which blocked the ending signals (blockEndingSignals): takes one
// that came meanwhile and lets them through again. Returns 128 plus its number, or `status` when
// none came: the command's exit status.
int releaseEndingSignals(int status);

// A descriptor from which the ending signals that are pending are taken (a signalfd); it is
// readable while one is pending. Closed when the queue goes.
class EndingSignalQueue {
 public:
  EndingSignalQueue();
  ~EndingSignalQueue();
  EndingSignalQueue(const EndingSignalQueue&) = delete;
  EndingSignalQueue& operator=(const EndingSignalQueue&) = delete;

  // The descriptor to watch for reading; -1 when none could be made.
  int descriptor() const { return m_fd; }
  // Takes one pending ending signal and returns its number, or 0 when none is pending.
  int take();

 private:
  int m_fd = -1;
};

}  // namespace quillmoor
