// The drive list of the Open ROM dialog.
// Each list tells its observer what changed, so that a binding can mirror it:
//  - Property::Entries: the entries were replaced; with them the path or directory and the
//    highlighted or selected index may have changed too, so the binding re-reads everything.
//  - Property::Position: only the current drive, the highlighted directory or the selected file
//    changed.
// The user* entry points do nothing when the control is disabled or the index names no entry.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "window_model/control.h"

namespace quillmoor {

// The drive list: the drives to choose from and the current one.
class DriveList : public Control {
 public:
  DriveList(std::string name, Twips place);

  const std::vector<std::string>& entries() const { return m_entries; }
  // Replaces the drives (notifying Entries, unless they are the same). The current drive stays
  // current when it is among them; otherwise there is none. Runs no Change handling.
  void setEntries(std::vector<std::string> drives);

  int index() const { return m_index; }  // -1: no current drive
  const std::string& drive() const;      // the current drive's text; empty for none
  // The program makes the drive at `index` (or none, -1) current. Any other index throws
  // PositionError and changes nothing. Runs no Change handling.
  void setIndex(int index);
  // The index of the drive with that text, or -1.
  int indexOf(std::string_view drive) const;

  // The user picks a drive: it becomes current and onChange runs, also when it was current
  // already (a pick of the drive shown goes there again).
  void userPick(int index);

  Handler onChange;

 private:
  std::vector<std::string> m_entries;
  int m_index = -1;
};

}  // namespace quillmoor
