#include "window_model/file_list.h"

#include "window_model/file_patterns.h"

namespace quillmoor {

FileList::FileList(std::string name, Twips place, FileSystem& fileSystem, std::string pattern)
    : Control(std::move(name), ControlKind::FileList, place), m_fileSystem(fileSystem), m_pattern(std::move(pattern)) {}

std::string FileList::fileName() const {
  return m_selected < 0 ? std::string() : m_files[static_cast<std::size_t>(m_selected)];
}

void FileList::setDirectory(std::string_view directoryPath) {
  std::string target = normalizeDirectory(m_directory, directoryPath);
  const DirectoryListing listing = listDirectory(m_fileSystem, target);
  m_files = shownNames(listing.files, [this](const std::string& file) { return matchesPattern(file, m_pattern); });
  m_directory = std::move(target);
  m_selected = -1;
  notify(Property::Entries);
}

void FileList::setSelected(int index) {
  checkPosition(name(), "file", index, m_files.size());
  if (index == m_selected) return;
  m_selected = index;
  notify(Property::Position);
}

void FileList::userSelect(int index) {
  if (!enabled() || !isEntry(index, m_files.size())) return;
  setSelected(index);
}

void FileList::userDoubleClick(int index) {
  if (!enabled() || !isEntry(index, m_files.size())) return;
  setSelected(index);
  run(onDblClick);
}

}  // namespace quillmoor
