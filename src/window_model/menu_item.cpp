/*
 * Setting the check mark or the visibility to the value already held returns early and notifies
 * nobody; a user's choice runs onClick only for an enabled, visible item that is no separator.
 */
#include "window_model/menu_item.h"

namespace quillmoor {

MenuItem::MenuItem(std::string name, std::string caption, std::string shortcut)
    : Control(std::move(name), ControlKind::MenuItem, Twips{}),
      m_caption(std::move(caption)),
      m_shortcut(std::move(shortcut)) {}

void MenuItem::setChecked(bool checked) {
  if (m_checked == checked) return;
  m_checked = checked;
  notify(Property::Checked);
}

void MenuItem::setVisible(bool visible) {
  if (m_visible == visible) return;
  m_visible = visible;
  notify(Property::Visible);
}

void MenuItem::userChoose() {
  if (enabled() && m_visible && !isSeparator()) run(onClick);
}

}  // namespace quillmoor
