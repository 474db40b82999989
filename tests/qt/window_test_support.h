// For the window tests: answers for the message boxes, and screenshots.
#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace quillmoor::testing {

// Presses `button` on the next message box to come up, and records its text in `texts`.
void answerNextMessageBox(QMessageBox::StandardButton button, QStringList* texts = nullptr);

// Makes the window the active one and waits until it is; shortcuts reach only the active window.
bool activate(QWidget& window);

// Writes the window's picture to <build>/tests/qt/<name>.png.
void screenshot(QWidget& window, const QString& name);

}  // namespace quillmoor::testing
