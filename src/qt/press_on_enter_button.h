// A push button that Enter or Return presses while it has the focus, as Space does. It is no
// default button: Enter with the focus anywhere else presses nothing.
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
