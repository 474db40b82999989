// A rectangle: an outline only, a one-pixel line in the window-text colour, drawn under the
// controls. It frames controls that are named by themselves, so a screen reader meets nothing
// of it: it is no object of its own.
#pragma once

#include <string>

#include "window_model/control.h"

namespace quillmoor {

class Rectangle : public Control {
 public:
  Rectangle(std::string name, Twips place) : Control(std::move(name), ControlKind::Rectangle, place) {}
};

}  // namespace quillmoor
