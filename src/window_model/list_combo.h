// A list-only drop-down list: entries in the order added and the position of the one selected.
#pragma once

#include <string>
#include <vector>

#include "window_model/control.h"

namespace quillmoor {

class ListCombo : public Control {
 public:
  ListCombo(std::string name, Twips place, std::vector<std::string> entries = {});

  const std::vector<std::string>& entries() const { return m_entries; }
  // Replaces every entry at once and leaves no entry selected; runs no Click handling.
  void setEntries(std::vector<std::string> entries);

  int position() const { return m_position; }
  // Rule 1 and rule 3: -1 or an existing index, then onClick runs inside the call, also when
  // the position is the one already held.
  void setPosition(int position);
  // A pick by mouse or keyboard; nothing when disabled or out of range.
  void userPick(int position);

  Handler onClick;
  // Runs after each of the user's picks, after onClick: the window's own bookkeeping of what the
  // user picked (the main window reads it into its draft), never a handler of the program's
  // wiring.
  Handler userPicked;

 private:
  std::vector<std::string> m_entries;
  int m_position = -1;
};

}  // namespace quillmoor
