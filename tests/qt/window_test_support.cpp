#include "window_test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>

namespace quillmoor::testing {

void answerNextMessageBox(QMessageBox::StandardButton button, QStringList* texts) {
  auto* timer = new QTimer(qApp);
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, button, texts] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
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

bool activate(QWidget& window) {
  window.activateWindow();
  return QTest::qWaitForWindowActive(&window);
}

void screenshot(QWidget& window, const QString& name) {
  window.grab().save(QStringLiteral(QUILLMOOR_SCREENSHOT_DIR "/") + name + QStringLiteral(".png"));
}

}  // namespace quillmoor::testing
