/*
 * Turns a directory path into one flat list of entries, the chain from the root first and the
 * subdirectories after it. setPath builds the new state in locals, moves it into the members, then
 * notifies and runs onChange; userOpen goes through it, while userHighlight moves only the index.
 * The chain length marks where the two parts meet, and the current directory's index follows from
 * it, so it must change together with the entries.
 */
#include "window_model/dir_list.h"

#include <utility>

#include "window_model/file_patterns.h"

namespace quillmoor {

namespace {

// The root already ends in a slash, so joining it like the others would give "//name".
std::string childPath(const std::string& directory, const std::string& name) {
  return directory == "/" ? "/" + name : directory + "/" + name;
}

}  // namespace

DirList::DirList(std::string name, Twips place, FileSystem& fileSystem)
    : Control(std::move(name), ControlKind::DirList, place), m_fileSystem(fileSystem) {}

void DirList::setPath(std::string_view path) {
  std::string target = normalizeDirectory(m_path, path);
  // Listed before any member is touched, so a throw here leaves the list as it was.
  DirectoryListing listing = listDirectory(m_fileSystem, target);

  std::vector<DirEntry> entries;
  entries.push_back({"/", "/", 0, true});
  std::string chainPath = "/";
  // Each turn takes one component: "/a/b" gives "/", "/a" and "/a/b" at depths 0, 1 and 2, and its
  // subdirectories then get depth 3.
  std::string_view rest = std::string_view(target).substr(1);
  while (!rest.empty()) {
    const std::size_t end = rest.find('/');
    const std::string part(rest.substr(0, end));
    chainPath = childPath(chainPath, part);
    entries.push_back({part, chainPath, static_cast<int>(entries.size()), true});
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  const int chainLength = static_cast<int>(entries.size());
  for (const std::string& sub : shownNames(listing.subdirectories)) {
    entries.push_back({sub, childPath(target, sub), chainLength, false});
  }

  const bool changed = target != m_path;
  int highlighted = chainLength - 1;
  // Matched by path, not index, since subdirectories that came or went shift the indexes.
  if (!changed && isEntry(m_highlighted, m_entries.size())) {
    const std::string& before = m_entries[static_cast<std::size_t>(m_highlighted)].path;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].path == before) highlighted = static_cast<int>(i);
    }
  }
  if (!changed && entries == m_entries && highlighted == m_highlighted) {
    // The files may differ even when the entries do not, so they are stored without a
    // notification.
    m_listedFiles = std::move(listing.files);
    return;
  }
  // All five members are replaced before the observer hears of it, so it never reads a mix of old
  // and new.
  std::string oldPath = std::exchange(m_path, std::move(target));
  std::vector<DirEntry> oldEntries = std::exchange(m_entries, std::move(entries));
  std::vector<std::string> oldFiles = std::exchange(m_listedFiles, std::move(listing.files));
  const int oldChainLength = std::exchange(m_chainLength, chainLength);
  const int oldHighlighted = std::exchange(m_highlighted, highlighted);
  notify(Property::Entries);
  if (!changed) return;
  try {
    run(onChange);
  } catch (...) {
    m_path = std::move(oldPath);
    m_entries = std::move(oldEntries);
    m_listedFiles = std::move(oldFiles);
    m_chainLength = oldChainLength;
    m_highlighted = oldHighlighted;
    notify(Property::Entries);
    throw;
  }
}

std::string DirList::entryDescription(int index) const {
  if (!isEntry(index, m_entries.size())) return {};
  const DirEntry& entry = m_entries[static_cast<std::size_t>(index)];
  if (!entry.inChain) return "Subdirectory";
  const bool current = index == currentIndex();
  if (entry.depth == 0) return current ? "Root directory, the current directory" : "Root directory";
  return current ? "Current directory" : "Directory above the current one";
}

void DirList::clear() {
  m_path.clear();
  m_entries.clear();
  m_listedFiles.clear();
  m_chainLength = 0;
  m_highlighted = -1;
  notify(Property::Entries);
}

void DirList::userHighlight(int index) {
  if (!enabled() || !isEntry(index, m_entries.size()) || index == m_highlighted) return;
  m_highlighted = index;
  notify(Property::Position);
}

void DirList::userOpen(int index) {
  if (!enabled() || !isEntry(index, m_entries.size())) return;
  const std::string target = m_entries[static_cast<std::size_t>(index)].path;
  setPath(target);
}

}  // namespace quillmoor
