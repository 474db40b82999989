/*
 * Filters, sorts and normalizes names, and keeps the state of the drive, directory and file lists.
 * A new directory is normalized against the current one and listed before the members are
 * replaced, so a failed listing leaves the old state. A change is notified before onChange or
 * onDblClick runs, so the handler finds the new state in place. DirList also undoes its change
 * when its handler throws; DriveList keeps the picked drive.
 */
#include "loading/dir_lists.h"

#include <algorithm>
#include <utility>

namespace quillmoor {

namespace {

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// In UTF-8 the bytes after the first of a code point have 10 as their top two bits.
bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The byte index just past the UTF-8 code point that starts at `at`.
std::size_t nextCharacter(std::string_view text, std::size_t at) {
  ++at;
  while (at < text.size() && isContinuationByte(text[at])) ++at;
  return at;
}

bool matchesOne(std::string_view name, std::string_view pattern) {
  // Greedy matching with a return point at the last '*': linear in practice, and never worse
  // than the product of the two lengths.
  std::size_t n = 0;
  std::size_t p = 0;
  std::size_t starP = std::string_view::npos;
  std::size_t starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      // The star first stands for nothing; starP and starN record where to resume if the rest
      // fails to match.
      starP = p++;
      starN = n;
    } else if (p < pattern.size() && pattern[p] == '?') {
      ++p;
      n = nextCharacter(name, n);
    } else if (p < pattern.size() && lowerAscii(pattern[p]) == lowerAscii(name[n])) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      // The last star takes in one more character and the rest is tried again. With "*.smc" and
      // "a.b.smc", the first '.' matches but 'b' is not 's', so p returns to 1 and the star, which
      // stood for "a", now stands for "a.".
      p = starP + 1;
      // Moving by a whole code point keeps a following '?' from starting in the middle of one.
      starN = nextCharacter(name, starN);
      n = starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // The name is used up here, so it matches if nothing but stars was left in the pattern.
  return p == pattern.size();
}

std::string_view trimSpaces(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The root already ends in '/', so joining it like the others would give "//name".
std::string childPath(const std::string& directory, const std::string& name) {
  return directory == "/" ? "/" + name : directory + "/" + name;
}

// The names that are not hidden and that `keep` accepts, sorted for showing.
template <typename Keep>
std::vector<std::string> shownNames(const std::vector<std::string>& names, Keep keep) {
  std::vector<std::string> shown;
  for (const std::string& name : names) {
    if (!isHiddenName(name) && keep(name)) shown.push_back(name);
  }
  sortIgnoringCase(shown);
  return shown;
}

// Turns the error code into an exception. Callers use it before they touch their members, which is
// what keeps a list unchanged on failure.
DirectoryListing listOrThrow(FileSystem& fileSystem, const std::string& path) {
  DirectoryListing listing;
  if (const std::error_code error = fileSystem.list(path, listing)) throw DirectoryError(path, error);
  return listing;
}

}  // namespace

// The base class is initialized before the members, so the message is built while path still holds
// its text.
DirectoryError::DirectoryError(std::string path, std::error_code reason)
    : std::runtime_error("The directory \"" + path + "\" cannot be opened: " + reason.message() + "."),
      m_path(std::move(path)),
      m_reason(reason) {}

bool matchesPattern(std::string_view name, std::string_view patterns) {
  while (true) {
    const std::size_t end = patterns.find(';');
    // Without a further ';', end is npos and substr takes all that remains, so the last pattern
    // needs no separate case.
    const std::string_view one = trimSpaces(patterns.substr(0, end));
    if (!one.empty() && matchesOne(name, one)) return true;
    if (end == std::string_view::npos) return false;
    patterns.remove_prefix(end + 1);
  }
}

void sortIgnoringCase(std::vector<std::string>& names) {
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const bool less = std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                                   [](char x, char y) { return lowerAscii(x) < lowerAscii(y); });
    const bool greater = std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(),
                                                      [](char x, char y) { return lowerAscii(x) < lowerAscii(y); });
    if (less || greater) return less;
    // Names equal but for case would otherwise come out in an unspecified order, as std::sort is
    // not stable.
    return a < b;
  });
}

bool isHiddenName(std::string_view name) { return !name.empty() && name.front() == '.'; }

// Collects the components of both texts on one stack, so ".." in path can remove a component that
// came from base: "/a/b" with "../c" gives a, b, then a, then a, c, and so "/a/c". The parts are
// views into the arguments and are joined before returning.
std::string normalizeDirectory(std::string_view base, std::string_view path) {
  std::vector<std::string_view> parts;
  const auto addParts = [&parts](std::string_view text) {
    while (!text.empty()) {
      const std::size_t end = text.find('/');
      const std::string_view part = text.substr(0, end);
      if (part == "..") {
        // At the root there is nothing to remove, and ".." is dropped.
        if (!parts.empty()) parts.pop_back();
      } else if (!part.empty() && part != ".") {
        parts.push_back(part);
      }
      if (end == std::string_view::npos) break;
      text.remove_prefix(end + 1);
    }
  };
  if (path.empty() || path.front() != '/') addParts(base);
  addParts(path);
  if (parts.empty()) return "/";
  std::string out;
  for (std::string_view part : parts) {
    out += '/';
    out += part;
  }
  return out;
}

DriveList::DriveList(std::string name, Twips place) : Control(std::move(name), ControlKind::DriveList, place) {}

void DriveList::setEntries(std::vector<std::string> drives) {
  // This must be a copy: drive() returns a reference into m_entries, which the next line replaces.
  const std::string current = drive();
  m_entries = std::move(drives);
  m_index = current.empty() ? -1 : indexOf(current);
  notify(Property::Entries);
}

const std::string& DriveList::drive() const {
  // The function returns a reference, so the empty text for no drive has to outlive the call.
  static const std::string kNone;
  return m_index < 0 ? kNone : m_entries[static_cast<std::size_t>(m_index)];
}

void DriveList::setIndex(int index) {
  if (index < -1 || index >= static_cast<int>(m_entries.size())) {
    throw PositionError(name() + ": no drive at position " + std::to_string(index));
  }
  if (index == m_index) return;
  m_index = index;
  notify(Property::Position);
}

int DriveList::indexOf(std::string_view drive) const {
  const auto found = std::find(m_entries.begin(), m_entries.end(), drive);
  return found == m_entries.end() ? -1 : static_cast<int>(found - m_entries.begin());
}

void DriveList::userPick(int index) {
  if (!enabled() || index < 0 || index >= static_cast<int>(m_entries.size()) || index == m_index) return;
  // The new index stays even if onChange throws, unlike the path in DirList::setPath.
  m_index = index;
  notify(Property::Position);
  run(onChange);
}

DirList::DirList(std::string name, Twips place, FileSystem& fileSystem)
    : Control(std::move(name), ControlKind::DirList, place), m_fileSystem(fileSystem) {}

void DirList::setPath(std::string_view path) {
  std::string target = normalizeDirectory(m_path, path);
  const DirectoryListing listing = listOrThrow(m_fileSystem, target);

  // The new entries are built apart from m_entries, so an exception up to the exchanges below
  // leaves the list as it was.
  std::vector<DirEntry> entries;
  entries.push_back({"/", "/", 0, true});
  std::string chainPath = "/";
  // Without its leading '/', the root leaves an empty rest and the loop is skipped.
  std::string_view rest = std::string_view(target).substr(1);
  while (!rest.empty()) {
    const std::size_t end = rest.find('/');
    const std::string part(rest.substr(0, end));
    chainPath = childPath(chainPath, part);
    // The entries so far give the depth: for "/a/b", "a" is added at size 1 and "b" at size 2.
    entries.push_back({part, chainPath, static_cast<int>(entries.size()), true});
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  // The chain fills depths 0 to chainLength - 1, so its length is also the depth of the
  // subdirectories.
  const int chainLength = static_cast<int>(entries.size());
  for (const std::string& sub : shownNames(listing.subdirectories, [](const std::string&) { return true; })) {
    entries.push_back({sub, childPath(target, sub), chainLength, false});
  }

  // This has to be compared before target is moved into m_path.
  const bool changed = target != m_path;
  std::string oldPath = std::exchange(m_path, std::move(target));
  std::vector<DirEntry> oldEntries = std::exchange(m_entries, std::move(entries));
  const int oldChainLength = std::exchange(m_chainLength, chainLength);
  // The last entry of the chain is the current directory itself.
  const int oldHighlighted = std::exchange(m_highlighted, chainLength - 1);
  notify(Property::Entries);
  if (!changed) return;
  try {
    // The handler may read path() and entries(), so it runs after the exchange; the old values are
    // held in locals until it completes.
    run(onChange);
  } catch (...) {
    m_path = std::move(oldPath);
    m_entries = std::move(oldEntries);
    m_chainLength = oldChainLength;
    m_highlighted = oldHighlighted;
    // The observer has already been told of the new entries and must read the restored ones.
    notify(Property::Entries);
    throw;
  }
}

void DirList::userHighlight(int index) {
  if (!enabled() || index < 0 || index >= static_cast<int>(m_entries.size()) || index == m_highlighted) return;
  m_highlighted = index;
  notify(Property::Position);
}

void DirList::userOpen(int index) {
  if (!enabled() || index < 0 || index >= static_cast<int>(m_entries.size())) return;
  // A copy, because setPath takes a view and replaces the entries that own this path.
  const std::string target = m_entries[static_cast<std::size_t>(index)].path;
  setPath(target);
}

FileList::FileList(std::string name, Twips place, FileSystem& fileSystem, std::string pattern)
    : Control(std::move(name), ControlKind::FileList, place), m_fileSystem(fileSystem), m_pattern(std::move(pattern)) {}

std::string FileList::fileName() const {
  // The test comes first because -1 cast to size_t would index far outside the files.
  return m_selected < 0 ? std::string() : m_files[static_cast<std::size_t>(m_selected)];
}

void FileList::setFileName(std::string_view directoryPath) {
  std::string target = normalizeDirectory(m_directory, directoryPath);
  // Throws before any member changes. When called from a DirList's onChange, the exception also
  // makes that list go back.
  const DirectoryListing listing = listOrThrow(m_fileSystem, target);
  m_files = shownNames(listing.files, [this](const std::string& file) { return matchesPattern(file, m_pattern); });
  m_directory = std::move(target);
  // The old index referred to the replaced files and could now name another file or none.
  m_selected = -1;
  notify(Property::Entries);
}

void FileList::setSelected(int index) {
  if (index < -1 || index >= static_cast<int>(m_files.size())) {
    throw PositionError(name() + ": no file at position " + std::to_string(index));
  }
  if (index == m_selected) return;
  m_selected = index;
  notify(Property::Position);
}

void FileList::userSelect(int index) {
  // Refusing -1 here means a click cannot clear the selection, and setSelected cannot throw
  // PositionError.
  if (!enabled() || index < 0 || index >= static_cast<int>(m_files.size())) return;
  setSelected(index);
}

void FileList::userDoubleClick(int index) {
  if (!enabled() || index < 0 || index >= static_cast<int>(m_files.size())) return;
  // If the file is already selected this does nothing, and onDblClick still runs.
  setSelected(index);
  run(onDblClick);
}

}  // namespace quillmoor
