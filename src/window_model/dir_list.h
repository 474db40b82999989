// The directory list of the Open ROM dialog, browsing through the FileSystem seam.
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
#include "window_model/file_system.h"

namespace quillmoor {

// One line of the directory list.
// Names and paths are the system's bytes, used as they are to open the directory; a binding
// shows them as escapedName() gives them.
struct DirEntry {
  std::string name;      // "/" for the root, else the directory's own name
  std::string path;      // the directory's absolute path, in the form DirList::path() has
  int depth = 0;         // indent level: 0 for the root, one more for each level below it
  bool inChain = false;  // on the way from the root down to the current directory, both included
  bool operator==(const DirEntry&) const = default;
};

// The directory list: a current directory, shown as the chain of directories from "/" down to
// it, followed by its subdirectories.
class DirList : public Control {
 public:
  DirList(std::string name, Twips place, FileSystem& fileSystem);

  // The current directory, absolute: "/" for the root, no trailing "/" otherwise. Empty until
  // the first setPath succeeds.
  const std::string& path() const { return m_path; }

  // The chain from "/" down to the path (inChain, depths 0..n), then the path's subdirectories
  // (depth n + 1), sorted with sortIgnoringCase, hidden ones left out.
  const std::vector<DirEntry>& entries() const { return m_entries; }
  // The index of the current directory's own entry (the last of the chain); -1 before any path.
  int currentIndex() const { return m_chainLength - 1; }

  // What a screen reader says the entry at `index` is, beside its name, which says nothing of
  // its place in the tree: "Root directory" ("Root directory, the current directory" when it
  // is), "Directory above the current one" for the others of the chain above the current one,
  // "Current directory", and "Subdirectory" for those below it. Empty when no entry is there.
  std::string entryDescription(int index) const;

  // The highlighted entry: the current directory after each setPath, moved by userHighlight.
  int highlighted() const { return m_highlighted; }

  // The files of the listing that the entries were made from (names only, in the system's
  // order, hidden ones included): the file list shows its files from them, so that one reading
  // of a directory serves both lists. Empty before any path.
  const std::vector<std::string>& listedFiles() const { return m_listedFiles; }

  // Lists the directory normalizeDirectory(path(), path) through the file system first, once.
  // When it cannot be listed, throws DirectoryError and changes nothing. Otherwise the entries
  // are replaced (notifying Entries), the current directory is highlighted, and when the path
  // has changed, onChange runs. Should onChange throw, the list goes back to the path, entries,
  // listing and highlight it had (notifying Entries again, running no handling) and the
  // exception passes on; so the path changes only when its Change handling completes. Setting
  // the path the list is already in reads it again, keeps the highlighted directory when it is
  // still listed, runs no Change handling, and notifies Entries only when they changed.
  void setPath(std::string_view path);

  // Empties the list, as before any path: no path, no entries, no listing. Runs no Change
  // handling.
  void clear();

  // A single click: highlights the entry and changes nothing else.
  void userHighlight(int index);
  // A double click: sets the path to the entry's path (throws as setPath does).
  void userOpen(int index);

  Handler onChange;

 private:
  FileSystem& m_fileSystem;
  std::string m_path;
  std::vector<DirEntry> m_entries;
  std::vector<std::string> m_listedFiles;
  int m_chainLength = 0;
  int m_highlighted = -1;
};

}  // namespace quillmoor
