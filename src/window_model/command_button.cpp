#include "window_model/command_button.h"

namespace quillmoor {

CommandButton::CommandButton(std::string name, Twips place, std::string caption, std::string tooltip)
    : Control(std::move(name), ControlKind::CommandButton, place),
      m_caption(std::move(caption)),
      m_tooltip(std::move(tooltip)) {
  setAccessibleName(m_caption);
}

void CommandButton::userPress() {
  if (enabled()) run(onClick);
}

}  // namespace quillmoor
