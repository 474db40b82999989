// A label: a fixed caption, which no code changes.
#pragma once

#include <string>

#include "window_model/control.h"

namespace quillmoor {

class Label : public Control {
 public:
  Label(std::string name, Twips place, std::string caption)
      : Control(std::move(name), ControlKind::Label, place), m_caption(std::move(caption)) {
    setAccessibleName(m_caption);
  }
  const std::string& caption() const { return m_caption; }

 private:
  std::string m_caption;
};

}  // namespace quillmoor
