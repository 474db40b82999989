// A push button that Return presses while it has the focus, as Space does. It is no default
// button: Return with the focus anywhere else presses nothing. The keypad's Enter presses it
// never (qt/keypad_enter.h).
#pragma once

#include <QPushButton>

namespace quillmoor {

class PressOnEnterButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace quillmoor
