/*
 * Answers message boxes from repeating timers, because a modal box keeps its own event loop
 * running and holds up the test code that caused it. The other helpers set up and picture the
 * windows: a written image is loaded before the dialogs are shown, and their views are looked up
 * last.
 */
#include "window_test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include "fixtures.h"
#include "loading/open_rom_dialog.h"
#include "navigation/go_to_dialog.h"
#include "running_editor.h"

namespace quillmoor::testing {

void answerNextMessageBox(QMessageBox::StandardButton button, QStringList* texts) {
  // Owned by qApp rather than the caller, so it can be started before the step that brings up the
  // box and outlive this call.
  auto* timer = new QTimer(qApp);
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, button, texts] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    // Stopped before the click, so an event loop entered by the click can't fire it again and
    // answer a second box.
    timer->stop();
    timer->deleteLater();
    if (texts != nullptr) texts->append(box->text());
    if (QAbstractButton* pressed = box->button(button)) {
      pressed->click();
    } else {
      box->reject();
    }
  });
  timer->start();
}

MessageBoxCounter::MessageBoxCounter() {
  m_timer.setInterval(5);
  // Unlike the one-shot answer, this timer keeps running, so boxes that follow one another are
  // recorded in order.
  QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      m_texts.append(box->text());
      box->reject();
    }
  });
  m_timer.start();
}

bool activate(QWidget& window) {
  window.activateWindow();
  return QTest::qWaitForWindowActive(&window);
}

DialogViews loadAndShowBothDialogs(RunningEditor& editor, const std::filesystem::path& directory) {
  writeFile(directory / "game.sfc", makeImage());
  editor.program.loadImage(directory.string(), "game.sfc");
  editor.program.showGoToDialog();
  editor.program.showOpenRomDialog();
  return {editor.binding.dialogView(*editor.program.goToDialog()),
          editor.binding.dialogView(*editor.program.openRomDialog())};
}

void screenshot(QWidget& window, const QString& name) {
  window.grab().save(QStringLiteral(QUILLMOOR_SCREENSHOT_DIR "/") + name + QStringLiteral(".png"));
}

}  // namespace quillmoor::testing
