// Helpers for the window tests: a running editor on real widgets, answers for its message
// boxes, and screenshots.
#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>

#include "app/program.h"
#include "loading/file_system.h"
#include "navigation/navigation.h"
#include "qt/message_box.h"
#include "qt/views.h"

namespace quillmoor::testing {

// The editor as main() makes it, with real message boxes and the real file system.
struct RunningEditor {
  QtMessageBoxes messages;
  PosixFileSystem fileSystem;
  ClockRandomSource random;
  Program program;
  Binding binding;

  explicit RunningEditor(const std::string& programDirectory);
  QWidget& main() { return binding.mainWindow(); }
  template <typename T>
  T* mainChild(const char* name) {
    return binding.mainWindow().findChild<T*>(QString::fromLatin1(name));
  }
};

// Presses `button` on the next message box to come up, and records its text in `texts`.
void answerNextMessageBox(QMessageBox::StandardButton button, QStringList* texts = nullptr);

// Writes the window's picture to <build>/tests/gui/<name>.png.
void screenshot(QWidget& window, const QString& name);

}  // namespace quillmoor::testing
