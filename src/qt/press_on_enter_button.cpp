#include "qt/press_on_enter_button.h"

#include <QKeyEvent>

namespace quillmoor {

void PressOnEnterButton::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    // One press for each press of the key: a held key does not repeat the button's action.
    if (!event->isAutoRepeat()) click();
    event->accept();
    return;
  }
  QPushButton::keyPressEvent(event);
}

}  // namespace quillmoor
