// A menu item, or a menu of the menu bar with its items: a caption, a shortcut, a check mark
// that only the program sets, and the Click it runs when chosen.
#pragma once

#include <string>
#include <vector>

#include "window_model/control.h"

namespace quillmoor {

class MenuItem : public Control {
 public:
  // A caption of "-" makes a separator line.
  MenuItem(std::string name, std::string caption, std::string shortcut = {});

  const std::string& caption() const { return m_caption; }
  const std::string& shortcut() const { return m_shortcut; }  // "Ctrl+Q", or empty
  bool isSeparator() const { return m_caption == "-"; }

  bool checked() const { return m_checked; }
  void setChecked(bool checked);
  bool visible() const { return m_visible; }
  void setVisible(bool visible);

  // The menu item chosen, or its shortcut pressed; nothing when disabled or hidden (rule 6).
  // The check mark stays as it is (rule 7).
  void userChoose();

  Handler onClick;

  std::vector<MenuItem*> items;  // a menu's items, in order; empty for a plain item

 private:
  std::string m_caption;
  std::string m_shortcut;
  bool m_checked = false;
  bool m_visible = true;
};

}  // namespace quillmoor
