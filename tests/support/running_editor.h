// The editor as main() makes it, on real widgets: for the window tests and the window
// benchmarks.
#pragma once

#include <QString>
#include <QWidget>
#include <string>

#include "app/program.h"
#include "memory_journal.h"
#include "navigation/random_pick.h"
#include "platform/posix_file_system.h"
#include "qt/message_box.h"
#include "qt/views.h"

namespace quillmoor::testing {

// The editor as main() makes it, with real message boxes and the real file system.
struct RunningEditor {
  QtMessageBoxes messages;
  PosixFileSystem fileSystem;
  ClockRandomSource random;
  MemoryJournal journal;  // where the saves are journaled, in memory
  Program program;
  Binding binding;

  // Made, with its main window shown.
  explicit RunningEditor(const std::string& programDirectory);
  QWidget& main() { return binding.mainWindow(); }
  template <typename T>
  T* mainChild(const char* name) {
    return binding.mainWindow().findChild<T*>(QString::fromLatin1(name));
  }
};

}  // namespace quillmoor::testing
