// The drive list, the directory list and the file list: window-model controls that browse the
// file system through the FileSystem seam. Each tells its observer what changed, so that a
// binding can mirror it:
//  - Property::Entries: the entries were replaced; with them the path or directory and the
//    highlighted or selected index may have changed too, so the binding re-reads everything.
//  - Property::Position: only the current drive, the highlighted directory or the selected file
//    changed.
// The user* entry points do nothing when the control is disabled or the index names no entry.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "editor/window_model.h"
#include "loading/file_system.h"

namespace quillmoor {

// A directory that could not be listed. what() is a sentence for the user that names the
// directory and the system's reason.
class DirectoryError : public std::runtime_error {
 public:
  DirectoryError(std::string path, std::error_code reason);
  const std::string& path() const { return m_path; }
  std::error_code reason() const { return m_reason; }

 private:
  std::string m_path;
  std::error_code m_reason;
};

// Whether the name matches one of the patterns, which are separated by ';' (spaces around each
// pattern are ignored, empty patterns match nothing). In a pattern '*' stands for any run of
// characters, also none, and '?' for exactly one character (one UTF-8 code point); every other
// character stands for itself, ASCII letters in either case. The whole name must match.
bool matchesPattern(std::string_view name, std::string_view patterns);

// Sorts the names alphabetically, ignoring ASCII case; names equal but for case keep a fixed
// order (byte order: upper case first).
void sortIgnoringCase(std::vector<std::string>& names);

// Hidden names, which the lists leave out: those starting with '.'.
bool isHiddenName(std::string_view name);

// The absolute, lexically normal form of a directory path: a relative path is taken from
// `base` (from "/" when base is empty), "." and empty components go, ".." goes up (never above
// "/"). The root is "/"; no other result ends with "/". Symlinks are kept as they are.
std::string normalizeDirectory(std::string_view base, std::string_view path);

// The drive list: the drives to choose from and the current one.
class DriveList : public Control {
 public:
  DriveList(std::string name, Twips place);

  const std::vector<std::string>& entries() const { return m_entries; }
  // Replaces the drives. The current drive stays current when it is among them; otherwise
  // there is none. Runs no Change handling.
  void setEntries(std::vector<std::string> drives);

  int index() const { return m_index; }  // -1: no current drive
  const std::string& drive() const;      // the current drive's text; empty for none
  // The program makes the drive at `index` (or none, -1) current. Any other index throws
  // PositionError and changes nothing. Runs no Change handling.
  void setIndex(int index);
  // The index of the drive with that text, or -1.
  int indexOf(std::string_view drive) const;

  // The user picks a drive: it becomes current and onChange runs. Picking the current drive
  // again changes nothing and runs nothing.
  void userPick(int index);

  Handler onChange;

 private:
  std::vector<std::string> m_entries;
  int m_index = -1;
};

// One line of the directory list.
struct DirEntry {
  std::string name;      // "/" for the root, else the directory's own name
  std::string path;      // the directory's absolute path, in the form DirList::path() has
  int depth = 0;         // indent level: 0 for the root, one more for each level below it
  bool inChain = false;  // on the way from the root down to the current directory, both included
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

  // The highlighted entry: the current directory after each setPath, moved by userHighlight.
  int highlighted() const { return m_highlighted; }

  // Lists the directory normalizeDirectory(path(), path) through the file system first. When
  // it cannot be listed, throws DirectoryError and changes nothing. Otherwise the entries are
  // replaced (notifying Entries), and when the path has changed, onChange runs. Should onChange
  // throw, the list goes back to the path, entries and highlight it had (notifying Entries
  // again, running no handling) and the exception passes on; so the path changes only when its
  // Change handling completes. Setting the path the list is already in re-reads the listing
  // and runs no Change handling.
  void setPath(std::string_view path);

  // A single click: highlights the entry and changes nothing else.
  void userHighlight(int index);
  // A double click: sets the path to the entry's path (throws as setPath does).
  void userOpen(int index);

  Handler onChange;

 private:
  FileSystem& m_fileSystem;
  std::string m_path;
  std::vector<DirEntry> m_entries;
  int m_chainLength = 0;
  int m_highlighted = -1;
};

// The file list: the files of one directory whose names match a pattern, one of them selected
// or none.
class FileList : public Control {
 public:
  // The pattern is fixed for the list's life (see matchesPattern). The list starts with no
  // directory and no files.
  FileList(std::string name, Twips place, FileSystem& fileSystem, std::string pattern);

  const std::string& directory() const { return m_directory; }  // in DirList::path() form
  const std::string& pattern() const { return m_pattern; }
  // The directory's regular files that match the pattern, hidden ones left out, sorted with
  // sortIgnoringCase.
  const std::vector<std::string>& files() const { return m_files; }

  int selected() const { return m_selected; }  // -1: no file selected
  // The selected file's name without the directory; empty when no file is selected.
  std::string fileName() const;

  // Moves the list to the directory normalizeDirectory(directory(), directoryPath): lists it
  // through the file system, keeps the pattern and leaves no file selected (notifying Entries),
  // also when it is the directory the list is already in. When the directory cannot be listed,
  // throws DirectoryError and changes nothing.
  void setFileName(std::string_view directoryPath);

  // The program selects the file at `index`, or none (-1). Any other index throws
  // PositionError and changes nothing.
  void setSelected(int index);

  // A single click: selects the file.
  void userSelect(int index);
  // A double click: selects the file, then onDblClick runs.
  void userDoubleClick(int index);

  Handler onDblClick;

 private:
  FileSystem& m_fileSystem;
  std::string m_pattern;
  std::string m_directory;
  std::vector<std::string> m_files;
  int m_selected = -1;
};

}  // namespace quillmoor
