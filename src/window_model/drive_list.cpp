/*
 * Keeps the drives and the index of the current one. Replacing the drives carries the choice over
 * by its text, and only userPick runs onChange.
 */
#include "window_model/drive_list.h"

#include <algorithm>

namespace quillmoor {

DriveList::DriveList(std::string name, Twips place) : Control(std::move(name), ControlKind::DriveList, place) {}

void DriveList::setEntries(std::vector<std::string> drives) {
  if (drives == m_entries) return;
  // A copy, because the assignment below replaces the string that drive() refers to.
  const std::string current = drive();
  m_entries = std::move(drives);
  // If "B" was current in A, B and the new drives are B, C, the index goes from 1 to 0.
  m_index = current.empty() ? -1 : indexOf(current);
  notify(Property::Entries);
}

const std::string& DriveList::drive() const {
  // Static, so that the returned reference outlives the call.
  static const std::string kNone;
  return m_index < 0 ? kNone : m_entries[static_cast<std::size_t>(m_index)];
}

void DriveList::setIndex(int index) {
  checkPosition(name(), "drive", index, m_entries.size());
  if (index == m_index) return;
  m_index = index;
  notify(Property::Position);
}

int DriveList::indexOf(std::string_view drive) const {
  const auto found = std::find(m_entries.begin(), m_entries.end(), drive);
  return found == m_entries.end() ? -1 : static_cast<int>(found - m_entries.begin());
}

void DriveList::userPick(int index) {
  if (!enabled() || !isEntry(index, m_entries.size())) return;
  if (index != m_index) {
    m_index = index;
    notify(Property::Position);
  }
  run(onChange);
}

}  // namespace quillmoor
