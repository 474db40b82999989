/*
 * Both setters store the new state before they notify, so whoever is told reads the new values; a
 * user's pick takes the program's setter first.
 */
#include "window_model/list_combo.h"

namespace quillmoor {

ListCombo::ListCombo(std::string name, Twips place, std::vector<std::string> entries)
    : Control(std::move(name), ControlKind::ListCombo, place), m_entries(std::move(entries)) {}

void ListCombo::setEntries(std::vector<std::string> entries) {
  m_entries = std::move(entries);
  m_position = -1;
  notify(Property::Entries);
}

void ListCombo::setPosition(int position) {
  // Checked before the assignment, so a refused position leaves the old one.
  checkPosition(name(), "entry", position, m_entries.size());
  m_position = position;
  notify(Property::Position);
  run(onClick);
}

void ListCombo::userPick(int position) {
  if (!enabled() || !isEntry(position, m_entries.size())) return;
  setPosition(position);
  run(userPicked);
}

}  // namespace quillmoor
