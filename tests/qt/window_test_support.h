// For the window tests: answers for the message boxes, screenshots, and an editor with both
// dialogs up.
#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <filesystem>

namespace quillmoor::testing {

struct RunningEditor;

// Presses `button` on the next message box to come up, and records its text in `texts`.
void answerNextMessageBox(QMessageBox::StandardButton button, QStringList* texts = nullptr);

// While it lives, every message box that comes up is recorded and closed with Esc, as soon as
// the event loop runs inside it.
class MessageBoxCounter {
 public:
  MessageBoxCounter();
  const QStringList& texts() const { return m_texts; }

 private:
  QTimer m_timer;
  QStringList m_texts;
};

// Makes the window the active one and waits until it is; shortcuts reach only the active window.
bool activate(QWidget& window);

// Loads a full image written into `directory` and shows both dialogs: their views.
struct DialogViews {
  QWidget* goTo;
  QWidget* openRom;
};
DialogViews loadAndShowBothDialogs(RunningEditor& editor, const std::filesystem::path& directory);

// Writes the window's picture to <build>/tests/qt/<name>.png.
void screenshot(QWidget& window, const QString& name);

}  // namespace quillmoor::testing
