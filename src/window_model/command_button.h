// A command button: a caption, a tooltip and the Click it runs when pressed.
#pragma once

#include <string>

#include "window_model/control.h"

namespace quillmoor {

class CommandButton : public Control {
 public:
  CommandButton(std::string name, Twips place, std::string caption, std::string tooltip = {});
  const std::string& caption() const { return m_caption; }
  const std::string& tooltip() const { return m_tooltip; }
  void userPress();  // nothing when disabled
  Handler onClick;

 private:
  std::string m_caption;
  std::string m_tooltip;
};

}  // namespace quillmoor
