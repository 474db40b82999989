#include "qt/press_on_enter_button.h"

#include <QKeyEvent>

#include "qt/keypad_enter.h"

namespace quillmoor {

void PressOnEnterButton::keyPressEvent(QKeyEvent* event) {
  if (isKeypadEnter(*event)) {
    // A screen reader's Where Am I that reached the program: taken, so that nothing else acts
    // on it either.
    event->accept();
    return;
  }
  if (event->key() == Qt::Key_Return && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    // One press for each press of the key: a held key does not repeat the button's action.
    if (!event->isAutoRepeat()) click();
    event->accept();
    return;
  }
  QPushButton::keyPressEvent(event);
}

}  // namespace quillmoor
