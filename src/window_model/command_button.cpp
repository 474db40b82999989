#include "window_model/command_button.h"

namespace quillmoor {

CommandButton::CommandButton(std::string name, Twips place, std::string caption, std::string tooltip)
    : Control(std::move(name), ControlKind::CommandButton, place),
      m_caption(std::move(caption)),
      m_tooltip(std::move(tooltip)) {
  // A screen reader names a button by its caption and describes it by its tooltip.
  setAccessibleName(m_caption);
  setAccessibleDescription(m_tooltip);
}

void CommandButton::userPress() {
  if (enabled()) run(onClick);
}

}  // namespace quillmoor
