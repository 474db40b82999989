// The file list of the Open ROM dialog, showing what the directory list read of its directory.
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

// The file list: the files of one directory whose names match a pattern, one of them selected
// or none.
class FileList : public Control {
 public:
  // The pattern is fixed for the list's life (see matchesPattern). The list starts with no
  // directory and no files.
  FileList(std::string name, Twips place, std::string pattern);

  const std::string& directory() const { return m_directory; }  // in DirList::path() form
  const std::string& pattern() const { return m_pattern; }
  // The directory's regular files that match the pattern, hidden ones left out, sorted with
  // sortIgnoringCase. The names are the system's bytes, used as they are to open the file; a
  // binding shows them as escapedName() gives them.
  const std::vector<std::string>& files() const { return m_files; }
  // The index of the file of that name (its bytes exactly), or -1.
  int indexOf(std::string_view fileName) const;

  int selected() const { return m_selected; }  // -1: no file selected
  // The selected file's name without the directory; empty when no file is selected.
  std::string fileName() const;

  // Moves the list to the directory normalizeDirectory(directory(), directoryPath), from a
  // listing of it already read (DirList::listedFiles): the files among `listedFiles` that match
  // the pattern and are not hidden, sorted once. The pattern stays, and no file is selected
  // (notifying Entries), also when it is the directory the list is already in.
  void showFiles(std::string_view directoryPath, const std::vector<std::string>& listedFiles);
  // The directory read again, from a new listing of it: the files are those of `listedFiles`
  // as showFiles takes them, and the selected file stays selected when it is still among them
  // (none is selected otherwise). Notifies Entries only when the files are not the same.
  void refreshFiles(const std::vector<std::string>& listedFiles);
  // Empties the list, as before any directory (notifying Entries).
  void clear();

  // The program selects the file at `index`, or none (-1). Any other index throws
  // PositionError and changes nothing.
  void setSelected(int index);

  // A single click: selects the file.
  void userSelect(int index);
  // A double click: selects the file, then onDblClick runs.
  void userDoubleClick(int index);

  Handler onDblClick;

 private:
  // The listed files that the list shows: not hidden, matching the pattern, sorted.
  std::vector<std::string> matching(const std::vector<std::string>& listedFiles) const;

  std::string m_pattern;
  std::string m_directory;
  std::vector<std::string> m_files;
  int m_selected = -1;
};

}  // namespace quillmoor
