/*
 * Tells the keypad's Enter by its key code, and drops its events through an event filter that the
 * widget owns as its parent.
 */
#include "qt/keypad_enter.h"

#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>

namespace quillmoor {

namespace {

class KeypadEnterFilter : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject*, QEvent* event) override {
    // The cast below needs a QKeyEvent, so other event types pass on first.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    return isKeypadEnter(*static_cast<QKeyEvent*>(event));
  }
};

}  // namespace

bool isKeypadEnter(const QKeyEvent& event) { return event.key() == Qt::Key_Enter; }

void ignoreKeypadEnter(QWidget& widget) { widget.installEventFilter(new KeypadEnterFilter(&widget)); }

}  // namespace quillmoor
