// A rectangle: an outline only, a one-pixel line in the window-text colour.
#pragma once

#include <string>

#include "window_model/control.h"

namespace quillmoor {

class Rectangle : public Control {
 public:
  Rectangle(std::string name, Twips place) : Control(std::move(name), ControlKind::Rectangle, place) {}
};

}  // namespace quillmoor
